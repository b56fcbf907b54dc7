/*
 * Drives the level panels through the game states and checks which panel shows, after how long,
 * and which analytics event, sound or advert comes with it. PanelScene registers a builder that
 * wires a UIHandler to five panels and keeps references to what the tests read. The fixture's Load
 * saves a level counter, loads that scene and steps the host until home shows; a test then changes
 * the game state and runs the clock. The last test puts the same scene on top of the advertising
 * fixture instead.
 */
#include "game/gameplay/level/ui_handler.hpp"

#include <gtest/gtest.h>

#include "game/core/services/ad_layer_fixture.hpp"
#include "game/core/services/analytic_trackers.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/tutorial_manager.hpp"
#include "game/core/state/data_base.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "platform/host.hpp"
#include "platform/prefs.hpp"
#include "platform/scene.hpp"
#include "platform/services/phone.hpp"
#include "platform/time.hpp"

namespace {

using Marrowind::UIHandler;
using namespace platform;

// The level panels of a gameplay scene, with the analytics link and a sound service whose effect
// source records what it plays.
struct PanelScene {
    // Copied into the UIHandler when the builder runs, so a test must set it before loading the
    // scene.
    float delay = 0;
    // Filled in by the builder, so this and the references below can be used only once the scene
    // has been built.
    Ref<UIHandler> ui;
    Ref<Text> homeCaption, runCaption;
    Ref<AudioSource> effects;
    AudioClipRef failClip = AudioClip::Create("fail", 1.0f);
    AudioClipRef progressionClip = AudioClip::Create("progression", 1.0f);

    // The builder captures this object by pointer and runs later, at scene load, so the PanelScene
    // must stay alive for as long as the scene may be loaded. The name can be changed so that the
    // same panels stand in for a scene another fixture expects.
    void Register(const std::string& name = "MainLevel", int index = 1) {
        SceneManager::Register(name, index, [this] {
            GameObject::Create("GameManagers")->AddComponent<GameManagers>();
            GameObject::Create("AnalyticTrackers")->AddComponent<AnalyticTrackers>();
            auto* soundRoot = GameObject::Create("SoundHandler");
            auto* source = soundRoot->AddComponent<AudioSource>();
            auto* sound = soundRoot->AddComponent<SoundHandler>();
            sound->effectSource = source;
            sound->fail = failClip;
            sound->progression = progressionClip;
            // The same source the sound service plays through, which is how Played can count the
            // clips.
            effects = source;

            auto* canvas = GameObject::Create("Canvas");
            canvas->AddComponent<Canvas>();
            auto panel = [&](const char* n) { return GameObject::Create(n, canvas->transform()); };
            auto* u = GameObject::Create("UIHandler")->AddComponent<UIHandler>();
            u->homePanel = panel("HomePanel");
            u->gamplayPanel = panel("GameplayPanel");
            u->competePanel = panel("CompletePanel");
            u->levelFailPanel = panel("FailPanel");
            u->freePlayPanel = panel("FreePlayPanel");
            homeCaption = GameObject::Create("LevelCounter", u->homePanel->transform())->AddComponent<Text>();
            runCaption = GameObject::Create("GamePlayCounter", u->gamplayPanel->transform())->AddComponent<Text>();
            u->levelCounter = homeCaption;
            u->gamePlayCounter = runCaption;
            u->delay = delay;
            u->haveProgressionSystem = true;
            ui = u;
        });
    }

    // Which panels are showing, in the order home, gameplay, complete, fail, free play.
    std::string Panels() const {
        std::string s;
        for (auto* p : {ui->homePanel.get(), ui->gamplayPanel.get(), ui->competePanel.get(), ui->levelFailPanel.get(),
                        ui->freePlayPanel.get()})
            s += p->activeSelf() ? '1' : '0';
        return s;
    }
    // Reads the log of the process-wide Phone, not something owned by this scene, which is why the
    // fixture resets the phone around each test.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const auto& e : Phone::Analytics().Events()) names.push_back(e.name);
        return names;
    }
    int Played(const std::string& clip) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of log entries whose clip has
        // this name.
        for (const auto& r : effects->playLog()) n += r.clip == clip;
        return n;
    }
};

class UIHandlerTest : public ::testing::Test {
protected:
    // The phone is configured before the host exists, and TearDown drops the host before resetting
    // the phone, so the host never outlives the phone setup it runs with.
    void SetUp() override {
        Phone::Reset();
        Phone::Config config;
        config.analyticsFile = false;
        Phone::Configure(config);
        host = std::make_unique<Host>();
    }
    void TearDown() override {
        host.reset();
        Phone::Reset();
    }
    // The counter has to be saved before the scene is built, because home takes its caption from
    // it: a saved 3 reads "LEVEL 04". The preference key and the scene share the name "MainLevel".
    void Load(PanelScene& scene, int counter) {
        PlayerPrefs::SetInt("MainLevel", counter);
        scene.Register();
        SceneManager::LoadScene("MainLevel");
        host->Step();  // built, then Home on the machine's first frame
        host->Step();
    }
    // Held by pointer so that TearDown can destroy it ahead of the phone reset.
    std::unique_ptr<Host> host;
};

TEST_F(UIHandlerTest, HomeCaptionsTheNextLevelWithTwoDigitsBelowTen) {
    struct Case {
        // The pair 8 and 9 marks the edge of the padding: level 9 still gets a leading zero, level
        // 10 does not.
        int counter;
        const char* caption;
    } cases[] = {{0, "LEVEL 01"}, {3, "LEVEL 04"}, {8, "LEVEL 09"}, {9, "LEVEL 10"}, {124, "LEVEL 125"}};
    for (const auto& c : cases) {
        // A new object on each pass; Load registers the name again, so the builder that runs
        // points at this one and not at the one from the pass before.
        PanelScene scene;
        Load(scene, c.counter);
        EXPECT_EQ(scene.homeCaption->text, c.caption);
        EXPECT_EQ(scene.runCaption->text, c.caption);
        EXPECT_EQ(scene.ui->levelNo, c.counter + 1);
        EXPECT_EQ(scene.Panels(), "10000");
    }
}

TEST_F(UIHandlerTest, CompletionShowsThePanelAfterASecondAndReportsTheRunsCounter) {
    PanelScene scene;
    Load(scene, 0);
    scene.ui->TapToPlay();  // no tutorial service in this scene: the run still starts
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
    EXPECT_EQ(scene.Panels(), "01000");
    // At home levelNo was the counter plus one; once the run starts it is the bare counter, and
    // that is the number the end events carry.
    EXPECT_EQ(scene.ui->levelNo, 0);
    // With the counter moved to 1 before completion, the event still has to read Level_Complete_0,
    // which shows that the number was taken at the start of the run.
    DataBase::SetLevel("MainLevel");  // the loader advances the counter at completion
    GameManagers::changeGameState(GameState::Complete);

    const double at = Time::time;
    ASSERT_TRUE(host->RunUntil([&] { return scene.Panels() == "00100"; }));
    // The delay is 0 here, so the wait is the fixed second, give or take one frame at 60 per
    // second.
    EXPECT_NEAR(Time::time - at, 1.0, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(scene.Events().empty());
    // The event follows the panel by real time, so this second wait is measured on the unscaled
    // clock.
    const double shown = Time::unscaledTime;
    ASSERT_TRUE(host->RunUntil([&] { return !scene.Events().empty(); }));
    EXPECT_NEAR(Time::unscaledTime - shown, 0.3, 1.0 / 60 + 1e-6);
    EXPECT_EQ(scene.Events(), std::vector<std::string>{"Level_Complete_0"});
    EXPECT_EQ(scene.Played("progression"), 1);
}

TEST_F(UIHandlerTest, FailWaitsOneSecondPlusDelayOfGameTimeThenPointThreeOfRealTime) {
    PanelScene scene;
    // Gives a panel wait of 1 + 2 = 3 game seconds.
    scene.delay = 2;
    Load(scene, 4);
    GameManagers::changeGameState(GameState::Gameplay);
    GameManagers::changeGameState(GameState::Fail);

    // Frozen for a while during the game-time wait: the panel waits with it.
    host->RunSeconds(1.5f);
    Time::timeScale = 0;
    host->RunSeconds(4.0f);
    EXPECT_EQ(scene.Panels(), "01000");
    Time::timeScale = 1;
    // Game time stood still during the freeze, so the failure lies 1.5 game seconds back however
    // long the freeze lasted. The panel is then due after another 1.5. The tolerance is two frames
    // because the earlier 1.5 second run can itself end a frame late.
    const double failedAt = Time::time - 1.5;
    ASSERT_TRUE(host->RunUntil([&] { return scene.Panels() == "00010"; }));
    EXPECT_NEAR(Time::time - failedAt, 3.0, 2.0 / 60 + 1e-6);

    // Frozen during the real-time wait: it runs on.
    Time::timeScale = 0;
    const double shown = Time::unscaledTime;
    ASSERT_TRUE(host->RunUntil([&] { return !scene.Events().empty(); }, 100));
    EXPECT_NEAR(Time::unscaledTime - shown, 0.3, 1.0 / 60 + 1e-6);
    EXPECT_EQ(scene.Events(), std::vector<std::string>{"Level_Fail_4"});
    Time::timeScale = 1;
}

TEST_F(UIHandlerTest, AHubDefeatShowsItsPanelWithTheFailClipAndNoEvent) {
    PanelScene scene;
    scene.delay = 0.5f;
    Load(scene, 2);
    GameManagers::changeGameState(GameState::Gameplay);
    GameManagers::changeGameState(GameState::Complete);
    // Long enough for the completion's panel and event to be over: even with the delay added that
    // is 1 + 0.5 + 0.3 = 1.8 seconds. An event still pending here would be counted against the
    // defeat.
    host->RunSeconds(2.0f);
    const std::size_t before = scene.Events().size();  // the completion's
    GameManagers::changeGameState(GameState::FreePlay);
    // No frame has run since the state change, so the clip has to start inside that call and not
    // when the panel appears.
    EXPECT_EQ(scene.Played("fail"), 1);
    const double at = Time::time;
    ASSERT_TRUE(host->RunUntil([&] { return scene.Panels() == "00001"; }));
    // One fixed second plus the delay of 0.5.
    EXPECT_NEAR(Time::time - at, 1.5, 1.0 / 60 + 1e-6);
    host->RunSeconds(1.0f);
    EXPECT_EQ(scene.Events().size(), before);
}

TEST_F(UIHandlerTest, EndPanelsAreNotCancelledByALaterState) {
    PanelScene scene;
    Load(scene, 0);
    GameManagers::changeGameState(GameState::Gameplay);
    GameManagers::changeGameState(GameState::Fail);
    // The panel is due one second after the failure, so the state changes back while the wait is
    // half done. At 1.5 seconds the fail panel is up all the same, and its event follows.
    host->RunSeconds(0.5f);
    GameManagers::changeGameState(GameState::Gameplay);  // a revive half a second in
    host->RunSeconds(1.0f);
    EXPECT_EQ(scene.Panels(), "00010");
    host->RunSeconds(0.5f);
    EXPECT_EQ(scene.Events(), std::vector<std::string>{"Level_Fail_0"});
}

TEST_F(UIHandlerTest, TapToPlayReportsTheTutorialStepWhenThereIsOne) {
    PanelScene scene;
    Load(scene, 0);
    GameObject* tutorialRoot = GameObject::Create("TutorialManager");
    auto* tutorial = tutorialRoot->AddComponent<TutorialManager>();
    // Two steps, so that reporting the first one moves currentStep from 0 to 1 with a step left to
    // stand on.
    tutorial->steps = {{"Tap to play", {}, "Tap"}, {"Upgrade", {}, "DinoUpgrade"}};
    host->Step();
    ASSERT_EQ(tutorial->currentStep, 0);
    scene.ui->TapToPlay();
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
    EXPECT_EQ(tutorial->currentStep, 1);

    auto* hand = GameObject::Create("Hand");
    // Starts hidden, so that finding it active afterwards proves PlayTutorial showed it.
    hand->SetActive(false);
    scene.ui->hand = hand;
    scene.ui->PlayTutorial();
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialPlayed"), 1);
    scene.ui->DisableHand();
    EXPECT_FALSE(hand->activeSelf());
}

// With the real advertising layer: the run shows the small banner, every level end swaps it for
// the rectangle and shows an interstitial.
class UIHandlerAdsTest : public ad_test::AdLayerTest {};

TEST_F(UIHandlerAdsTest, BannersFollowThePanelsAndEachEndShowsAnInterstitial) {
    PanelScene scene;
    // Has to be set before Open and match the name registered below, since the advertising fixture
    // moves on to this scene by name.
    firstScene = "Gameplay";
    Open();
    scene.Register("Gameplay", 1);  // replaces the fixture's plain scene
    ASSERT_TRUE(host->RunUntil([&] { return InGameplay(); }, 2000));
    host->RunSeconds(6.0f);
    // Both views are dereferenced from here on, so the test stops at once if either has not been
    // created yet.
    ASSERT_TRUE(layer->bannerViewSmall() && layer->bannerViewRec());

    GameManagers::changeGameState(GameState::Gameplay);
    host->RunSeconds(0.5f);
    EXPECT_TRUE(layer->bannerViewSmall()->IsVisible());
    EXPECT_FALSE(layer->bannerViewRec()->IsVisible());
    // Adverts may have been shown before the run, so the test looks for exactly one more than this
    // count.
    const auto shownBefore = service().ShownAds().size();

    GameManagers::changeGameState(GameState::Complete);
    // Outlasts the one-second wait for the panel, as the scene's delay is 0.
    host->RunSeconds(2.0f);
    EXPECT_FALSE(layer->bannerViewSmall()->IsVisible());
    EXPECT_TRUE(layer->bannerViewRec()->IsVisible());
    auto shown = service().ShownAds();
    ASSERT_EQ(shown.size(), shownBefore + 1);
    EXPECT_EQ(shown.back().format, ads::AdFormat::Interstitial);

    // Walking into the hub brings the small banner back.
    Marrowind::PlayerShifting::OnPlayerInFreePlay.Invoke();
    // Checked without stepping a frame: the banners are swapped inside the event call.
    EXPECT_TRUE(layer->bannerViewSmall()->IsVisible());
    EXPECT_FALSE(layer->bannerViewRec()->IsVisible());
}

}  // namespace
