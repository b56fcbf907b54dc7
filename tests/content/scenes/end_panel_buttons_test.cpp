// The end panels' buttons as a player meets them: the real boot, the real main level, the real
// advertising layer over the stand-in service, and taps on the buttons where they are drawn.
#include <gtest/gtest.h>

#include <memory>

#include "content/scenes/boot_scene.hpp"
#include "content/scenes/main_level_scene.hpp"
#include "game/core/services/admob_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/level_handler.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/camera_sate_controller.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/pickups.hpp"
#include "platform/physics.hpp"
#include "platform/camera_rig.hpp"
#include "platform/application.hpp"
#include "platform/host.hpp"
#include "platform/prefs.hpp"
#include "platform/scene.hpp"
#include "platform/services/dispatcher.hpp"
#include "platform/services/phone.hpp"
#include "platform/spline_follower.hpp"
#include "platform/ui.hpp"

using namespace platform;

namespace {

// A test calls Boot first, because host is null until then, and afterwards drives everything
// through taps and steps of that host. FailTheRun needs a run already under way, while WinTheLevel
// starts one itself.
class EndPanelButtons : public ::testing::Test {
protected:
    // Held by pointer so that Boot can configure the phone before the host exists, and TearDown
    // can destroy the host before the phone is reset.
    std::unique_ptr<Host> host;
    // Counts scene loads from the moment Boot subscribes, so Boot's own loads are already in it.
    // Tests compare it with a value noted earlier, not with a fixed number.
    int loads = 0;

    // The order matters: the host goes first, while the phone services it was built on are still
    // configured. The dispatcher is drained last so that nothing queued by this test is left for
    // the next one.
    void TearDown() override {
        host.reset();
        Phone::Reset();
        MainThreadDispatcher::Instance().Drain();
        ResetApplicationSettings();
    }
    // Boots into the main level and waits until the rewarded ad is there to be asked for.
    void Boot(ads::AdServiceSettings settings = {}) {
        // The ad behaviour has to be chosen before the host and the scenes exist, since the scenes
        // ask for their ads while they start.
        Phone::Config phone;
        phone.ads = settings;
        phone.analyticsFile = false;
        Phone::Configure(phone);
        host = std::make_unique<Host>();
        const BootSceneConfig config = BootSceneConfig::Load(std::filesystem::path(CRITTER_CONTENT_DIR) / "data");
        RegisterBootScene(config);
        const content::MainLevelContent content = content::LoadMainLevelContent(CRITTER_CONTENT_DIR);
        ASSERT_TRUE(content.ok());
        // Registered under the name the boot data gives as its first scene, so that the boot scene
        // finds it. The wait below also expects that name to be MainLevel.
        content::RegisterMainLevelScene(content, config.firstSceneName);
        SceneManager::sceneLoaded().Subscribe([this](Scene, LoadSceneMode) { ++loads; });
        SceneManager::LoadScene(kBootSceneIndex);
        ASSERT_TRUE(host->RunUntil([] { return SceneManager::GetActiveScene().name == "MainLevel"; }, 5000));
        // Revive and claim both depend on a rewarded ad, which is null until it has loaded.
        // Without this wait an early tap would test the case of no ad instead.
        ASSERT_TRUE(host->RunUntil([] { return AdmobManager::Instance()->rewardedAd() != nullptr; }, 1000));
    }
    // Looked up on each call, so after a reload it gives the new scene's handler. A pointer kept
    // from before a load must not be used after it.
    Marrowind::UIHandler* ui() const { return RefrenceManager::Instance()->uiManager.get(); }
    SpiderController* controller() const { return RefrenceManager::Instance()->spiderController.get(); }
    // The stored number counts from zero: 0 is the level shown as "LEVEL 01", and finishing it
    // stores 1.
    int storedLevel() const { return PlayerPrefs::GetInt("MainLevel"); }

    // Aims at the widget's centre, halfway between two opposite corners: corners at (100, 200) and
    // (300, 260) give (200, 230). Press and release get a step each, so the UI sees them in
    // separate frames and the click has been handled on return. Whatever is drawn on top at that
    // point takes the tap.
    void Tap(GameObject* go) {
        ASSERT_NE(go, nullptr);
        auto corners = go->GetComponent<RectTransform>()->GetWorldCorners();
        const Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        host->PointerDown(at);
        host->Step();
        host->PointerUp(at);
        host->Step();
    }
    // Finds inactive children too, so a test can hold a button before it appears. A missing child
    // gives null, which Tap reports as a failure.
    GameObject* Button(GameObject* panel, const char* name) const {
        Transform* t = panel->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
    // The home panel may not be up yet just after a load, so it is waited for. The state must be
    // Gameplay straight after the tap, with no further wait.
    void TapToPlay() {
        ASSERT_TRUE(host->RunUntil([&] { return ui()->homePanel->activeInHierarchy(); }, 600));
        Tap(ui()->homePanel->transform()->Find("TapToPlay")->gameObject());
        ASSERT_EQ(GameManagers::gameState, GameState::Gameplay);
    }
    // A few seconds into the run, the run fails, and the fail panel comes with its buttons.
    void FailTheRun() {
        // The run is failed by setting the state directly, so the result does not depend on which
        // obstacles the level holds. The panel is then waited for, as it need not appear in the
        // same frame.
        host->RunSeconds(2.0f);
        GameManagers::changeGameState(GameState::Fail);
        ASSERT_TRUE(host->RunUntil([&] { return ui()->levelFailPanel->activeSelf(); }, 600));
        host->RunSeconds(1.0f);  // the interstitial that follows the panel comes and goes
    }
    // A won level, with the complete panel shown and its interstitial gone.
    void WinTheLevel() {
        // Completes the level by changing the state after a second of running instead of playing
        // the whole track. The level number is stored by that change, so a later load builds the
        // next level.
        TapToPlay();
        host->RunSeconds(1.0f);
        GameManagers::changeGameState(GameState::Complete);
        ASSERT_TRUE(host->RunUntil([&] { return ui()->competePanel->activeSelf(); }, 600));
        host->RunSeconds(1.0f);
    }
};

TEST_F(EndPanelButtons, AFailThenTheReviveWithTheAdGrantedFinishesTheLevel) {
    Boot();
    TapToPlay();
    FailTheRun();
    GameObject* revive = Button(ui()->levelFailPanel.get(), "ReviveButton");
    ASSERT_NE(revive, nullptr);
    ASSERT_TRUE(revive->activeInHierarchy());
    Tap(revive);
    EXPECT_EQ(GameManagers::gameState, GameState::Revive) << "raised at the press, before the ad's answer";
    // The revive has two stages: the press raises Revive, and only the granted reward brings
    // Gameplay back. This wait covers the second stage.
    ASSERT_TRUE(host->RunUntil([] { return GameManagers::gameState == GameState::Gameplay; }, 600))
        << "the granted ad puts the player back into the run";
    EXPECT_TRUE(ui()->gamplayPanel->activeSelf());
    EXPECT_FALSE(ui()->levelFailPanel->activeSelf());
    SplineFollower* runner = controller()->splineMove.get();
    ASSERT_NE(runner, nullptr);
    // The runner's place on its spline is noted after the revive, so the check a second later
    // shows that it moves again and is not merely in the right state.
    const double at = runner->percent();
    host->RunSeconds(1.0f);
    EXPECT_GT(runner->percent(), at) << "running on along the track";

    // Ends on leaving Gameplay in any direction, so a second fail stops the wait at once and the
    // next line names the wrong state. The limit is long because the rest of the track has to be
    // run.
    ASSERT_TRUE(host->RunUntil([] { return GameManagers::gameState != GameState::Gameplay; }, 60 * 120));
    EXPECT_EQ(GameManagers::gameState, GameState::Complete);
    EXPECT_EQ(storedLevel(), 1) << "the revived run finished the first level";
}

// A fall-off throws the player off its runner; the revive must put it back on the track.
TEST_F(EndPanelButtons, ARevivedFallOffPutsThePlayerBackOnTheTrackToFinishTheLevel) {
    Boot();
    TapToPlay();
    host->RunSeconds(1.0f);
    SpiderController* player = controller();
    // The player's place relative to its runner before the fall. The revive has to restore exactly
    // this, wherever the runner has got to by then.
    const Vector3 onRunner = player->transform()->localPosition();
    GameObject* zone = GameObject::Create("FallOff", RefrenceManager::Instance()->levelHandler->loadlevel->transform());
    // Five units ahead of the player along z, so the run itself carries the player into the
    // trigger.
    zone->transform()->SetPosition(player->transform()->position() + Vector3(0, 0, 5));
    auto* box = zone->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1.4f, 1, 2};
    auto* fall = zone->AddComponent<Marrowind::CuttFail>();
    GameObject* centre = GameObject::Create("CenterPoint", zone->transform());
    // The offset is relative to the zone. With the level unturned and unscaled, the point lies at
    // the player's noted position plus (3, -2, 7): to the side, below the track and further on.
    centre->transform()->SetLocalPosition({3, -2, 2});
    fall->centerPoint = centre->transform();
    fall->rotation = {0, 0, -60};
    ASSERT_TRUE(host->RunUntil([&] { return ui()->levelFailPanel->activeSelf(); }, 600));
    // Confirms that this zone caused the fail and not something else in the level.
    ASSERT_TRUE(fall->isSpiderDead);
    host->RunSeconds(1.0f);

    Tap(Button(ui()->levelFailPanel.get(), "ReviveButton"));
    ASSERT_TRUE(host->RunUntil([] { return GameManagers::gameState == GameState::Gameplay; }, 600));
    // One more step after the state change lets the frame's updates settle before the transform is
    // read.
    host->Step();
    EXPECT_NEAR(player->transform()->localPosition().x, onRunner.x, 1e-3);
    EXPECT_NEAR(player->transform()->localPosition().y, onRunner.y, 1e-3);
    EXPECT_NEAR(player->transform()->localPosition().z, onRunner.z, 1e-3);
    // The fall was given a turn of -60 about z, so an angle near zero to the identity shows that
    // the turn is undone as well as the shift.
    EXPECT_NEAR(Quaternion::Angle(player->transform()->localRotation(), Quaternion::identity()), 0, 1e-2);
    // Without an enabled collider the player would meet no triggers, so the rest of the run could
    // not play out normally.
    EXPECT_TRUE(player->GetComponent<Collider>()->enabled());
    EXPECT_TRUE(RefrenceManager::Instance()->cameraSateController->cameraBrain->enabled()) << "the camera follows again";
    ASSERT_TRUE(host->RunUntil([] { return GameManagers::gameState != GameState::Gameplay; }, 60 * 120));
    EXPECT_EQ(GameManagers::gameState, GameState::Complete);
}

TEST_F(EndPanelButtons, TheRetryButtonReplaysTheSameLevel) {
    Boot();
    TapToPlay();
    FailTheRun();
    const int loadsBefore = loads;
    GameObject* retry = Button(ui()->levelFailPanel.get(), "RetryButton");
    Tap(retry);
    Tap(retry);  // a double tap loads once
    ASSERT_TRUE(host->RunUntil([&] { return loads > loadsBefore; }, 600));
    // Extra time after the first load, so that a second load set off by the double tap would show
    // up in the exact count below.
    host->RunSeconds(1.0f);
    EXPECT_EQ(loads, loadsBefore + 1);
    EXPECT_EQ(GameManagers::gameState, GameState::Home);
    // A failed run does not advance the stored level, which is why the reload builds level_01
    // again.
    EXPECT_EQ(storedLevel(), 0);
    EXPECT_EQ(ui()->levelCounter->text, "LEVEL 01");
    EXPECT_EQ(RefrenceManager::Instance()->levelHandler->loadlevel->name(), "level_01");
}

TEST_F(EndPanelButtons, AReviveWhoseAdIsClosedEarlyLeavesTheFailPanelAndItsRetry) {
    ads::AdServiceSettings s;
    // The service closes the rewarded ad before its reward, so the game sees an ad that was shown
    // but not earned.
    s.userAnswer = ads::FullScreenAnswer::CloseEarly;
    Boot(s);
    TapToPlay();
    FailTheRun();
    Tap(Button(ui()->levelFailPanel.get(), "ReviveButton"));
    host->RunSeconds(3.0f);
    // With no reward nothing moves the state on from Revive, and the fail panel stays up. Retry
    // must therefore work from Revive as well as from Fail.
    EXPECT_EQ(GameManagers::gameState, GameState::Revive);
    EXPECT_TRUE(ui()->levelFailPanel->activeSelf());
    const int loadsBefore = loads;
    Tap(Button(ui()->levelFailPanel.get(), "RetryButton"));
    ASSERT_TRUE(host->RunUntil([&] { return loads > loadsBefore; }, 600));
    host->Step();
    EXPECT_EQ(ui()->levelCounter->text, "LEVEL 01");
}

TEST_F(EndPanelButtons, TheClaimPaysTheBarsBonusThenThePlayerWalksIntoTheHubAndOnToTheNextLevel) {
    Boot();
    Marrowind::CurrencyManager* wallet = Marrowind::CurrencyManager::Instance();
    wallet->CollectCoin(50, true);  // the run's take, before the panel reads it
    WinTheLevel();
    // Taken after the win, so the 50 collected above is already in it and the difference later is
    // the bonus alone.
    const int before = wallet->Coins;
    int hubEntries = 0;
    // Counted rather than flagged, so entering the hub twice for one claim would fail the check
    // below.
    Marrowind::PlayerShifting::OnPlayerInFreePlay.Subscribe(ui(), [&] { ++hubEntries; });
    const int loadsBefore = loads;
    Tap(Button(ui()->competePanel.get(), "ClaimButton"));
    ASSERT_TRUE(host->RunUntil([&] { return wallet->Coins > before; }, 600)) << "the ad's reward pays the bonus";
    const int bonus = wallet->Coins - before;
    // These are 2, 3 and 4 times the 50 coins collected. Any of the three is accepted, because the
    // test does not steer where the bar stands at the tap.
    EXPECT_TRUE(bonus == 100 || bonus == 150 || bonus == 200) << bonus;
    ASSERT_TRUE(host->RunUntil([&] { return !ui()->competePanel->activeSelf(); }, 600));
    EXPECT_EQ(hubEntries, 1);
    EXPECT_EQ(loads, loadsBefore) << "the hub is in this scene";
    GameObject* next = RefrenceManager::Instance()->playerShifting->nextButton.get();
    ASSERT_NE(next, nullptr);
    // The next button shows up some time after the panel closes, once the player has arrived in
    // the hub, hence the longer limit.
    ASSERT_TRUE(host->RunUntil([&] { return next->activeInHierarchy(); }, 60 * 10));
    EXPECT_TRUE(controller()->spiderBehaviours[1]->CanControl()) << "the joystick walks the player";
    // Both portals were walked through and are gone; the player stands at the hub's scale.
    EXPECT_EQ(controller()->spiderHandler->inDoor.get(), nullptr);
    EXPECT_EQ(controller()->spiderHandler->outDoor.get(), nullptr);
    EXPECT_EQ(controller()->transform()->localScale(), (Vector3{3, 3, 3}));
    // A drag up the screen walks the player forward over the hub's ground.
    const Vector3 from = controller()->transform()->position();
    // The finger moves 140 units up from the screen's middle and is then held for a second,
    // because the joystick walks the player only while it is pressed.
    host->PointerDown({540, 960});
    host->Step();
    host->PointerMove({540, 1100});
    host->RunSeconds(1.0f);
    host->PointerUp({540, 1100});
    host->Step();
    const Vector3 walked = controller()->transform()->position();
    EXPECT_GT(Vector3::Distance(from, walked), 1.0f);
    EXPECT_NEAR(walked.y, from.y, 0.05f) << "on the ground, not falling through it";
    // Walking in the hub is not a new run, so the state stays Complete until the next load.
    EXPECT_EQ(GameManagers::gameState, GameState::Complete);
    Tap(next);
    ASSERT_TRUE(host->RunUntil([&] { return loads > loadsBefore; }, 600));
    host->RunSeconds(1.0f);
    EXPECT_EQ(ui()->levelCounter->text, "LEVEL 02");
}

TEST_F(EndPanelButtons, TheThirdLoadsClaimLeadsToTheRaceOnItsStartPanel) {
    Boot();
    // Set after Boot, because loading the main level itself changes this count. Three is the race
    // offset the scene is built with.
    PlayerPrefs::SetInt("BounceLevel", 3);
    WinTheLevel();
    std::vector<std::string> scenes;
    SceneManager::sceneLoaded().Subscribe([&](Scene s, LoadSceneMode) { scenes.push_back(s.name); });
    int hubEntries = 0;
    Marrowind::PlayerShifting::OnPlayerInFreePlay.Subscribe(ui(), [&] { ++hubEntries; });
    // Taken before the claim and held as a Ref, which reads null once its object is destroyed. The
    // check below can so tell an unopened portal from a removed one.
    Ref<GameObject> portal = controller()->spiderHandler->inDoor.get();
    Tap(Button(ui()->competePanel.get(), "ClaimButton"));
    ASSERT_TRUE(host->RunUntil([&] { return !ui()->competePanel->activeSelf(); }, 60 * 10));
    EXPECT_EQ(hubEntries, 0) << "the player waits for the race, not in the hub";
    ASSERT_NE(portal.get(), nullptr);
    EXPECT_FALSE(portal->activeSelf()) << "no portal opens";
    ASSERT_TRUE(host->RunUntil([&] { return !scenes.empty(); }, 60 * 10));
    EXPECT_EQ(scenes.back(), "RaceLevel");
    // The count starts over when the race is loaded, so the race does not follow every later
    // claim.
    EXPECT_EQ(PlayerPrefs::GetInt("BounceLevel"), 0);
    host->Step();
    GameObject* play = World::Current()->FindObjectNamed("PlayButton");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->activeInHierarchy()) << "the race opens on its play panel";
}

TEST_F(EndPanelButtons, WithoutAnAdTheNoThanksButtonGoesOnAfterTheCountdown) {
    ads::AdServiceSettings s;
    s.userAnswer = ads::FullScreenAnswer::CloseEarly;
    Boot(s);
    WinTheLevel();
    const int before = Marrowind::CurrencyManager::Instance()->Coins;
    Tap(Button(ui()->competePanel.get(), "ClaimButton"));
    // Time for the ad to open and be closed. The panel must still stand, since closing early pays
    // nothing and leads nowhere.
    host->RunSeconds(3.0f);
    EXPECT_TRUE(ui()->competePanel->activeSelf()) << "no reward, no payout";
    GameObject* decline = Button(ui()->competePanel.get(), "NoThanksButton");
    ASSERT_NE(decline, nullptr);
    // The decline button starts hidden and comes with the end of the countdown, which also takes
    // the claim button away.
    ASSERT_TRUE(host->RunUntil([&] { return decline->activeInHierarchy(); }, 60 * 12));
    EXPECT_FALSE(Button(ui()->competePanel.get(), "ClaimButton")->activeSelf());
    host->RunSeconds(1.0f);  // the interstitial it shows comes and goes
    Tap(decline);
    ASSERT_TRUE(host->RunUntil([&] { return !ui()->competePanel->activeSelf(); }, 600));
    EXPECT_EQ(Marrowind::CurrencyManager::Instance()->Coins, before);
    // Declining leads to the hub just as claiming does; only the bonus is left out.
    EXPECT_TRUE(RefrenceManager::Instance()->playerShifting->hasShifted());
}

// The Bonus tab's ad buttons open a bonus scene only when the ad's reward comes, noting that an ad
// opened it; the bonus scene's start panel clears the note.
TEST_F(EndPanelButtons, TheBonusTabsAdButtonsOpenTheirSceneWhenTheRewardComes) {
    Boot();
    std::vector<std::string> scenes;
    SceneManager::sceneLoaded().Subscribe([&](Scene s, LoadSceneMode) { scenes.push_back(s.name); });
    const struct {
        const char* button;
        const char* scene;
    } cases[] = {{"RaceAdButton", "RaceLevel"}, {"ShootingAdButton", "ShootingLevel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(host->RunUntil([&] { return ui() && ui()->homePanel->activeInHierarchy(); }, 600));
        // The first case uses up the rewarded ad that Boot waited for, so the second has to wait
        // until another one has loaded.
        ASSERT_TRUE(host->RunUntil([] { return AdmobManager::Instance()->rewardedAd() != nullptr; }, 1000));
        // Fetched again in each pass, because the main level has been loaded anew since the
        // previous case.
        Transform* screen = ui()->homePanel->transform()->Find("HomeScreen");
        Tap(screen->Find("TabBar/BonusButton")->gameObject());
        host->RunSeconds(0.5f);
        // Emptied here so that the list holds just this case's loads: first the bonus scene, then
        // the main level on the way back, which makes the size 2 at the end of the pass.
        scenes.clear();
        Tap(screen->Find(std::string("BonusPanel/") + c.button)->gameObject());
        // The note is written at the tap, before the ad has answered, so it is already there when
        // the bonus scene starts and clears it.
        EXPECT_EQ(PlayerPrefs::GetInt("IsAdWatchAlready"), 1);
        EXPECT_EQ(GameManagers::gameState, GameState::Home) << "the tab's tap does not start the run";
        ASSERT_TRUE(host->RunUntil([&] { return !scenes.empty(); }, 60 * 10));
        EXPECT_EQ(scenes.back(), c.scene);
        host->Step();
        EXPECT_EQ(PlayerPrefs::GetInt("IsAdWatchAlready"), 0);
        // Back to the main level for the next case.
        SceneManager::LoadScene(1);
        ASSERT_TRUE(host->RunUntil([&] { return scenes.size() == 2; }, 600));
        EXPECT_EQ(scenes.back(), "MainLevel");
    }
}

}  // namespace
