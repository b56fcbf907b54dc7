/*
 * Plays the shooting and race scenes as a player would: a scene is loaded by its index, the
 * buttons are tapped on the screen and frames run until the game state leaves Gameplay. The
 * fixture registers the scenes and notes the name of each one that loads. Saved counters and
 * static state carry over from load to load within a test, and several expectations count on that.
 * Scene objects do not, so they are looked up again after each load.
 */
#include "content/scenes/bonus_scenes.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/scenes/main_level_scene.hpp"
#include "content/scenes/scene_parts.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/progression_system.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/track/boss_fight.hpp"
#include "game/gameplay/variants/shooting.hpp"
#include "platform/host.hpp"
#include "platform/prefs.hpp"
#include "platform/scene.hpp"
#include "platform/ui.hpp"
#include "support/rewarded_scene.hpp"
#include "support/ui_fixture.hpp"

using namespace platform;

namespace {

class BonusScenes : public ::testing::Test {
protected:
    // As the first member the host exists before SetUp registers anything, and it outlives the
    // names and the content declared after it.
    Host host;
    std::vector<std::string> loaded;

    void SetUp() override {
        // The member shares its name with the namespace. Before :: the compiler ignores variables,
        // so content:: still finds the namespace.
        content = content::LoadMainLevelContent(CRITTER_CONTENT_DIR);
        ASSERT_TRUE(content.ok()) << content.errors.front();
        content::RegisterBonusScenes(content.bonus, content.player);
        // An empty scene is enough to see that a way out leads to the main level. The test that
        // needs the real one registers it later.
        SceneManager::Register("MainLevel", 1, [] {});
        SceneManager::sceneLoaded().Subscribe([this](Scene s, LoadSceneMode) { loaded.push_back(s.name); });
    }
    // Runs two frames after asking for the load, so that callers can look up panels and managers
    // at once.
    void Load(int index) {
        SceneManager::LoadScene(index);
        host.Step();
        host.Step();
    }
    // The path starts below a root, so the root's own name is not part of it. Inactive panels are
    // found too, the first root with a match wins, and no match gives null.
    static GameObject* Find(const char* path) {
        for (GameObject* root : World::Current()->RootObjects())
            if (Transform* t = root->transform()->Find(path)) return t->gameObject();
        return nullptr;
    }
    // A failed assertion leaves only this function, not the calling test. The ten frames give the
    // button time to act, including a scene load it starts.
    void Tap(GameObject* go) {
        ASSERT_NE(go, nullptr);
        testing_support::TapCentre(host, go);
        host.RunFrames(10);
    }
    // The run started from the start panel's play button, as a player starts it.
    void Play() {
        GameObject* play = Find("HomePanel/PlayPanel");
        ASSERT_NE(play, nullptr);
        // The panels are switched by hand, so a run can start without an ad. A scene with no ad
        // panel is accepted.
        play->SetActive(true);
        if (GameObject* ad = Find("HomePanel/AdPanel")) ad->SetActive(false);
        Tap(Find("HomePanel/PlayPanel/PlayButton"));
        ASSERT_EQ(GameManagers::gameState, GameState::Gameplay);
    }

    content::MainLevelContent content;
};

TEST_F(BonusScenes, EachOpensOnItsStartPanelAndTheShootingLevelsWayOutLeadsToTheMainLevel) {
    // Both values are set so that the load has to change them: the watched flag falls from 1 to 0
    // and the bounce level rises from 2 to 3.
    Marrowind::ProgressionSystem::SetIsAdWatchAlready(1);
    SceneHandler::SetBounceLevel(2);
    Load(content::kShootingSceneIndex);
    EXPECT_EQ(Marrowind::ProgressionSystem::IsAdWatchAlready(), 0);
    EXPECT_EQ(SceneHandler::BounceLevel(), 3) << "a shooting load counts towards the race";
    ASSERT_NE(Find("HomePanel/AdPanel"), nullptr);
    EXPECT_TRUE(Find("HomePanel/AdPanel")->activeSelf());
    EXPECT_FALSE(Find("HomePanel/PlayPanel")->activeSelf());
    EXPECT_EQ(GameManagers::gameState, GameState::Home);
    Tap(Find("HomePanel/AdPanel/NoThanksButton"));
    EXPECT_EQ(loaded.back(), "MainLevel");

    Load(content::kRaceSceneIndex);
    EXPECT_EQ(loaded.back(), content::kRaceSceneName);
    EXPECT_TRUE(Find("HomePanel/PlayPanel")->activeSelf());
    EXPECT_FALSE(Find("HomePanel/AdPanel")->activeSelf());
    EXPECT_EQ(SceneHandler::BounceLevel(), 3) << "a race load does not count";
}

// The gun fires at the boss on its own, and the boss falls before it reaches the runner; each load
// hands out the next gun and the next level of the shooting table.
TEST_F(BonusScenes, TheShootingLevelsGunBringsTheBossDown) {
    // Declared outside the loop, so it adds up over both loads.
    int defeated = 0;
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        Load(content::kShootingSceneIndex);
        FiringSystem* gun = RefrenceManager::Instance()->firingSystem.get();
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->CurrentGunIndex, load);
        // The count runs one ahead of the index: the first load gives gun 0 and a count of 1.
        EXPECT_EQ(FiringSystem::WeaponCount(), load + 1);
        // The gun is the subscription's owner, and it goes with its scene. If the first load's
        // handler still answered in the second, the total there would be 3 and not 2.
        FightAi::OnBossDefeated.Subscribe(gun, [&](FightAi*) { ++defeated; });
        Play();
        // At 60 frames a second this allows 40 seconds for the fight.
        ASSERT_TRUE(host.RunUntil([] { return GameManagers::gameState != GameState::Gameplay; }, 60 * 40));
        EXPECT_EQ(GameManagers::gameState, GameState::Complete);
        EXPECT_EQ(defeated, load + 1);
        EXPECT_EQ(PlayerPrefs::GetInt(content::kShootingSceneName), load + 1) << "the shooting table's own counter";
    }
    EXPECT_EQ(PlayerPrefs::GetInt("MainLevel"), 0);
}

// Without damage the boss walks on until it reaches the runner, and the run fails there.
TEST_F(BonusScenes, TheShootingLevelIsLostWhenTheBossReachesTheRunner) {
    Load(content::kShootingSceneIndex);
    FiringSystem* gun = RefrenceManager::Instance()->firingSystem.get();
    ASSERT_NE(gun, nullptr);
    // The gun belongs to the loaded scene, so the damage is set after the load, and before Play so
    // that no shot counts.
    gun->weaponDamage = 0;
    Play();
    ASSERT_TRUE(host.RunUntil([] { return GameManagers::gameState != GameState::Gameplay; }, 60 * 40));
    EXPECT_EQ(GameManagers::gameState, GameState::Fail);
    auto* boss = FindObjectOfType<FightAi>();
    ASSERT_NE(boss, nullptr);
    EXPECT_FALSE(boss->IsDestroyed());
}

// The race runs its rivals to the podium: the third arrival completes it, and the race's steering
// speed stays in the race: the next main level's controller puts its own back.
TEST_F(BonusScenes, TheRaceCompletesAtItsThirdArrival) {
    std::vector<int> places;
    Load(content::kRaceSceneIndex);
    // Subscribed once the scene's end point exists and before the run starts, so no arrival is
    // missed.
    RaceEndPoint::OnRacerSeated.Subscribe(FindObjectOfType<RaceEndPoint>(), [&](Transform*, int place) { places.push_back(place); });
    int over = 0;
    RaceEndPoint::OnRaceOver.Subscribe(FindObjectOfType<RaceEndPoint>(), [&] { ++over; });
    Play();
    ASSERT_TRUE(host.RunUntil([] { return GameManagers::gameState != GameState::Gameplay; }, 60 * 40));
    EXPECT_EQ(GameManagers::gameState, GameState::Complete);
    // More racers may be seated by the time the loop stops, so the size is a lower bound and just
    // the first three places are compared.
    ASSERT_GE(places.size(), 3u);
    EXPECT_EQ((std::vector<int>{places[0], places[1], places[2]}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(RacerManager::RacerProgress(), 1);
}

// The race writes its own steering speed on the steering strategy every scene shares; the next
// main level's run controller puts the main level's own back, so the player steers as before.
TEST_F(BonusScenes, AfterTheRaceTheMainLevelSteersAtItsOwnSpeed) {
    // Replaces the empty main level of SetUp, which has no run controller to restore the speed.
    content::RegisterMainLevelScene(content);
    Load(content::kRaceSceneIndex);
    SpiderController* racer = RefrenceManager::Instance()->spiderController.get();
    ASSERT_NE(racer, nullptr);
    // A copy of the handle, kept to compare with the one found after the race scene and its
    // controller are gone.
    const auto steering = racer->spiderBehaviours.at(0);
    EXPECT_FLOAT_EQ(steering->moveSpeed, RaceEndPoint::kRaceSteeringSpeed);
    Load(content::kMainLevelSceneIndex);
    SpiderController* runner = RefrenceManager::Instance()->spiderController.get();
    ASSERT_NE(runner, nullptr);
    // Without this check the speed below could be read from an old strategy that the new runner
    // does not use.
    ASSERT_EQ(runner->spiderBehaviours.at(0), steering) << "one strategy for every scene";
    EXPECT_FLOAT_EQ(steering->moveSpeed, content::scene_parts::kSteeringSpeed);
}

class BonusSceneAd : public testing_support::RewardedScene<BonusScenes> {
protected:
    void SetUp() override {
        RewardedScene::SetUp();
        // The ad has to be ready before the button is tapped, or the test would say nothing about
        // the answer to it.
        ASSERT_TRUE(WaitForRewardedAd());
    }
};

TEST_P(BonusSceneAd, TheAdPanelsRewardShowsThePlayPanel) {
    Load(content::kShootingSceneIndex);
    Tap(Find("HomePanel/AdPanel/WatchAdButton"));
    // Time for the ad to open, be answered and report back. Whatever the answer, exactly one of
    // the two panels is then showing and the scene stays the same.
    host.RunSeconds(2);
    EXPECT_EQ(Find("HomePanel/PlayPanel")->activeSelf(), Granted());
    EXPECT_EQ(Find("HomePanel/AdPanel")->activeSelf(), !Granted());
    EXPECT_EQ(loaded.back(), content::kShootingSceneName);
}

// Runs the test twice, once with the reward earned and once with the ad closed early.
INSTANTIATE_TEST_SUITE_P(Answers, BonusSceneAd,
                         ::testing::Values(ads::FullScreenAnswer::EarnRewardAndClose, ads::FullScreenAnswer::CloseEarly));

}  // namespace
