/*
 * Plays the player's collider against food, diamonds, hurdles, the fall-off zone and the
 * trampoline, and checks two small switches that show objects by a flag. The common fixture adds a
 * wallet, a diamond counter and sound clips to the track scene, starts a run and clears the
 * recorded feedback, so the tests count sounds and vibrations from zero. Hurdles builds on it and
 * also listens to the static shield events, which tests raise either through the booster or by
 * hand. Effects that take time are checked just before and just after they are due.
 */
#include <gtest/gtest.h>

#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/meta_manager.hpp"
#include "game/gameplay/track/pickups.hpp"
#include "platform/prefs.hpp"
#include "track_fixture.hpp"

using namespace platform;
using Marrowind::CurrencyManager;
using Marrowind::MetaManager;

namespace {

class Pickups : public track_test::TrackScene {
protected:
    CurrencyManager* wallet = nullptr;
    MetaManager* diamonds = nullptr;
    ParticleSystem* foodParticle = nullptr;
    BoxCollider* stranger = nullptr;

    void SetUp() override {
        TrackScene::SetUp();
        sound->foodClip = AudioClip::Create("food", 0.2f);
        sound->diamond = AudioClip::Create("diamond", 0.2f);
        wallet = GameObject::Create("CurrencyManager")->AddComponent<CurrencyManager>();
        diamonds = GameObject::Create("MetaManager")->AddComponent<MetaManager>();
        refs->metaManager = diamonds;
        foodParticle = GameObject::Create("Food", creature->transform())->AddComponent<ParticleSystem>();
        // Started by hand only, so isPlaying later proves that the food was collected.
        foodParticle->playOnAwake = false;
        creature->food = foodParticle;
        // A collider with no creature or controller behind it, used to show that foreign contacts
        // change nothing.
        stranger = GameObject::Create("Stranger")->AddComponent<BoxCollider>();
        SetLevelNumber(3);
        Play();
        // A frame for the new managers before feedback is cleared, so whatever the start produced
        // is not counted.
        host.Step();
        ClearFeedback();
    }

    Marrowind::Food* MakeFood(int cash) {
        auto* food = Piece<Marrowind::Food>("Food");
        food->cashAmount = cash;
        return food;
    }
};

}  // namespace

TEST_F(Pickups, FoodWithoutMagnetPaysAtOnceAndVanishes) {
    // The wallet's opening balance is not set here, so payments are measured against it.
    const int before = wallet->Coins;
    const int collected = wallet->CollectedCoins;
    auto* food = MakeFood(5);
    host.Step();
    food->OnTriggerEnter(collider);
    EXPECT_EQ(wallet->Coins, before + 5);
    EXPECT_EQ(wallet->CollectedCoins, collected + 5);
    EXPECT_FALSE(food->gameObject()->activeSelf());
    EXPECT_EQ(Sounds("food"), 1);
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_TRUE(foodParticle->isPlaying());
}

TEST_F(Pickups, FoodIgnoresContactsWithoutTheCreature) {
    const int before = wallet->Coins;
    auto* food = MakeFood(5);
    host.Step();
    food->OnTriggerEnter(stranger);
    // A null collider counts as a contact without the creature.
    food->OnTriggerEnter(nullptr);
    EXPECT_EQ(wallet->Coins, before);
    EXPECT_TRUE(food->gameObject()->activeSelf());
    EXPECT_EQ(Vibrations(), 0);
}

TEST_F(Pickups, MagnetPullsFoodToWhereTheCreatureWasAndPaysOnLanding) {
    creature->ismagnet = true;
    const int before = wallet->Coins;
    auto* food = MakeFood(4);
    host.Step();
    // Taken before the contact: the food flies to this point rather than after the creature.
    const Vector3 target = creature->transform()->position();
    food->OnTriggerEnter(collider);
    food->OnTriggerEnter(collider);  // still flying: pays once
    EXPECT_EQ(wallet->Coins, before);
    EXPECT_TRUE(food->gameObject()->activeSelf());
    // Landing falls between 0.15 s and 0.35 s after the contact; the coins are paid and the food
    // hidden only then.
    RunGameSeconds(0.15);
    EXPECT_EQ(wallet->Coins, before);
    RunGameSeconds(0.2);
    EXPECT_EQ(wallet->Coins, before + 4);
    EXPECT_FALSE(food->gameObject()->activeSelf());
    EXPECT_NEAR(food->transform()->position().x, target.x, 1e-3);
    EXPECT_NEAR(food->transform()->position().z, target.z, 1e-3);
    EXPECT_EQ(Sounds("food"), 1);
}

TEST_F(Pickups, MagnetFoodIgnoresContactsWithoutTheCreature) {
    creature->ismagnet = true;
    auto* food = MakeFood(4);
    host.Step();
    const Vector3 start = food->transform()->position();
    food->OnTriggerEnter(stranger);
    // Longer than a whole flight, so a pull started by mistake would have moved or hidden the
    // food.
    RunGameSeconds(0.5);
    EXPECT_TRUE(food->gameObject()->activeSelf());
    EXPECT_NEAR(food->transform()->position().x, start.x, 1e-6);
}

// There is no latch: the count goes 7, 8, 9 over two player touches, although the visual is gone
// after the first. The stored value is set after the manager exists, so Diamond() has to read it
// from there.
TEST_F(Pickups, DiamondPaysOnEveryTouchAndHidesItsVisual) {
    PlayerPrefs::SetInt(MetaManager::kDiamondKey, 7);
    auto* diamond = Piece<Marrowind::Diamond>("Diamond");
    GameObject* visual = GameObject::Create("Visual", diamond->transform());
    diamond->visual = visual;
    host.Step();
    diamond->OnTriggerEnter(stranger);
    EXPECT_EQ(MetaManager::Diamond(), 7);
    diamond->OnTriggerEnter(collider);
    EXPECT_EQ(MetaManager::Diamond(), 8);
    EXPECT_FALSE(visual->activeSelf());
    diamond->OnTriggerEnter(collider);
    EXPECT_EQ(MetaManager::Diamond(), 9);
    EXPECT_EQ(Sounds("diamond"), 2);
    EXPECT_EQ(Vibrations(), 2);
}

// Reuses the running level of Pickups and puts one hurdle into it.
class Hurdles : public Pickups {
protected:
    Marrowind::SpiderHurdle* hurdle = nullptr;
    void SetUp() override {
        Pickups::SetUp();
        hurdle = Piece<Marrowind::SpiderHurdle>("Hurdle");
        // The hurdle is created when the run is already going; this frame lets it start up before
        // shield events are raised.
        host.Step();
    }
};

TEST_F(Hurdles, WithoutShieldFailsTheRunOnce) {
    // Set on the hurdle and expected on the controller after the hit, which passes on what kind of
    // hurdle ended the run.
    hurdle->haveJumpHurdle = true;
    GameObject* model = creature->PlayerInsect();
    // A null model would crash the later check, so the test stops here instead of going on.
    ASSERT_NE(model, nullptr);
    hurdle->OnTriggerEnter(stranger);
    EXPECT_EQ(levelFails, 0);
    hurdle->OnTriggerEnter(collider);
    EXPECT_EQ(levelFails, 1);
    EXPECT_EQ(GameManagers::gameState, GameState::Fail);
    EXPECT_TRUE(hurdle->isSpiderDead);
    EXPECT_TRUE(controller->haveJumpHurdle);
    EXPECT_FALSE(model->activeSelf());
    EXPECT_TRUE(death->isPlaying());
    EXPECT_EQ(Sounds("hurdle"), 1);

    // After a revive the same hurdle lets the player through.
    GameManagers::changeGameState.Invoke(GameState::Revive);
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    hurdle->OnTriggerEnter(collider);
    EXPECT_EQ(levelFails, 1);
    // Let through, not broken: without a shield the hurdle stays on the track.
    EXPECT_TRUE(hurdle->gameObject()->activeSelf());
}

TEST_F(Hurdles, ShieldBreaksTheHurdleAndTheRunGoesOn) {
    // The booster raises the enter event, and the hurdle keeps it as a flag of its own that it
    // consults on contact.
    shield->ApplyBooster();
    EXPECT_TRUE(hurdle->isShield);
    hurdle->OnTriggerEnter(collider);
    EXPECT_EQ(levelFails, 0);
    EXPECT_FALSE(hurdle->isSpiderDead);
    EXPECT_FALSE(hurdle->gameObject()->activeSelf());
    EXPECT_EQ(Sounds("hurdle"), 1);
    ShieldBoost::onShieldBoostExit.Invoke();
    EXPECT_FALSE(hurdle->gameObject()->activeSelf());  // stays broken
}

TEST_F(Hurdles, ShieldEndRestoresTheDanger) {
    // The events are raised by hand, so the hurdle's flag is tested apart from the booster.
    ShieldBoost::onShieldBoostEnter.Invoke();
    ShieldBoost::onShieldBoostExit.Invoke();
    EXPECT_FALSE(hurdle->isShield);
    hurdle->OnTriggerEnter(collider);
    EXPECT_EQ(levelFails, 1);
}

TEST_F(Hurdles, ADisabledHurdleMissesShieldEvents) {
    hurdle->gameObject()->SetActive(false);
    // The hurdle listens only while active, so an event raised now leaves its flag unset.
    ShieldBoost::onShieldBoostEnter.Invoke();
    EXPECT_FALSE(hurdle->isShield);
    hurdle->gameObject()->SetActive(true);
    ShieldBoost::onShieldBoostEnter.Invoke();
    EXPECT_TRUE(hurdle->isShield);
}

TEST_F(Pickups, FallOffThrowsThePlayerAndFailsAfterItsDelay) {
    shield->ApplyBooster();  // no protection from a fall-off
    Marrowind::CuttFail* zone = nullptr;
    {
        BuildScope scope;
        zone = Piece<Marrowind::CuttFail>("FallOff");
        zone->DelayInDead = 0.5f;
        GameObject* center = GameObject::Create("Center", zone->transform());
        center->transform()->SetLocalPosition({3, 0, 1});
        zone->centerPoint = center->transform();
        zone->rotation = {0, 90, 0};
    }
    host.Step();
    // Nothing in this test assigns the controller; the zone has to find it on its own.
    EXPECT_EQ(zone->spiderController.get(), controller);
    // Frozen beforehand, so the None read after the throw can come only from the zone.
    body->constraints = RigidbodyConstraints::FreezeAll;
    body->isKinematic = true;
    const Vector3 start = controller->transform()->position();
    zone->OnTriggerEnter(stranger);
    EXPECT_FALSE(zone->isSpiderDead);
    zone->OnTriggerEnter(collider);
    zone->OnTriggerEnter(collider);  // latched: one throw
    EXPECT_TRUE(zone->isSpiderDead);
    EXPECT_FALSE(collider->enabled());
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
    // The run must still be on at 1.4 s and failed at 1.55 s: the 0.5 s of DelayInDead are only
    // the last part of the wait.
    RunGameSeconds(1.4);
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
    EXPECT_EQ(levelFails, 0);
    // The player ends 3 to the side, at the centre point, and turned to the zone's rotation of 90
    // degrees about y.
    EXPECT_NEAR(controller->transform()->position().x, start.x + 3, 1e-3);
    EXPECT_NEAR(controller->transform()->rotation().eulerAngles().y, 90, 0.1);
    EXPECT_TRUE(body->isKinematic);
    RunGameSeconds(0.15);
    EXPECT_EQ(levelFails, 1);
    EXPECT_EQ(Vibrations(), 2);  // the shield's and the fall's
    EXPECT_EQ(Sounds("hurdle"), 1);
}

TEST(TrackSwitches, ShowTheirObjectsByCanPlay) {
    Host host;
    // Both values run in the same host, with new objects each time.
    for (bool canPlay : {true, false}) {
        HurdleHandling* h = nullptr;
        RemoteHandling* r = nullptr;
        {
            BuildScope scope;  // the switches act once their fields are set
            h = GameObject::Create("Switch")->AddComponent<HurdleHandling>();
            h->CanPlay = canPlay;
            h->item = GameObject::Create("Item", h->transform());
            h->food = GameObject::Create("Food", h->transform());
            r = GameObject::Create("Remote")->AddComponent<RemoteHandling>();
            r->CanPlay = canPlay;
            r->item = GameObject::Create("Item", r->transform());
        }
        EXPECT_EQ(h->item->activeSelf(), canPlay);
        // Item and food are opposites: exactly one of them is shown for either value.
        EXPECT_EQ(h->food->activeSelf(), !canPlay);
        EXPECT_EQ(r->item->activeSelf(), canPlay);
    }
}

TEST(TrackSwitches, RemoteToggleValueIsKeptUnderTheObjectsName) {
    Host host;
    auto* r = GameObject::Create("Lamp")->AddComponent<RemoteHandling>();
    EXPECT_EQ(r->ToogleValue(), 0);
    r->SetToogleValue(4);
    // The key is "ToogleValue" followed by the object's name, so renaming the object loses its
    // stored value and objects with the same name share one.
    EXPECT_EQ(PlayerPrefs::GetInt("ToogleValueLamp", 0), 4);
    EXPECT_EQ(r->ToogleValue(), 4);
}

TEST_F(Pickups, TrampolineThrowsThePlayerToItsTargetAndIsOffBetweenFailAndRevive) {
    sound->jumpClip = AudioClip::Create("jump", 0.2f);
    Marrowind::Jump* pad = nullptr;
    Collider* trigger = nullptr;
    {
        BuildScope scope;
        pad = Piece<Marrowind::Jump>("Trampoline", &trigger);
        GameObject* target = GameObject::Create("Landing");
        target->transform()->SetPosition({0, 0, 12});
        pad->jumpTarget = target->transform();
        pad->jumpHight = 2;
        pad->jumpSpeed = 0.6f;
    }
    host.Step();
    // Physics moves the body beforehand, so the switch to kinematic during the flight and back on
    // landing can be seen.
    body->isKinematic = false;
    pad->OnTriggerEnter(stranger);
    EXPECT_EQ(Sounds("jump"), 0);
    pad->OnTriggerEnter(collider);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(Sounds("jump"), 1);
    EXPECT_EQ(Vibrations(), 1);
    // jumpSpeed acts as the flight time here: 0.3 s is halfway through 0.6 s and near the top of
    // 2, and 0.65 s is just past the landing.
    RunGameSeconds(0.3);
    EXPECT_GT(controller->transform()->position().y, 1.0f);  // mid-air
    RunGameSeconds(0.35);
    EXPECT_NEAR(controller->transform()->position().z, 12, 1e-3);
    EXPECT_FALSE(body->isKinematic);

    Fail();
    // The trigger goes off with the fail, so a stopped player cannot be thrown; the revive event
    // switches it on again.
    EXPECT_FALSE(trigger->enabled());
    GameManagers::OnRevive.Invoke();
    EXPECT_TRUE(trigger->enabled());
}
