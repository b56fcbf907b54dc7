/*
 * Exercises paying for a cage, raising its level at a stand, relaying contacts with the player and
 * delivering a container by helicopter. The stand owns the level and charges the wallet; the cage
 * follows that level to choose which fence and animal it shows. Stored preferences carry prices,
 * locks and levels, so tests that start from an earlier visit write them before MakeCage. The
 * helicopter tests build a separate scene and check its timed sequence at points along the way.
 */
#include "game/hub/cage_base.hpp"

#include <gtest/gtest.h>

#include "game/hub/helicopter_system.hpp"
#include "game/hub/upgrades.hpp"
#include "hub_fixture.hpp"
#include "platform/prefs.hpp"
#include "platform/ui_events.hpp"
#include "support/expect_near.hpp"

namespace {

using namespace platform;
using hub_test::HubScene;

// Holds a cage and its stand, but builds them on demand in MakeCage instead of SetUp, so a test
// can first store preferences or choose its own stages and prices.
class HubCage : public HubScene {
protected:
    DinoCage* cage = nullptr;
    Upgrades* stand = nullptr;
    Button* buy = nullptr;
    Text* standPrice = nullptr;
    GameObject* standDisplay = nullptr;
    Text* place = nullptr;
    Text* levelLabel = nullptr;
    GameObject* fullNotice = nullptr;
    std::vector<GameObject*> fences, animals;

    static constexpr Vector3 kCageAt{0, 0, 20};
    // The stand is 10 units from the cage and both triggers are 4 wide. They span x = 8 to 12 and
    // x = -2 to 2, so a player standing in one is clear of the other.
    static constexpr Vector3 kStandAt{10, 0, 20};

    // A Baryonyx cage priced 100 with three stages, and its stand selling 100, 250 and 1500.
    void MakeCage(int stages = 3, std::vector<int> prices = {100, 250, 1500}) {
        BuildScope scope;
        GameObject* standGo = GameObject::Create("Stand");
        standGo->transform()->SetPosition(kStandAt);
        auto* standTrigger = standGo->AddComponent<BoxCollider>();
        standTrigger->isTrigger = true;
        standTrigger->size = {4, 2, 4};
        stand = standGo->AddComponent<Upgrades>();
        stand->itemName = "DinoStand";
        stand->price = std::move(prices);
        standDisplay = GameObject::Create("StandCanvas", standGo->transform());
        // Gives the display two scale tweens, Open to full size and Close to zero. Neither plays
        // by itself; the display starts at scale zero and waits for the player to arrive.
        for (auto [id, scale] : {std::pair{"Open", 1.0f}, std::pair{"Close", 0.0f}}) {
            auto* t = standDisplay->AddComponent<TweenAnimation>();
            t->id = id;
            t->animationType = TweenAnimationType::Scale;
            t->endValueV3 = {scale, scale, scale};
            t->duration = 0.2f;
            t->autoPlay = false;
        }
        standDisplay->transform()->SetLocalScale({0, 0, 0});
        GameObject* buttonGo = GameObject::Create("UpgradeButton", standDisplay->transform());
        buy = buttonGo->AddComponent<Button>();
        stand->upgradeButton = buy;
        standPrice = GameObject::Create("Price", standDisplay->transform())->AddComponent<Text>();
        stand->priceText = standPrice;
        stand->canvas = standDisplay;

        GameObject* cageGo = GameObject::Create("DinoCage");
        cageGo->transform()->SetPosition(kCageAt);
        auto* trigger = cageGo->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {4, 2, 4};
        cage = cageGo->AddComponent<DinoCage>();
        cage->name = "DinoCage";
        // At 10 coins a payment, the price of 100 takes ten payments while the player stands in
        // the trigger.
        cage->price = 100;
        cage->priceDeductor = 10;
        cage->cageType = AnimalType::Baryonyx;
        cage->objectToUnlock = GameObject::Create("Enclosure", cageGo->transform());
        cage->canvas = GameObject::Create("PriceCanvas", cageGo->transform());
        cage->priceText = GameObject::Create("Price", cage->canvas->transform())->AddComponent<Text>();
        place = GameObject::Create("Place", cageGo->transform())->AddComponent<Text>();
        cage->placeText = place;
        levelLabel = GameObject::Create("Level", cageGo->transform())->AddComponent<Text>();
        cage->levelText = levelLabel;
        fullNotice = GameObject::Create("Full", cageGo->transform());
        cage->maxText = fullNotice;
        // The lists are emptied so that the indices used by the tests match the stages of the cage
        // just built.
        fences.clear();
        animals.clear();
        // Fence i and animal i belong to the same stage and are added together, so both lists keep
        // the same length and order.
        for (int i = 0; i < stages; ++i) {
            fences.push_back(GameObject::Create("Fence" + std::to_string(i), cage->objectToUnlock->transform()));
            animals.push_back(GameObject::Create("Animal" + std::to_string(i), cage->objectToUnlock->transform()));
            cage->fenceUpgrades.push_back(fences.back());
            cage->dino.push_back(animals.back());
        }
        // Links the cage to the stand whose level selects its stage.
        cage->upgrades = stand;
    }
    // Returns the index of the one active fence, -1 when none is active and -2 when several are.
    // Once at -2 the result stays there, so an old fence left on beside the new one fails a
    // comparison with any real index.
    int ShownFence() const {
        int shown = -1;
        for (std::size_t i = 0; i < fences.size(); ++i)
            if (fences[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
};

TEST_F(HubCage, StandingInTheCagePaysItsPriceAndShowsItsAnimalKind) {
    MakeCage();
    host.Step();
    SetPlayerLevel(3);
    // More than the price of 100, so the 20 left over shows that payment stops at the price while
    // the player stays in the cage.
    wallet->Coins = 120;
    EXPECT_FALSE(cage->objectToUnlock->activeSelf());
    MovePlayer(kCageAt);
    RunGameSeconds(0.5);  // ten physics steps and more
    EXPECT_EQ(wallet->Coins, 20);
    // Gives the unlock more time after the payment has finished, before the enclosure is checked.
    host.RunSeconds(0.5f);
    EXPECT_TRUE(cage->objectToUnlock->activeSelf());
    EXPECT_EQ(place->text, "Baryonyx");
    EXPECT_EQ(PlayerPrefs::GetInt("BaryonyxLock"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("DinoCageLock"), 1);
}

TEST_F(HubCage, StandPricesReadInDollarsAndThousandsThenMaxed) {
    MakeCage();
    host.Step();
    // The three prices add up to 1850, so the wallet can pay for them all and ends at 3150.
    wallet->Coins = 5000;
    EXPECT_EQ(standPrice->text, "$100");
    buy->Click();
    EXPECT_EQ(standPrice->text, "$250");
    buy->Click();
    EXPECT_EQ(standPrice->text, "$1.5K");
    EXPECT_EQ(PlayerPrefs::GetInt("DinoStandRemainingPrice"), 1500);
    buy->Click();
    EXPECT_EQ(standPrice->text, "Maxed");
    EXPECT_FALSE(buy->interactable);
    EXPECT_EQ(stand->level, 3);
    EXPECT_EQ(wallet->Coins, 5000 - 100 - 250 - 1500);
    // The button is no longer interactable, so the handler is also called directly: the stand
    // itself must refuse a sale beyond its last price.
    buy->Click();
    stand->OnClickUpgrade();
    EXPECT_EQ(stand->level, 3);
    EXPECT_EQ(wallet->Coins, 5000 - 100 - 250 - 1500);
}

// The labels at 999 and 1000 mark the change of format: whole dollars below a thousand, thousands
// with one decimal from there on.
TEST(UpgradesPriceLabel, ThousandsShowOneDecimal) {
    EXPECT_EQ(Upgrades::PriceLabel(0), "$0");
    EXPECT_EQ(Upgrades::PriceLabel(999), "$999");
    EXPECT_EQ(Upgrades::PriceLabel(1000), "$1.0K");
    EXPECT_EQ(Upgrades::PriceLabel(2500), "$2.5K");
}

TEST_F(HubCage, APurchaseTestsTheWalletThenChargesItThenRaisesTheLevel) {
    MakeCage();
    host.Step();
    int upgrades = 0;
    // The handler runs during the purchase, so the check inside it sees the wallet at that moment:
    // 120 - 100 = 20. The counter is captured by reference and must outlive the clicks.
    stand->OnUpgrade.Subscribe([&] {
        ++upgrades;
        EXPECT_EQ(wallet->Coins, 20) << "the wallet is charged before the level rises";
    });
    // One coin short of the price, the largest balance that must still be refused.
    wallet->Coins = 99;
    buy->Click();
    EXPECT_EQ(stand->level, 0);
    EXPECT_EQ(wallet->Coins, 99);
    EXPECT_EQ(upgrades, 0);
    wallet->Coins = 120;
    buy->Click();
    EXPECT_EQ(stand->level, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("DinoStandLevel"), 1);
    EXPECT_EQ(upgrades, 1);
    // Levels count from zero and pick the stage of the same index, so level 1 shows the second
    // fence.
    EXPECT_EQ(ShownFence(), 1);
    buy->Click();  // 250 with 20 left
    EXPECT_EQ(stand->level, 1);
    EXPECT_EQ(wallet->Coins, 20);
}

TEST_F(HubCage, AStandPastTheLastStageShowsTheLastFenceAndKeepsItsLevel) {
    // Stored before MakeCage so that the stand starts at level 5, beyond the three stages of the
    // cage.
    PlayerPrefs::SetInt("DinoStandLevel", 5);
    // Seven prices keep the stand selling after the stages run out. Price index 5 is 4000, while
    // the shown stage stops at index 2.
    MakeCage(3, {100, 250, 1500, 2000, 3000, 4000, 5000});
    host.Step();
    EXPECT_EQ(ShownFence(), 2);
    EXPECT_EQ(cage->currentDino.get(), animals[2]);
    EXPECT_EQ(stand->level, 5);  // neither in memory nor on disk does it fall back
    EXPECT_EQ(standPrice->text, "$4.0K");
    wallet->Coins = 4000;
    buy->Click();
    EXPECT_EQ(stand->level, 6);
    EXPECT_EQ(PlayerPrefs::GetInt("DinoStandLevel"), 6);
    EXPECT_EQ(wallet->Coins, 0);
    EXPECT_EQ(ShownFence(), 2);
    RunGameSeconds(0.1);
    // The label shows the level plus one, so level 6 reads 7 even though the cage still shows its
    // third stage.
    EXPECT_EQ(levelLabel->text, "7");
}

TEST_F(HubCage, ACageUnlockedEarlierShowsItsNameAndItsFullNoticeThreeSecondsIn) {
    // Both entries are written before the cage exists, and the name is checked before the first
    // frame, so it must come from the stored state and not from a payment.
    PlayerPrefs::SetInt("DinoCageSetPrice", 1);
    PlayerPrefs::SetInt("DinoCageLock", 1);
    MakeCage();
    EXPECT_EQ(place->text, "Baryonyx");
    cage->isCageFull = true;
    host.Step();
    EXPECT_FALSE(animals[0]->activeSelf());
    // Just past the three-second delay. The animal was hidden after the first frame and must
    // appear together with the notice.
    host.RunSeconds(3.05f);
    EXPECT_TRUE(fullNotice->activeSelf());
    EXPECT_TRUE(animals[0]->activeSelf());  // the animals are out
    // The notice is gone about two seconds after it appeared.
    RunGameSeconds(2.05);
    EXPECT_FALSE(fullNotice->activeSelf());
    wallet->Coins = 100;
    buy->Click();
    EXPECT_FALSE(animals[0]->activeSelf());
    EXPECT_TRUE(animals[1]->activeSelf());  // the next stage's animal follows
}

TEST_F(HubCage, TheStandOpensItsDisplayWhileThePlayerStandsAtIt) {
    MakeCage();
    host.Step();
    MovePlayer(kStandAt);
    // The scale tweens last 0.2 s, so 0.3 s leaves time for the contact to register and the tween
    // to finish.
    RunGameSeconds(0.3);
    EXPECT_NEAR(standDisplay->transform()->localScale().x, 1.0f, 1e-4f);
    MovePlayer({0, 0, -20});
    RunGameSeconds(0.3);
    EXPECT_NEAR(standDisplay->transform()->localScale().x, 0.0f, 1e-4f);
}

TEST_F(HubCage, TheFreeStepRaisesOnlyLevelsPricedNothingAndRearmsAfterThreeSeconds) {
    // Two free levels followed by a paid one let the test see the free step work twice and then
    // stop.
    MakeCage(3, {0, 0, 100});
    host.Step();
    int firsts = 0;
    stand->OnFirstUpgradeComplete.AddPersistentListener([&] { ++firsts; });
    // Calls the handler directly, so the number of entries is exact and does not depend on physics
    // contacts.
    stand->OnPlayerEnter();
    EXPECT_EQ(stand->level, 1);
    EXPECT_EQ(firsts, 1);
    stand->OnPlayerEnter();  // not armed again yet
    EXPECT_EQ(stand->level, 1);
    // Runs past the three-second rearming time; the call just before this wait was ignored.
    RunGameSeconds(3.1);
    stand->OnPlayerEnter();
    EXPECT_EQ(stand->level, 2);
    RunGameSeconds(3.1);
    stand->OnPlayerEnter();  // priced 100: the free step does not sell it
    EXPECT_EQ(stand->level, 2);
    // The second free level was gained too, yet the event for the first upgrade was raised once.
    EXPECT_EQ(firsts, 1);
}

// --- the contact relay and the delivery ----------------------------------------------------------

TEST_F(HubCage, TheRelayNamesThePlayerThatEnteredAndTellsEveryStep) {
    // Declared outside the block so that the relay and its counters are still usable after the
    // build scope closes.
    CageTrigger* relay = nullptr;
    int entries = 0, stays = 0;
    {
        BuildScope scope;
        GameObject* go = GameObject::Create("Relay");
        go->transform()->SetPosition({0, 0, 10});
        go->AddComponent<BoxCollider>()->isTrigger = true;
        relay = go->AddComponent<CageTrigger>();
        relay->onPlayerEnter.AddPersistentListener([&] { ++entries; });
        relay->onPlayerStay.AddPersistentListener([&] { ++stays; });
    }
    // Gives the player's object the Player tag before it enters the trigger, so the relay meets a
    // tagged player.
    controller->gameObject()->tag = "Player";
    MovePlayer({0, 0, 10});
    RunGameSeconds(0.2);
    EXPECT_EQ(entries, 1);
    // A single entry with at least nine stays in 0.2 s shows that the stay event repeats while
    // contact lasts, whereas the enter event does not.
    EXPECT_GE(stays, 9);
    EXPECT_EQ(relay->player.get(), controller->transform());
    MovePlayer({0, 0, -10});
    Touch();
    // Leaving clears the reference, so the relay does not keep naming a player who has gone.
    EXPECT_EQ(relay->player.get(), nullptr);
}

// Builds the flight on top of the hub scene: a start point, a point above the drop 40 units away,
// and a container whose walls are its children, so wall positions are read relative to the
// container.
class Helicopter : public HubScene {
protected:
    HelicopterSystem* heli = nullptr;
    Transform* body = nullptr;
    Transform* box = nullptr;
    Transform* left = nullptr;
    Transform* top = nullptr;
    ParticleSystem* sparks = nullptr;
    int delivered = 0;
    static constexpr Vector3 kStart{-40, 15, 0};
    static constexpr Vector3 kOver{0, 15, 0};
    static constexpr Vector3 kDrop{0, 0, 0};

    void SetUp() override {
        HubScene::SetUp();
        BuildScope scope;
        heli = GameObject::Create("HelicopterSystem")->AddComponent<HelicopterSystem>();
        body = GameObject::Create("Helicopter")->transform();
        auto place = [](const char* n, Vector3 at) {
            Transform* t = GameObject::Create(n)->transform();
            t->SetPosition(at);
            return t;
        };
        heli->helicopter = body;
        heli->heliStartPos = place("Start", kStart);
        heli->heliTargetPos = place("Over", kOver);
        heli->containerDropTarget = place("Drop", kDrop);
        box = GameObject::Create("Container")->transform();
        heli->container = box;
        left = GameObject::Create("WallLeft", box)->transform();
        top = GameObject::Create("WallTop", box)->transform();
        heli->wallLeft = left;
        heli->wallTop = top;
        sparks = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
        sparks->playOnAwake = false;
        heli->unlockParticles = sparks;
        // The event is static, so it is subscribed on the class and not on the instance; the count
        // rises once per finished delivery.
        HelicopterSystem::OnDinoUnlocked.Subscribe(heli, [this] { ++delivered; });
    }
};

TEST_F(Helicopter, TheDeliveryFliesDropsOpensAndTellsAfterFourAndAHalfSeconds) {
    heli->StartUnlockSequence();
    EXPECT_FALSE(box->gameObject()->activeSelf());
    testing_support::ExpectNear(body->position(), kStart);
    RunGameSeconds(1.0);
    // Halfway from x = -40 to x = 0 is x = -20. The tolerance of 0.05 would reject an eased flight
    // that was not at the midpoint by then.
    testing_support::ExpectNear(body->position(), (kStart + kOver) * 0.5f, 0.05f);  // a linear flight
    RunGameSeconds(1.05);
    EXPECT_TRUE(box->gameObject()->activeSelf());
    RunGameSeconds(1.5);
    testing_support::ExpectNear(box->position(), kDrop, 1e-3f);
    RunGameSeconds(0.9);
    EXPECT_EQ(delivered, 0);
    RunGameSeconds(0.1);
    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(sparks->isPlaying());
    testing_support::ExpectNear(left->localPosition(), {-2, 0, 0}, 1e-3f);
    testing_support::ExpectNear(top->localPosition(), {0, 2, 0}, 1e-3f);

    // A second run must reset what the first one moved. The positions are checked at once, before
    // any frame runs, so the reset has to happen within the call.
    heli->StartUnlockSequence();  // again, from the start and with the walls shut
    testing_support::ExpectNear(body->position(), kStart);
    testing_support::ExpectNear(left->localPosition(), {0, 0, 0});
    RunGameSeconds(4.6);
    EXPECT_EQ(delivered, 2);
    // The wall ends at -2 again and not -4, so the opening is not added to the offset left by the
    // first delivery.
    testing_support::ExpectNear(left->localPosition(), {-2, 0, 0}, 1e-3f);
}

}  // namespace
