/*
 * Checks the game's state machine: invoking changeGameState stores the new state and then raises
 * the event that belongs to it, before Invoke returns. The events and the state are static, so
 * they outlive a single machine, and the tests pin down what a scene switch or a new Host clears.
 * The fixture registers two scenes, each with a machine and a listener that writes to g_heard.
 * Most tests step once more and clear that list, so that the Home raised at the start does not mix
 * with what they check.
 */
#include "game/core/state/game_managers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/scene.hpp"
#include "support/scene_switch.hpp"

using namespace platform;

namespace {

// Listeners of both scenes write here, so SetUp has to empty it; entries left by an earlier test
// would break the exact comparisons.
std::vector<std::string> g_heard;

// Listens the way the game's components do: bound to itself, subscribed at creation.
class Listener : public Component {
public:
    std::string tag;
    // The handlers are subscribed before the creator has set tag. That works because they capture
    // this and read tag when the event is raised.
    void Awake() override {
        GameManagers::onHome.Subscribe(this, [this] { g_heard.push_back(tag + ":home"); });
        GameManagers::onGameplay.Subscribe(this, [this] { g_heard.push_back(tag + ":gameplay"); });
        GameManagers::onLevelFail.Subscribe(this, [this] { g_heard.push_back(tag + ":fail"); });
    }
};

class StateMachine : public ::testing::Test {
protected:
    Host host;
    Ref<GameManagers> machine;

    void SetUp() override {
        g_heard.clear();
        for (auto [name, index] : {std::pair{"LevelA", 0}, std::pair{"LevelB", 1}}) {
            // A string of its own for the builder to capture by value, since the builder runs long
            // after this loop iteration has ended.
            std::string tag = name;
            SceneManager::Register(name, index, [this, tag] {
                machine = GameObject::Create("GameManager")->AddComponent<GameManagers>();
                GameObject::Create("listener")->AddComponent<Listener>()->tag = tag;
            });
        }
        SceneManager::LoadScene("LevelA");
        host.Step();
    }
};

TEST_F(StateMachine, FirstFrameRaisesHomeOnceForSubscribersMadeAtCreation) {
    // Three more frames show that Home is raised once at the start and not again in later frames.
    host.RunFrames(3);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"LevelA:home"}));
    EXPECT_EQ(GameManagers::gameState, GameState::Home);
}

TEST_F(StateMachine, EveryChangeRaisesItsEventAgainWithoutGuard) {
    host.Step();
    g_heard.clear();
    GameManagers::changeGameState.Invoke(GameState::Fail);
    // Setting the state it already has raises the event a second time, so subscribers must cope
    // with repeats.
    GameManagers::changeGameState.Invoke(GameState::Fail);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"LevelA:fail", "LevelA:fail"}));
    EXPECT_EQ(GameManagers::gameState, GameState::Fail);

    // A value outside the enumeration is stored and raises nothing.
    GameManagers::changeGameState.Invoke(static_cast<GameState>(9));
    EXPECT_EQ(static_cast<int>(GameManagers::gameState), 9);
    EXPECT_EQ(g_heard.size(), 2u);
}

TEST_F(StateMachine, EachStateRaisesOnlyItsOwnEvent) {
    host.Step();
    std::vector<std::string> raised;
    const std::vector<std::pair<platform::Event<>*, std::string>> events = {
        {&GameManagers::onHome, "home"},         {&GameManagers::onGameplay, "gameplay"},
        {&GameManagers::onLevelComplete, "complete"}, {&GameManagers::onLevelFail, "fail"},
        {&GameManagers::onFreePlay, "freeplay"}, {&GameManagers::OnRevive, "revive"}};
    for (auto& [event, name] : events) event->Subscribe([&raised, n = name] { raised.push_back(n); });
    // The order of the result ties each number to its event: 0 gives home, 1 gameplay, 2 complete,
    // 3 fail, 4 freeplay and 5 revive. An event raised for a second state would show up as an
    // extra entry.
    for (int s = 0; s <= 5; ++s) GameManagers::changeGameState.Invoke(static_cast<GameState>(s));
    EXPECT_EQ(raised, (std::vector<std::string>{"home", "gameplay", "complete", "fail", "freeplay", "revive"}));
}

TEST_F(StateMachine, NestedChangeDispatchesInsideTheOuterOne) {
    host.Step();
    g_heard.clear();
    std::vector<std::string> order;
    GameManagers::OnRevive.Subscribe([&] {
        order.push_back("revive-begin");
        // The inner change runs to its end before this handler goes on, so "gameplay:1" lands
        // between the two revive entries. The 1 also shows that the state is stored before its
        // event is raised.
        GameManagers::changeGameState.Invoke(GameState::Gameplay);
        order.push_back("revive-end");
    });
    GameManagers::onGameplay.Subscribe([&] { order.push_back("gameplay:" + std::to_string(int(GameManagers::gameState))); });
    GameManagers::changeGameState.Invoke(GameState::Revive);
    EXPECT_EQ(order, (std::vector<std::string>{"revive-begin", "gameplay:1", "revive-end"}));
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
    // The listener has no handler for revive, so it hears just the nested change.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"LevelA:gameplay"}));
}

TEST_F(StateMachine, ThrowingOrDestroyedSubscriberNeverStopsTheRest) {
    host.Step();
    g_heard.clear();
    LogCapture capture;
    // Subscribed after LevelA's listener and before "late", so "late" is reached only if the
    // exception is caught inside the dispatch and the loop goes on.
    GameManagers::onGameplay.Subscribe([] { throw std::runtime_error("boom"); });
    auto* late = GameObject::Create("late")->AddComponent<Listener>();
    late->tag = "late";
    auto* gone = GameObject::Create("gone")->AddComponent<Listener>();
    gone->tag = "gone";
    // No frame passes between this and the Invoke, so a destroyed owner has to be skipped at once,
    // not after some later cleanup.
    Destroy(gone->gameObject());
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"LevelA:gameplay", "late:gameplay"}));
    EXPECT_TRUE(capture.contains(LogLevel::Error, "boom"));
}

TEST_F(StateMachine, ASceneSwitchEmptiesTheEventsButKeepsStateAndRewardHook) {
    host.Step();
    int rewards = 0;
    GameManagers::OnRewardGranted.Subscribe([&] { ++rewards; });
    // This handler is bound to no component, so it would not go away with its owner; the switch
    // itself has to empty the event.
    GameManagers::onLevelComplete.Subscribe([] {});
    GameManagers::changeGameState.Invoke(GameState::Complete);
    testing_support::SwitchToEmptyScene(host);
    EXPECT_FALSE(machine.get());
    EXPECT_FALSE(GameManagers::changeGameState.HasSubscribers());
    for (auto* e : {&GameManagers::onHome, &GameManagers::onGameplay, &GameManagers::onLevelComplete,
                    &GameManagers::onLevelFail, &GameManagers::onFreePlay, &GameManagers::OnRevive})
        EXPECT_FALSE(e->HasSubscribers());
    EXPECT_EQ(GameManagers::gameState, GameState::Complete);
    // The reward hook is left out of the emptying: its subscriber from before the switch still
    // runs.
    GameManagers::OnRewardGranted.RaiseIfAny();
    EXPECT_EQ(rewards, 1);
}

TEST(StateMachineHost, ANewHostStartsAtHomeWithEveryEventEmpty) {
    {
        // The inner scope ends this Host before the next one is made, so the values set here would
        // leak into the second Host if nothing reset them.
        Host host;
        GameManagers::gameState = GameState::Fail;
        GameManagers::OnRewardGranted.Subscribe([] {});
        GameManagers::onLevelFail.Subscribe([] {});
    }
    Host host;
    EXPECT_EQ(GameManagers::gameState, GameState::Home);
    EXPECT_FALSE(GameManagers::OnRewardGranted.HasSubscribers());
    EXPECT_FALSE(GameManagers::onLevelFail.HasSubscribers());
}

TEST_F(StateMachine, NextSceneStartsAtHomeAndHearsOnlyItsOwnStates) {
    host.Step();
    GameManagers::changeGameState.Invoke(GameState::Fail);
    g_heard.clear();
    SceneManager::LoadScene("LevelB");
    host.Step();
    EXPECT_EQ(GameManagers::gameState, GameState::Home);
    // One subscriber means the old scene's machine is gone from the event. If it stayed, a change
    // would be dispatched twice.
    EXPECT_EQ(GameManagers::changeGameState.SubscriberCount(), 1u);
    host.Step();
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"LevelB:home", "LevelB:gameplay"}));
}

}  // namespace
