#include "content/scenes/bonus_scenes.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/gameplay/level/progression_system.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "platform/host.hpp"
#include "platform/scene.hpp"
#include "platform/ui.hpp"
#include "support/rewarded_scene.hpp"
#include "support/ui_fixture.hpp"

using namespace platform;

namespace {

class BonusSceneStandIns : public ::testing::Test {
protected:
    Host host;
    std::vector<std::string> loaded;

    void SetUp() override {
        content::RegisterBonusScenes();
        SceneManager::Register("MainLevel", 1, [] {});
        SceneManager::sceneLoaded().Subscribe([this](Scene s, LoadSceneMode) { loaded.push_back(s.name); });
    }
    void Load(int index) {
        SceneManager::LoadScene(index);
        host.Step();
        host.Step();
    }
    static GameObject* Find(const char* path) {
        for (GameObject* root : World::Current()->RootObjects())
            if (Transform* t = root->transform()->Find(path)) return t->gameObject();
        return nullptr;
    }
    void Tap(GameObject* go) {
        ASSERT_NE(go, nullptr);
        testing_support::TapCentre(host, go);
        host.RunFrames(10);
    }
};

TEST_F(BonusSceneStandIns, EachShowsItsStartPanelAndEveryWayOutLeadsToTheMainLevel) {
    Marrowind::ProgressionSystem::SetIsAdWatchAlready(1);
    SceneHandler::SetBounceLevel(2);
    Load(content::kShootingSceneIndex);
    EXPECT_EQ(Marrowind::ProgressionSystem::IsAdWatchAlready(), 0);
    EXPECT_EQ(SceneHandler::BounceLevel(), 2);  // not a main level
    ASSERT_NE(Find("AdPanel"), nullptr);
    EXPECT_TRUE(Find("AdPanel")->activeSelf());
    EXPECT_FALSE(Find("PlayPanel")->activeSelf());
    Tap(Find("AdPanel/NoThanksButton"));
    EXPECT_EQ(loaded.back(), "MainLevel");

    Load(content::kRaceSceneIndex);
    EXPECT_EQ(loaded.back(), content::kRaceSceneName);
    EXPECT_TRUE(Find("PlayPanel")->activeSelf());
    EXPECT_FALSE(Find("AdPanel")->activeSelf());
    Tap(Find("PlayPanel/PlayButton"));
    EXPECT_EQ(loaded.back(), "MainLevel");
}

class BonusSceneAd : public testing_support::RewardedScene<BonusSceneStandIns> {
protected:
    void SetUp() override {
        RewardedScene::SetUp();
        ASSERT_TRUE(WaitForRewardedAd());
    }
};

TEST_P(BonusSceneAd, TheAdPanelsRewardShowsThePlayPanel) {
    Load(content::kShootingSceneIndex);
    Tap(Find("AdPanel/WatchAdButton"));
    host.RunSeconds(2);
    EXPECT_EQ(Find("PlayPanel")->activeSelf(), Granted());
    EXPECT_EQ(Find("AdPanel")->activeSelf(), !Granted());
    EXPECT_EQ(loaded.back(), content::kShootingSceneName);
}

INSTANTIATE_TEST_SUITE_P(Answers, BonusSceneAd,
                         ::testing::Values(ads::FullScreenAnswer::EarnRewardAndClose, ads::FullScreenAnswer::CloseEarly));

}  // namespace
