/*
 * Walks a player into a boss standing at z = 20 and checks what the meeting costs or pays. The
 * player's level decides the outcome: at the boss's level number or above the boss is eaten, which
 * pays coins, clears its house and resets the arrow; below it the player takes a hit. Hits drain
 * the health bar until the player dies and free play returns. The tests teleport the player, run
 * frames so that contacts happen, then read the wallet, the health, the sound counts and the game
 * state held by the shared hub scene.
 */
#include "game/hub/area_boss.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "hub_fixture.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "support/expect_near.hpp"

namespace {

using namespace platform;
using hub_test::HubScene;

constexpr Vector3 kBossAt{0, 0, 20};

// Adds one boss to the hub scene. The base SetUp must run first, because MakeBoss lists the boss
// with the house manager created there.
class HubBoss : public HubScene {
protected:
    Boss b;
    void SetUp() override {
        HubScene::SetUp();
        b = MakeBoss("Boss", 4, kBossAt);  // level number 5
        // Runs a frame with the boss in the scene before a test touches it.
        host.Step();
    }
    void IntoContact() {
        MovePlayer(kBossAt);
        Touch();
    }
    // The spot is 50 units from the boss's starting point, far outside its detection radius of 6,
    // so the frames in Touch end the contact and a later IntoContact counts as a new entry.
    void OutOfReach() {
        MovePlayer({0, 0, -30});
        Touch();
    }
};

struct Meeting {
    int playerLevel;
    bool eats;
};
void PrintTo(const Meeting& m, std::ostream* os) {
    *os << "level " << m.playerLevel << (m.eats ? " eats" : " is hit");
}

class BossMeeting : public HubBoss, public ::testing::WithParamInterface<Meeting> {};

// The boss has level index 4, which is number 5. Levels 5 and 6 therefore eat it, while 4 and 1
// are hit; 5 and 4 pin the boundary from both sides.
TEST_P(BossMeeting, APlayerOfTheBossLevelEatsItAndOneBelowIsHit) {
    SetPlayerLevel(GetParam().playerLevel);
    IntoContact();
    if (GetParam().eats) {
        EXPECT_TRUE(b.boss->isDead);
        EXPECT_FALSE(b.visual->activeSelf());
        // MakeBoss gives a boss 50 coins by default and PlaceInHub emptied the wallet, so the
        // total is exactly this reward.
        EXPECT_EQ(wallet->Coins, 50);
        EXPECT_EQ(wallet->CollectedCoins, 50);
        EXPECT_TRUE(b.house->isClear);
        EXPECT_EQ(PlayerPrefs::GetInt("HouseStatusBossHouse"), 1);
        EXPECT_TRUE(b.playerFlag->activeSelf());
        EXPECT_FALSE(b.enemyFlag->activeSelf());
        EXPECT_EQ(Sounds("enemyEat"), 1);
        EXPECT_EQ(Sounds("hurt"), 0);
        EXPECT_EQ(health->HitCount, 0);
        EXPECT_TRUE(houses->areaBosses.empty());
        EXPECT_EQ(arrowResets, 1);
    } else {
        EXPECT_FALSE(b.boss->isDead);
        EXPECT_EQ(health->HitCount, 1);
        EXPECT_EQ(Sounds("hurt"), 1);
        EXPECT_EQ(Sounds("enemyEat"), 0);
        EXPECT_EQ(wallet->Coins, 0);
        EXPECT_FALSE(b.house->isClear);
        EXPECT_EQ(GameManagers::gameState, GameState::Complete);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BossMeeting,
                         ::testing::Values(Meeting{5, true}, Meeting{6, true}, Meeting{4, false}, Meeting{1, false}),
                         [](const auto& info) {
                             // The suffix keeps the parameter names unique and limited to letters
                             // and digits, as GoogleTest requires: level 5 becomes Level5Eats.
                             return "Level" + std::to_string(info.param.playerLevel) + (info.param.eats ? "Eats" : "IsHit");
                         });

// The bar takes three hits here, the default of HitsThatKill. Two separate contacts use up two of
// them, and the third contact kills.
TEST_F(HubBoss, TheKillingHitRaisesFreePlayOneSecondLater) {
    SetPlayerLevel(2);
    for (int hit = 0; hit < 2; ++hit) {
        IntoContact();
        OutOfReach();
    }
    ASSERT_EQ(health->HitCount, 2);
    // Clears the count of earlier resets, so the 1 expected below belongs to the killing hit.
    arrowResets = 0;
    IntoContact();  // the third hit kills, cool-down or not
    EXPECT_EQ(health->HitCount, 3);
    EXPECT_FALSE(healthBar->activeSelf());
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(b.zone->collider->enabled());
    EXPECT_EQ(arrowResets, 1);
    EXPECT_EQ(Sounds("bossEat"), 1);
    EXPECT_FALSE(b.boss->canCatch);
    RunGameSeconds(0.5);
    EXPECT_FALSE(creature->currentInsect->activeSelf());  // the boss landed on it
    testing_support::ExpectNear(b.boss->transform()->position(), kBossAt, 1e-3f);
    EXPECT_EQ(GameManagers::gameState, GameState::Complete);
    // Brings the time since the kill to about 1.05 s, just past the one-second delay; at 0.5 s the
    // state was still Complete.
    RunGameSeconds(0.55);
    EXPECT_EQ(GameManagers::gameState, GameState::FreePlay);
    EXPECT_TRUE(b.boss->canCatch);  // rested: it walks back to where it started
}

TEST_F(HubBoss, StandingInContactCostsOneHitEveryTwoSeconds) {
    // With ten hits allowed, the three taken below cannot kill the player and cut the count short.
    SetHitsThatKill(10);
    SetPlayerLevel(2);
    IntoContact();
    EXPECT_EQ(health->HitCount, 1);
    // The checks fall at about 1.9, 2.1 and 4.1 s after the first contact, on both sides of the 2
    // s mark and then after the 4 s mark.
    RunGameSeconds(1.9);
    EXPECT_EQ(health->HitCount, 1);
    RunGameSeconds(0.2);
    EXPECT_EQ(health->HitCount, 2);
    RunGameSeconds(2.0);
    EXPECT_EQ(health->HitCount, 3);
    EXPECT_EQ(Sounds("hurt"), 3);  // each with full feedback
}

TEST_F(HubBoss, AContactInTheCoolDownCountsAHitWithoutFeedback) {
    SetHitsThatKill(10);
    SetPlayerLevel(2);
    IntoContact();
    // Sampled after the first hit, so the later comparison shows that the second one added no
    // vibration.
    const int vibrations = Vibrations();
    OutOfReach();
    IntoContact();
    EXPECT_EQ(health->HitCount, 2);
    EXPECT_EQ(Sounds("hurt"), 1);
    EXPECT_EQ(Vibrations(), vibrations);
    Settle();
    RunGameSeconds(0.4);
    // Ten hits empty the bar, so one hit takes 0.1 and two leave 1 - 2 * 0.1 = 0.8. The wait
    // before this lets the shown fill reach its value.
    EXPECT_NEAR(healthFill->fillAmount(), 0.8f, 1e-4f);  // both hits on the bar
}

TEST_F(HubBoss, ADeadBossNeverPaysResetsOrSoundsAgain) {
    SetPlayerLevel(5);
    IntoContact();
    ASSERT_TRUE(b.boss->isDead);
    // The zone stays switched on in the scene; the latch alone keeps it quiet.
    for (int again = 0; again < 3; ++again) {
        OutOfReach();
        b.zone->collider->set_enabled(true);
        IntoContact();
    }
    // Called directly as well, so the counts below cover both repeated contact and a repeated
    // destroy call.
    b.boss->DestroyObject();
    EXPECT_EQ(wallet->Coins, 50);
    EXPECT_EQ(arrowResets, 1);
    EXPECT_EQ(Sounds("enemyEat"), 1);
    EXPECT_EQ(Sounds("hurdle"), 1);
    EXPECT_EQ(health->HitCount, 0);
}

TEST_F(HubBoss, TheBossChasesTheFirstPlayerItDetects) {
    RunGameSeconds(2.1);  // its agent is on
    SetPlayerLevel(2);
    // Puts the player at z = 15, five units from the boss: within the detection radius of 6 but
    // outside the contact radius of 1, so the boss notices the player without a hit.
    MovePlayer(kBossAt + Vector3(0, 0, -kDetectionRadius + 1));
    Touch();
    EXPECT_TRUE(b.boss->canCatch);
    EXPECT_EQ(b.boss->target.get(), controller->transform());
    EXPECT_TRUE(b.boss->bossAnimator->IsInState("Walk"));
    MovePlayer({10, 0, 5});
    RunGameSeconds(1.0);
    const Vector3 boss = b.boss->transform()->position();
    // The starting distance is about 18.03. At speed 2 the boss can cover about 2 units in the
    // second, so a gain of more than 1.5 shows that it really heads for the player.
    EXPECT_LT(Vector3::Distance(boss, {10, 0, 5}), Vector3::Distance(kBossAt, {10, 0, 5}) - 1.5f);
}

TEST_F(HubBoss, TheBadgeTurnsGreenOnceThePlayerMayEatTheBoss) {
    EXPECT_EQ(b.badge->levelTextCount->text, "05");
    SetPlayerLevel(4);
    EnterHub();
    EXPECT_EQ(b.badge->levelTextCount->color, HealthUIHandler::kCannotEat);
    creature->UpGradeInFreePlay();  // the level pickup's reward
    EXPECT_EQ(b.badge->levelTextCount->color, HealthUIHandler::kCanEat);
}

TEST_F(HubBoss, TheHealthBarShowsAtTheHubEntryWithThePlayersLevel) {
    SetPlayerLevel(7);
    EnterHub();
    EXPECT_TRUE(healthBar->activeSelf());
    EXPECT_EQ(healthLevel->text, "07");
    SetPlayerLevel(12);
    // Called again because the level changed after the hub entry; the label is expected to take
    // the new number from this call.
    health->EnableHealthBar();
    EXPECT_EQ(healthLevel->text, "12");
}

// Overrides the count instead of calling SetHitsThatKill(0), which would itself store 1 / 0, an
// infinity, in the health's fillAmount. This way the component meets the zero when the scene
// starts.
class OneHitHub : public HubBoss {
protected:
    float HitsThatKill() const override { return 0; }
};

TEST_F(OneHitHub, AHitCountOfZeroKillsAtTheFirstHitWithAFiniteBar) {
    EXPECT_TRUE(std::isfinite(health->fillAmount));
    SetPlayerLevel(1);
    IntoContact();
    EXPECT_FALSE(healthBar->activeSelf());
    Settle();
    RunGameSeconds(0.4);
    EXPECT_TRUE(std::isfinite(healthFill->fillAmount()));
    EXPECT_EQ(healthFill->fillAmount(), 0.0f);
    // About 1.4 s have now passed since the hit, beyond the one-second delay before free play.
    RunGameSeconds(1.0);
    EXPECT_EQ(GameManagers::gameState, GameState::FreePlay);
}

}  // namespace
