// The play feed: encounter lines come from the game's events as they are raised, and a piece the
// runner leaves behind untouched is named once its far edge is behind, never after it was met.
#include "play_feed.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/track/gate.hpp"
#include "game/gameplay/track/pickups.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/scene.hpp"
#include "platform/services/phone.hpp"

using namespace platform;

namespace {

class PlayFeedTest : public ::testing::Test {
protected:
    Host host;
    LogCapture quiet;  // the bare run controller says it has no steering
    std::vector<std::string> lines;
    PlayFeed feed{[this](const std::string& l) { lines.push_back(l); }};
    Ref<Transform> runner;
    Ref<Marrowind::CuttFail> zone;
    Ref<Marrowind::Gate> gate;

    // A runner carrying the player at the origin, a 4 m deep fall-off zone centred on it and a
    // gate ahead.
    void SetUp() override {
        SceneManager::Register("Track", 0, [this] {
            GameObject::Create("GameManagers")->AddComponent<GameManagers>();
            GameObject* r = GameObject::Create("Runner");
            runner = r->transform();
            auto* controller = GameObject::Create("Player", r->transform())->AddComponent<SpiderController>();
            GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>()->spiderController = controller;
            GameObject* z = GameObject::Create("FallOff");
            z->AddComponent<BoxCollider>()->size = {1.5f, 1, 4};
            zone = z->AddComponent<Marrowind::CuttFail>();
            GameObject* g = GameObject::Create("Gate");
            g->transform()->SetPosition({0, 0, 10});
            gate = g->AddComponent<Marrowind::Gate>();
            gate->_Count = 3;
        });
        feed.Attach(host.world());
        SceneManager::LoadScene("Track");
        host.RunFrames(2);
    }
    void TearDown() override { Phone::Reset(); }

    void RunnerAt(float z) {
        runner->SetPosition({0, 0, z});
        host.Step();
        feed.AfterFrame();
    }
    int Count(const std::string& text) const { return static_cast<int>(std::count(lines.begin(), lines.end(), text)); }
};

TEST_F(PlayFeedTest, ALongZoneIsPassedOnlyOnceItsFarEdgeIsBehind) {
    ASSERT_EQ(lines.front(), "scene Track loaded (level 1)");
    RunnerAt(3.0f);  // its centre 3 m behind, its far edge 1 m
    EXPECT_EQ(Count("fall-off zone passed clear"), 0);
    RunnerAt(3.6f);
    EXPECT_EQ(Count("fall-off zone passed clear"), 1);
    RunnerAt(8.0f);
    EXPECT_EQ(Count("fall-off zone passed clear"), 1) << "named once";
}

TEST_F(PlayFeedTest, EncountersAreNamedWhenRaisedAndAMetPieceIsNeverPassed) {
    Marrowind::CuttFail::OnThrownOff.Invoke(zone.get());
    Marrowind::Gate::OnGatePassed.Invoke(gate.get());
    EXPECT_EQ(Count("fall-off zone: thrown off the track"), 1);
    EXPECT_EQ(Count("gate +3 passed: creature level 0"), 1);
    EXPECT_TRUE(feed.Met(zone.get()));
    EXPECT_TRUE(feed.Met(gate.get()));
    RunnerAt(20.0f);
    EXPECT_EQ(Count("fall-off zone passed clear"), 0);

    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    EXPECT_EQ(feed.state(), GameState::Gameplay);
    EXPECT_EQ(lines.back(), "state Gameplay (level 1)");
}

TEST_F(PlayFeedTest, AReloadListensAnewOnceAndStartsFromTheScenesState) {
    GameManagers::changeGameState.Invoke(GameState::Fail);
    SceneManager::LoadScene("Track");
    host.RunFrames(2);
    EXPECT_EQ(feed.sceneLoads(), 2);
    EXPECT_EQ(feed.state(), GameState::Home);
    EXPECT_EQ(Count("state Home (level 1)"), 2) << "each scene names the state it starts in";
    Marrowind::CuttFail::OnThrownOff.Invoke(zone.get());
    EXPECT_EQ(Count("fall-off zone: thrown off the track"), 1) << "heard once per raise, not once per load";
}

}  // namespace
