/*
 * Checks where a claimed win leads: into the hub, to the race or to the shooting level. Each
 * main-level load raises a stored counter, and a claim picks the race once the counter reaches the
 * offset, unless a finished skin has asked for the shooting level first. A bonus load sets a flag
 * on the shifter that holds back the hub walk, and a load already under way blocks further
 * requests. Separate tests cover the address check for the privacy page, the bonus scene's start
 * panel and labels that turn with the camera.
 */
#include "game/gameplay/level/scene_handler.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/complete_panel.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/level/progression_system.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "platform/application.hpp"
#include "platform/camera.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"

namespace {

using namespace platform;
using Marrowind::PlayerShifting;
using Marrowind::ProgressionSystem;

// A main level with just its routing (state machine, panel flag, switcher, shifter, claim and
// complete panel), and the two bonus scenes as bare stand-ins.
class Routing : public ::testing::Test {
protected:
    Host host;
    // Read while the main scene is being built, so a test must change this or the offset before it
    // loads.
    bool mainLevel = true;
    int raceOffset = 3;
    std::vector<std::string> loaded;
    Ref<GameObject> completePanel;
    int hubEntries = 0;

    void SetUp() override {
        SceneManager::Register("MainLevel", 1, [this] { BuildMain(); });
        SceneManager::Register("ShootingLevel", 2, [] { GameObject::Create("Shooting"); });
        SceneManager::Register("RaceLevel", 3, [] { GameObject::Create("Race"); });
        // Records scene names in load order, so tests can check both which scene came last and how
        // often each one loaded.
        SceneManager::sceneLoaded().Subscribe([this](Scene s, LoadSceneMode) { loaded.push_back(s.name); });
    }

    void BuildMain() {
        GameObject::Create("GameManagers")->AddComponent<GameManagers>();
        auto* ui = GameObject::Create("UIHandler")->AddComponent<Marrowind::UIHandler>();
        ui->isMainLevel = mainLevel;
        auto* scenes = GameObject::Create("SceneHandler")->AddComponent<SceneHandler>();
        scenes->raceLevelOffSet = raceOffset;
        auto* shifting = GameObject::Create("PlayerShifting")->AddComponent<PlayerShifting>();
        // Subscribed again with each build, because each main scene has a shifter of its own.
        PlayerShifting::OnPlayerInFreePlay.Subscribe(shifting, [this] { ++hubEntries; });
        GameObject* panel = GameObject::Create("CompletePanel");
        auto* handle = panel->AddComponent<Marrowind::CompletePanel>();
        handle->completePanel = panel;
        completePanel = panel;
        auto* claim = GameObject::Create("ClaimHandler")->AddComponent<ClaimHandler>();
        claim->playerShifting = shifting;
        claim->completePanel = handle;
        auto* refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
        refs->uiManager = ui;
        refs->sceneHandler = scenes;
        refs->playerShifting = shifting;
        refs->claimHandler = claim;
    }

    // Each pass counts as one main-level start and raises the stored counter by one when the scene
    // is a main level. The step lets the new scene start before the next load.
    void LoadMain(int times = 1) {
        for (int i = 0; i < times; ++i) {
            SceneManager::LoadScene(1);
            host.Step();
        }
    }
    // Loads requested by the game code take several frames, so their result is checked after this
    // wait.
    void LetLoadsFinish() { host.RunFrames(10); }
    static SceneHandler* Scenes() { return RefrenceManager::Instance()->sceneHandler.get(); }
    static ClaimHandler* Claim() { return RefrenceManager::Instance()->claimHandler.get(); }
    // These look the component up through the current holder each time, since a pointer kept
    // across a load would belong to the old scene.
    static PlayerShifting* Shifting() { return RefrenceManager::Instance()->playerShifting.get(); }
    int Loads(const std::string& name) const {
        int n = 0;
        for (const auto& s : loaded) n += s == name;
        return n;
    }
};

TEST_F(Routing, TheRaceComesAfterTheOffsetsLoadsAndRestartsTheCounter) {
    // Two loads leave the counter at 2, below the offset of 3, so this claim must not lead to the
    // race.
    LoadMain(2);
    EXPECT_EQ(SceneHandler::BounceLevel(), 2);
    Claim()->OnClaimSuccessFull();  // below the offset: the player walks into the hub
    LetLoadsFinish();
    EXPECT_EQ(Loads("RaceLevel"), 0);
    EXPECT_FALSE(Shifting()->isPlayerInBounceLeve);
    EXPECT_EQ(hubEntries, 1);

    LoadMain();
    // The walk counted for the first claim is cleared, so the next check sees the race claim
    // alone.
    hubEntries = 0;
    EXPECT_EQ(SceneHandler::BounceLevel(), 3);
    Claim()->OnClaimSuccessFull();
    EXPECT_TRUE(Shifting()->isPlayerInBounceLeve);
    // The counter returns to zero when the race is requested, before the race scene has loaded.
    EXPECT_EQ(SceneHandler::BounceLevel(), 0);
    EXPECT_FALSE(completePanel->activeSelf());  // closed even though the scene is about to go
    EXPECT_EQ(hubEntries, 0);
    LetLoadsFinish();
    EXPECT_EQ(loaded.back(), "RaceLevel");

    // The counter starts again from the next main load.
    LoadMain();
    EXPECT_EQ(SceneHandler::BounceLevel(), 1);
}

TEST_F(Routing, ASkinUnlockWinsOverTheRaceAndKeepsTheCounter) {
    LoadMain(3);
    // Raised by hand in place of a skin bar filling up; the claim that follows finds the unlock
    // waiting.
    ProgressionSystem::OnProgressionComplete.Invoke();
    Claim()->OnClaimSuccessFull();
    LetLoadsFinish();
    EXPECT_EQ(loaded.back(), "ShootingLevel");
    EXPECT_EQ(Loads("RaceLevel"), 0);
    // The counter already stands at the offset and is not reset, so the postponed race is still
    // due on a later claim.
    EXPECT_EQ(SceneHandler::BounceLevel(), 3);
    EXPECT_EQ(hubEntries, 0);
}

TEST_F(Routing, AClaimOutsideAMainLevelNeverLoadsABonusScene) {
    mainLevel = false;
    // The stored 7 is above the offset of 3, so it is the main-level flag and not the counter that
    // keeps the race away.
    SceneHandler::SetBounceLevel(7);  // long past the offset
    LoadMain(2);
    EXPECT_EQ(SceneHandler::BounceLevel(), 7);  // only main levels count
    Claim()->OnClaimSuccessFull();
    LetLoadsFinish();
    EXPECT_EQ(Loads("RaceLevel") + Loads("ShootingLevel"), 0);
    EXPECT_EQ(hubEntries, 1);
}

TEST_F(Routing, ASecondRequestDuringALoadIsIgnoredSoTheCounterCountsOnce) {
    LoadMain();
    LogCapture log;
    // A double tap on a button that reloads the level.
    Scenes()->ReloadSceneThroughIndex(1);
    Scenes()->ReloadSceneThroughIndex(1);
    EXPECT_TRUE(Scenes()->IsLoading());
    LetLoadsFinish();
    // One load came from LoadMain and one from the first tap; the second tap adds none. The
    // counter agrees: 1 + 1 = 2.
    EXPECT_EQ(Loads("MainLevel"), 2);
    EXPECT_EQ(SceneHandler::BounceLevel(), 2);
    EXPECT_TRUE(log.contains("already under way"));

    // The race claimed twice (a second hand-over): one race, and no shift meanwhile.
    LoadMain();
    ASSERT_EQ(SceneHandler::BounceLevel(), 3);
    Claim()->OnClaimSuccessFull();
    // The first claim has already set the counter to zero, so this one could pass for an ordinary
    // win and start the hub walk. The load under way has to stop that.
    Claim()->OnClaimSuccessFull();
    EXPECT_EQ(hubEntries, 0);
    LetLoadsFinish();
    EXPECT_EQ(Loads("RaceLevel"), 1);
    EXPECT_EQ(loaded.back(), "RaceLevel");
}

TEST_F(Routing, AnAdRewardDuringALoadStartsNoSecondLoad) {
    LoadMain();
    Scenes()->ReloadSceneThroughIndex(1);
    Claim()->ShootingSuccessMehtod();  // the shooting button's reward lands during the reload
    Claim()->OnClaimSuccessFull();     // and so does a claim's hand-over
    // The flag is set although neither call starts a load of its own: the scene is about to be
    // replaced, so the player must not start walking into the hub.
    EXPECT_TRUE(Shifting()->isPlayerInBounceLeve);
    EXPECT_EQ(hubEntries, 0);
    LetLoadsFinish();
    EXPECT_EQ(Loads("ShootingLevel"), 0);
    EXPECT_EQ(Loads("MainLevel"), 2);
}

TEST_F(Routing, TheShootingAndRaceButtonsNoteTheAdAndLoadOnlyOnTheReward) {
    LoadMain();
    // No ad layer here: the request goes nowhere, and the note is written all the same.
    Claim()->OnRewardShooting();
    EXPECT_EQ(ProgressionSystem::IsAdWatchAlready(), 1);
    // Back to zero, so the next check proves that the race button writes the note itself.
    ProgressionSystem::SetIsAdWatchAlready(0);
    Claim()->OnRewardRace();
    EXPECT_EQ(ProgressionSystem::IsAdWatchAlready(), 1);
    LetLoadsFinish();
    // The one entry is the main level: pressing the buttons has loaded nothing.
    EXPECT_EQ(loaded.size(), 1u);
    // The reward callback is called directly, and this is the step that requests the race.
    Claim()->RaceSuccessMehtod();
    LetLoadsFinish();
    EXPECT_EQ(loaded.back(), "RaceLevel");
}

// An address needs an http or https scheme in either letter case and a host after it. Blanks, line
// breaks and other schemes are refused with an error, and nothing is opened.
TEST(SceneHandlerPrivacy, OnlyAConfiguredWebAddressOpens) {
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/p?x=1", true},
        {"", false},
        {"example.org/privacy", false},
        {"ftp://example.org/privacy", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.org", false},
        {"https://example.org/\n--flag", false},
    };
    for (const auto& c : cases) {
        // A new host and log for each address, so the number of opened pages and the error belong
        // to this case alone.
        Host host;
        LogCapture log;
        auto* scenes = GameObject::Create("SceneHandler")->AddComponent<SceneHandler>();
        scenes->privacyPolicyUrl = c.url;
        scenes->CheckPolicy();
        EXPECT_EQ(Application::openedURLs().size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(log.contains(LogLevel::Error, "Privacy policy: refused"), !c.opens) << c.url;
        ResetApplicationSettings();
    }
}

// --- bonus-scene start panel --------------------------------------------------------------------

TEST(BonusLevelAd, ItClearsTheAdNoteAndOpensOnThePanelItsSettingAsks) {
    // With CanPlay true the ad panel opens first, and with it false the play panel does.
    for (bool canPlay : {true, false}) {
        Host host;
        // Set to 1 beforehand, so the zero read after the build shows that waking the component
        // cleared it.
        ProgressionSystem::SetIsAdWatchAlready(1);
        GameObject* play = nullptr;
        GameObject* ad = nullptr;
        BonusLevelAd* start = nullptr;
        {
            BuildScope scope;  // it wakes with its panels set, as a scene makes it
            play = GameObject::Create("PlayPanel");
            ad = GameObject::Create("AdPanel");
            start = GameObject::Create("BonusLevelAd")->AddComponent<BonusLevelAd>();
            start->playPanel = play;
            start->adPanel = ad;
            start->CanPlay = canPlay;
        }
        EXPECT_EQ(ProgressionSystem::IsAdWatchAlready(), 0);
        EXPECT_EQ(play->activeSelf(), !canPlay);
        EXPECT_EQ(ad->activeSelf(), canPlay);
        // Not a switch back and forth: from either starting panel the result is play shown and ad
        // hidden.
        start->ToggelObject();
        EXPECT_TRUE(play->activeSelf());
        EXPECT_FALSE(ad->activeSelf());
    }
}

// A camera 10 m in front of a label, both 5 m up, looking at it.
struct LabelScene {
    // Declared first because members are initialised in order, and the objects below are created
    // in this host's scene.
    Host host;
    GameObject* camGo = GameObject::Create("Main Camera");
    GameObject* label = GameObject::Create("Name");
    LabelScene() {
        // The label holds no reference to the camera, so the tag is what marks this one as the
        // main camera.
        camGo->tag = "MainCamera";
        camGo->AddComponent<Camera>();
        camGo->transform()->SetPosition({0, 5, -10});
        label->transform()->SetPosition({0, 5, 0});
        label->AddComponent<NameLookAt>();
    }
};

TEST(NameLookAt, ALabelFacesAwayFromTheCameraSoItReadsFromIt) {
    LabelScene scene;
    scene.host.Step();
    const Vector3 forward = scene.label->transform()->forward();
    // From the camera at z -10 to the label at z 0 the direction is +z, and the label's forward
    // must match it.
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
    EXPECT_NEAR(forward.x, 0.0f, 1e-4f);

    // Now the direction is from x 10 to x 0, so forward becomes -x. The camera still looks along
    // +z, which puts the label exactly beside it at depth 0, and that does not count as behind.
    scene.camGo->transform()->SetPosition({10, 5, 0});
    scene.host.Step();
    EXPECT_NEAR(scene.label->transform()->forward().x, -1.0f, 1e-4f);
}

// Behind the camera a label is left as it was; back in front it faces away from the camera
// again, even from the very spot it was last turned from.
TEST(NameLookAt, ALabelBehindTheCameraTurnsOnceItIsInFrontAgain) {
    LabelScene scene;
    scene.host.Step();
    ASSERT_NEAR(scene.label->transform()->forward().z, 1.0f, 1e-4f);

    // The camera looks along +z from z 20, so the label at z 0 has a depth of -20.
    scene.camGo->transform()->SetPosition({3, 5, 20});  // the label is 20 m behind it
    // A rotation that facing the camera would not give: 45 degrees makes forward.x about 0.71,
    // while turning from this camera position would make it about -0.15.
    scene.label->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    scene.host.Step();
    const Vector3 untouched = Quaternion::Euler(0, 45, 0) * Vector3::forward();
    EXPECT_NEAR(scene.label->transform()->forward().x, untouched.x, 1e-4f);

    // The same position as in the first frame. A label that skipped its turn because the camera
    // seemed not to have moved since the last one would keep the 45 degrees here.
    scene.camGo->transform()->SetPosition({0, 5, -10});
    scene.host.Step();
    EXPECT_NEAR(scene.label->transform()->forward().z, 1.0f, 1e-4f);
    EXPECT_NEAR(scene.label->transform()->forward().x, 0.0f, 1e-4f);
}

}  // namespace
