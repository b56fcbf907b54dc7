/*
 * Builds the pieces that close a level and plays them through as a player would: the complete
 * panel's bonus bar, claim countdown and skin bar, the boss fight, and the hub's next button. Two
 * fixtures prepare the scene, one around a canvas with claim routing, the other around a runner on
 * a straight track. The pieces are assembled inside a BuildScope; the tests then advance the host,
 * send taps and read the resulting state. Level completion travels through the static event
 * GameManagers::onLevelComplete, which the canvas fixture clears after each test.
 */
#include "content/templates/level_end.hpp"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/templates/run_enemies.hpp"
#include "game/gameplay/level/complete_panel.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "game/gameplay/track/track_fixture.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/spline_follower.hpp"
#include "platform/ui_events.hpp"
#include "support/ui_fixture.hpp"

using namespace platform;

namespace {

// A canvas with a complete panel, the wallet after a run of 100 coins and the claim routing.
class CompletePanelParts : public ::testing::Test {
protected:
    Host host;
    GameObject* panel = nullptr;
    ClaimHandler* claims = nullptr;
    Marrowind::CurrencyManager* wallet = nullptr;

    void SetUp() override {
        BuildScope scope;
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        EnsureEventSystem();
        panel = GameObject::Create("CompletePanel", canvas->transform());
        auto* rect = panel->AddComponent<RectTransform>();
        // Anchors at opposite corners with a zero sizeDelta stretch the panel over the whole
        // canvas.
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};
        auto* handle = panel->AddComponent<Marrowind::CompletePanel>();
        // The component points at the object it sits on, so a test can read the outcome of a claim
        // or a refusal from panel->activeSelf().
        handle->completePanel = panel;
        claims = GameObject::Create("ClaimHandler")->AddComponent<ClaimHandler>();
        claims->completePanel = handle;
        auto* refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
        refs->claimHandler = claims;
        refs->sceneHandler = GameObject::Create("SceneHandler")->AddComponent<SceneHandler>();
        wallet = GameObject::Create("CurrencyManager")->AddComponent<Marrowind::CurrencyManager>();
    }
    // The event is static and outlives the fixture's objects; without the clear, a handler left by
    // one test could still be called in the next.
    void TearDown() override { GameManagers::onLevelComplete.Clear(); }

    void Tap(GameObject* go) { testing_support::TapCentre(host, go); }
};

TEST_F(CompletePanelParts, TheSweepingNeedleMeetsEverySegmentAndItsPictureFollowsIt) {
    // With 100 coins the multiplied amounts are easy to trace: x2 reads "+200", x3 "+300" and x4
    // "+400".
    wallet->CollectCoin(100, true);
    content::BonusBarParts bar;
    {
        BuildScope scope;
        bar = content::BuildBonusBar(panel, false);
    }
    ASSERT_EQ(bar.segments.size(), 5u);
    std::set<std::string> amounts;
    // No frame has run yet, so the text still holds its starting value and not a multiplied
    // amount.
    EXPECT_EQ(bar.pointer->multiplierText->text, "+0");
    host.RunFrames(3);  // the needle starts over the first segment
    for (int frame = 0; frame < 90; ++frame) {  // one sweep and a half
        host.Step();
        amounts.insert(bar.pointer->multiplierText->text);
    }
    // Five segments give three different texts because the set drops repeats. A stray amount, or a
    // "+0" seen again after the third frame, would add an entry and fail the comparison.
    EXPECT_EQ(amounts, (std::set<std::string>{"+200", "+300", "+400"}));
    auto* rect = bar.pointer->GetComponent<RectTransform>();
    // The needle has two positions that must agree: the transform's local one and the rect's
    // anchored one, which places the picture.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, bar.pointer->transform()->localPosition().x);
    EXPECT_EQ(bar.claim->gameObject()->name(), content::kClaimButtonName);
}

TEST_F(CompletePanelParts, AfterTenSecondsTheClaimGivesWayToNoThanksWhichGoesOn) {
    content::BonusBarParts bar;
    FightTimer* countdown = nullptr;
    {
        BuildScope scope;
        bar = content::BuildBonusBar(panel, false);
        countdown = content::BuildClaimCountdown(panel, bar.claim->gameObject(), claims);
    }
    ASSERT_NE(countdown, nullptr);
    GameObject* decline = countdown->noThanks.get();
    ASSERT_NE(decline, nullptr);
    EXPECT_EQ(decline->name(), content::kNoThanksButtonName);
    EXPECT_FALSE(decline->activeSelf());
    // Leaves 1.2 seconds beyond the ten of the countdown, so the swap of the two buttons is over
    // before it is read.
    host.RunSeconds(11.2f);
    EXPECT_TRUE(decline->activeSelf());
    EXPECT_FALSE(bar.claim->gameObject()->activeSelf());
    Tap(decline);
    EXPECT_FALSE(panel->activeSelf());  // routed on without a bonus
}

TEST_F(CompletePanelParts, TheSkinBarCountsALevelEvenWhileItsPanelIsHidden) {
    Marrowind::ProgressionSystem* skins = nullptr;
    {
        BuildScope scope;
        // Hidden before the bar is built, so the count cannot rely on the panel ever having been
        // active.
        panel->SetActive(false);
        skins = content::BuildSkinBar(panel);
    }
    GameObject::Create("Machine");
    GameManagers::onLevelComplete.Invoke();
    host.RunSeconds(3);
    EXPECT_EQ(skins->Progress(), 1);
    // One finished level is half of this bar, so a progress of 1 reads as 50%.
    EXPECT_EQ(skins->percentText->text, "50%");
    ASSERT_NE(skins->claimButton.get(), nullptr);
    EXPECT_EQ(skins->claimButton->name(), content::kTryWeaponButtonName);
    EXPECT_EQ(skins->gameObject()->name(), content::kSkinBarName);
}

// The boss at the end of a straight track: the runner runs into the fight area and taps.
class BossFightContent : public track_test::TrackScene {
protected:
    content::BossFightParts fight;
    Marrowind::CurrencyManager* wallet = nullptr;

    void SetUp() override {
        // The base set-up goes first because the code below already uses its follower.
        TrackScene::SetUp();
        content::RegisterLevelEndTemplates();
        BuildScope scope;
        auto* counter = GameObject::Create("CoinCounter")->AddComponent<Text>();
        counter->text = "0";
        wallet = GameObject::Create("CurrencyManager")->AddComponent<Marrowind::CurrencyManager>();
        wallet->coinText = counter;
        Transform* level = GameObject::Create("Level")->transform();
        auto* track = GameObject::Create("Track", level)->AddComponent<SplineComputer>(
            std::vector<Vector3>{{0, 0, 0}, {0, 0, 100}}, SplineComputer::Space::Local, SplinePath::Type::Linear);
        follower->SetSpline(track);
        // Setting the spline and then percent 0 puts the runner at z 0, 20 units before the fight
        // area.
        follower->SetPercent(0);
        auto* endPoint = GameObject::Create("EndPoint")->AddComponent<EndPointUpdater>();
        // The area stands at z 20 and the boss at z 32 with 100 health; the 12 units between them
        // are what the projectiles have to cross.
        fight = content::BuildBossFight(level, {{0, 0, 20}}, {{0, 0, 32}}, 100, endPoint);
    }
    // Press and release are each followed by a step, so they fall in separate frames and the press
    // is seen before it ends.
    void Tap() {
        host.PointerDown({540, 400});
        host.Step();
        host.PointerUp({540, 400});
        host.Step();
    }
};

TEST_F(BossFightContent, FiveThrownProjectilesDefeatTheBossAndCompleteTheLevel) {
    Play();
    follower->followSpeed = 10;
    ASSERT_TRUE(host.RunUntil([&] { return fight.area->canShoot; }, 600));
    // Gives the runner time to come to rest after shooting is allowed; the position taken next is
    // the reference for the check one second later.
    host.RunSeconds(1.5f);
    const float stoppedAt = controller->transform()->position().z;
    host.RunSeconds(1);
    EXPECT_NEAR(controller->transform()->position().z, stoppedAt, 1e-4f);  // the run stopped there
    EXPECT_FALSE(fight.boss->IsDestroyed());  // the player never reaches the boss
    // Each hit takes 20 health, so the values run 80, 60, 40, 20, 0. The 1.2 seconds after a tap
    // let its projectile land before the health is read.
    for (int shot = 1; shot <= 5; ++shot) {
        Tap();
        host.RunSeconds(1.2f);
        EXPECT_EQ(fight.boss->aiHealthSystem.m_Health, 100 - 20 * shot) << shot;
    }
    EXPECT_TRUE(fight.boss->IsDestroyed());
    EXPECT_EQ(levelCompletes, 1);
    EXPECT_EQ(wallet->CollectedCoins, 25);
}

TEST(HubArrivalContent, TheNextButtonWaitsHiddenAndLoadsTheMainLevel) {
    Host host;
    int mainLoads = 0;
    // The scene needs no content, as the test just counts loads by build index 1.
    SceneManager::Register("MainLevel", 1, [] {});
    // The comparison adds 1 for the main level and 0 for another scene.
    SceneManager::sceneLoaded().Subscribe([&](Scene s, LoadSceneMode) { mainLoads += s.buildIndex == 1; });
    content::HubParts hub;
    {
        BuildScope scope;
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        EnsureEventSystem();
        auto* scenes = GameObject::Create("SceneHandler")->AddComponent<SceneHandler>();
        hub = content::BuildHubArrival(nullptr, nullptr, canvas, scenes, {50, 0, 100});
    }
    ASSERT_NE(hub.shifting, nullptr);
    EXPECT_EQ(hub.shifting->nextButton.get(), hub.nextButton);
    EXPECT_EQ(hub.shifting->PlayerSpwanPosition.get(), hub.spawn);
    EXPECT_FALSE(hub.nextButton->activeSelf());
    EXPECT_NEAR(hub.spawn->position().x, 50, 1e-4f);
    // Shown by hand, since the build leaves the button hidden and nothing in this test plays the
    // arrival that would reveal it.
    hub.nextButton->SetActive(true);
    for (int i = 0; i < 2; ++i) testing_support::TapCentre(host, hub.nextButton);  // a double tap
    // Ten frames give a second load, if the second tap had started one, time to show up in the
    // count.
    host.RunFrames(10);
    EXPECT_EQ(mainLoads, 1);
}

}  // namespace
