/*
 * Drives a pay zone one physics step at a time and checks how coins move from the wallet into its
 * price until the guarded object appears. PayZone builds the zone with its widgets; the tests then
 * set the level and the wallet and call Stay in place of a real contact. Progress shows in the
 * labels and fill, in the wallet, and in stored keys that begin with the zone's name, and these
 * have to agree. The unlock is delayed, so the host's clock must run on after the last payment
 * before the unlocked object can be looked at.
 */
#include "game/hub/lock_checker.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hub_fixture.hpp"
#include "platform/prefs.hpp"

namespace {

using namespace platform;
using hub_test::HubScene;

class PayZone : public HubScene {
protected:
    LockChecker* zone = nullptr;
    GameObject* unlocked = nullptr;
    GameObject* display = nullptr;
    Image* fill = nullptr;
    Text* priceLabel = nullptr;
    Text* levelLabel = nullptr;
    ParticleSystem* burst = nullptr;
    int unlockEvents = 0;

    // The build scope ends when this function returns, and the labels are checked right after
    // that, so every field has to be assigned in here. A second call replaces the fixture's
    // pointers, and with the same name it also picks up what the earlier zone stored.
    LockChecker* MakeZone(const std::string& name, int price, int deductor, int requiredLevel = 0) {
        BuildScope scope;
        GameObject* go = GameObject::Create(name);
        unlocked = GameObject::Create("Unlocked", go->transform());
        display = GameObject::Create("Canvas", go->transform());
        fill = GameObject::Create("Fill", display->transform())->AddComponent<Image>();
        priceLabel = GameObject::Create("Price", display->transform())->AddComponent<Text>();
        levelLabel = GameObject::Create("Level", display->transform())->AddComponent<Text>();
        burst = GameObject::Create("Burst", go->transform())->AddComponent<ParticleSystem>();
        burst->playOnAwake = false;
        zone = go->AddComponent<LockChecker>();
        zone->name = name;
        zone->price = price;
        zone->priceDeductor = deductor;
        zone->requiredLevel = requiredLevel;
        zone->objectToUnlock = unlocked;
        zone->border = go->transform();
        zone->canvas = display;
        zone->fillImage = fill;
        zone->priceText = priceLabel;
        zone->reuiredLevelText = levelLabel;
        zone->unlockParticle = burst;
        zone->OnUnlock.AddPersistentListener([this] { ++unlockEvents; });
        return zone;
    }
    // One physics step with the player standing in the zone.
    void Stay() { zone->OnPlayerStay(); }
};

struct Payment {
    const char* name;
    int price;
    int deductor;
    int wallet;
    // Must hold at least one entry, because the last one is also compared with the stored
    // remaining price and the fill.
    std::vector<int> shown;  // the display after each step
    int walletAfter;
};
void PrintTo(const Payment& p, std::ostream* os) { *os << p.name; }

class PaymentSequence : public PayZone, public ::testing::WithParamInterface<Payment> {};

// Coins taken and price removed are compared on each step, so a charge without progress, or
// progress without a charge, fails at the step where it happens. Even the cases that end at $0 are
// still locked here, since unlocking takes one more step.
TEST_P(PaymentSequence, EachStepChargesTheWalletWhatItTakesOffThePrice) {
    const Payment& p = GetParam();
    MakeZone("Zone", p.price, p.deductor);
    SetPlayerLevel(3);
    wallet->Coins = p.wallet;
    EXPECT_EQ(priceLabel->text, "$" + std::to_string(p.price));
    for (std::size_t step = 0; step < p.shown.size(); ++step) {
        const int before = wallet->Coins;
        const int remainingBefore = zone->RemainingPrice();
        Stay();
        ASSERT_EQ(priceLabel->text, "$" + std::to_string(p.shown[step])) << "step " << step + 1;
        ASSERT_EQ(before - wallet->Coins, remainingBefore - zone->RemainingPrice()) << "step " << step + 1;
    }
    EXPECT_EQ(wallet->Coins, p.walletAfter);
    EXPECT_EQ(PlayerPrefs::GetInt("ZoneRemainingPrice"), p.shown.back());
    // The fill is the paid share: a price of 5 with 3 left gives 1 - 3/5 = 0.4.
    EXPECT_NEAR(fill->fillAmount(), 1.0f - static_cast<float>(p.shown.back()) / static_cast<float>(p.price), 1e-5f);
    EXPECT_FALSE(zone->IsUnlocked());
}

// The deductor is an upper bound on a step. With 30 a step, a price of 100 goes 70, 40, 10 and the
// last step takes only 10, so 200 coins end at 100. A price of 5 moves by one coin on every fifth
// step, so ten steps cost 2. A wallet of 3 cannot cover a step of 10 and gives single coins until
// it is empty.
INSTANTIATE_TEST_SUITE_P(
    Zones, PaymentSequence,
    ::testing::Values(Payment{"TenStepsOfTen", 100, 10, 150, {90, 80, 70, 60, 50, 40, 30, 20, 10, 0}, 50},
                      Payment{"ThirtyAtATimeThenTheRest", 100, 30, 200, {70, 40, 10, 0}, 100},
                      Payment{"ACheapZonePaysOnEveryFifthStep", 5, 1, 20, {5, 5, 5, 5, 4, 4, 4, 4, 4, 3}, 18},
                      Payment{"ASmallWalletPaysOneAStep", 100, 10, 3, {99, 98, 97, 97, 97}, 0},
                      Payment{"AnEmptyWalletPaysNothing", 100, 10, 0, {100, 100, 100}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PayZone, APaidZoneUnlocksForGoodAfterAThirdOfASecond) {
    MakeZone("Zone", 100, 10);
    SetPlayerLevel(3);
    wallet->Coins = 150;
    // Ten steps of 10 bring the price to zero, but it is the eleventh that finds nothing left and
    // starts the unlock. The object is still hidden after 0.25 s and visible after 0.35 s.
    for (int i = 0; i < 10; ++i) Stay();
    ASSERT_EQ(priceLabel->text, "$0");
    EXPECT_FALSE(unlocked->activeSelf());
    Stay();  // nothing left to pay
    EXPECT_TRUE(zone->IsUnlocked());
    // A step during the delay must neither charge again nor start a second unlock; the event count
    // of 1 below depends on it.
    Stay();
    EXPECT_EQ(wallet->Coins, 50);
    host.RunSeconds(0.25f);
    EXPECT_FALSE(unlocked->activeSelf());
    host.RunSeconds(0.1f);
    EXPECT_TRUE(unlocked->activeSelf());
    EXPECT_FALSE(display->activeSelf());
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_EQ(unlockEvents, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("ZoneLock"), 1);
    EXPECT_EQ(zone->deductedAmount, 0);
}

TEST_F(PayZone, HoldingTheFingerDownPausesTheCountdown) {
    MakeZone("Zone", 100, 10);
    SetPlayerLevel(3);
    wallet->Coins = 100;
    Stay();
    host.PointerDown({500, 500});
    // The host needs a frame to take in the pointer change before the next Stay can see it.
    host.Step();
    Stay();
    Stay();
    EXPECT_EQ(priceLabel->text, "$90");
    host.PointerUp({500, 500});
    host.Step();
    Stay();
    EXPECT_EQ(priceLabel->text, "$80");
    EXPECT_EQ(wallet->Coins, 80);
}

// The comparison is strict: with a required level of 5, a player at 5 pays nothing and one at 6 is
// served.
TEST_F(PayZone, OnlyAPlayerAboveTheRequiredLevelIsServed) {
    MakeZone("Zone", 100, 10, 5);
    EXPECT_EQ(levelLabel->text, "05LVL");
    wallet->Coins = 100;
    SetPlayerLevel(5);
    Stay();
    EXPECT_EQ(priceLabel->text, "$100");
    SetPlayerLevel(6);
    Stay();
    EXPECT_EQ(priceLabel->text, "$90");
}

TEST_F(PayZone, TheRequiredLevelReadsWithTwoDigits) {
    MakeZone("Zone", 100, 10, 12);
    EXPECT_EQ(levelLabel->text, "12LVL");
}

// The stored remainder of 70 wins over the new price of 500, while the fill divides by the new
// price: 1 - 70/500 = 0.86.
TEST_F(PayZone, AZoneGoesOnWhereTheLastVisitLeftItAndKeepsItsFirstPrice) {
    MakeZone("Zone", 100, 10);
    SetPlayerLevel(3);
    wallet->Coins = 30;
    for (int i = 0; i < 3; ++i) Stay();
    Destroy(zone->gameObject());
    host.Step();
    MakeZone("Zone", 500, 10);  // the scene's price changed since
    EXPECT_EQ(priceLabel->text, "$70");
    EXPECT_NEAR(fill->fillAmount(), 1.0f - 70.0f / 500.0f, 1e-5f);
}

TEST_F(PayZone, AZoneUnlockedEarlierStartsUnlockedWithoutItsDisplay) {
    // Both keys must be in the store before the zone is built, because it reads them while
    // starting.
    PlayerPrefs::SetInt("ZoneSetPrice", 1);
    PlayerPrefs::SetInt("ZoneLock", 1);
    MakeZone("Zone", 100, 10);
    EXPECT_TRUE(zone->IsUnlocked());
    EXPECT_TRUE(unlocked->activeSelf());
    EXPECT_FALSE(display->activeSelf());
    wallet->Coins = 100;
    SetPlayerLevel(3);
    Stay();
    EXPECT_EQ(wallet->Coins, 100);
    host.RunSeconds(1);
    // Restoring an unlocked zone must not raise the unlock event again.
    EXPECT_EQ(unlockEvents, 0);
}

// With a price of zero the paid share would be 0/0, so the fill is first checked to be finite and
// then to be full.
TEST_F(PayZone, AFreeZoneShowsAFullFillAndUnlocksAtTheFirstStep) {
    MakeZone("Zone", 0, 10);
    EXPECT_TRUE(std::isfinite(fill->fillAmount()));
    EXPECT_EQ(fill->fillAmount(), 1.0f);
    SetPlayerLevel(3);
    Stay();
    EXPECT_TRUE(zone->IsUnlocked());
    host.RunSeconds(0.4f);
    EXPECT_TRUE(unlocked->activeSelf());
    EXPECT_EQ(unlockEvents, 1);
}

// No level is set and 50 is required, so this path skips both gates yet stores the lock and
// reveals the object as a paid unlock does.
TEST_F(PayZone, AManualUnlockTakesNoPaymentAndNoLevel) {
    MakeZone("Zone", 100, 10, 50);
    wallet->Coins = 100;
    zone->ManuallyUnlock();
    host.RunSeconds(0.4f);
    EXPECT_TRUE(unlocked->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("ZoneLock"), 1);
    EXPECT_EQ(wallet->Coins, 100);
}

TEST_F(PayZone, TheBorderGrowsWhileThePlayerIsInside) {
    MakeZone("Zone", 100, 10);
    zone->OnPlayerEnter();
    RunGameSeconds(0.4);
    EXPECT_NEAR(zone->transform()->localScale().x, 1.1f, 1e-4f);
    zone->OnPlayerExit();
    RunGameSeconds(0.4);
    EXPECT_NEAR(zone->transform()->localScale().x, 1.0f, 1e-4f);
}

}  // namespace
