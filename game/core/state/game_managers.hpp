// The scene's game-state machine.
//
// One `GameManagers` lives in each gameplay scene. Every state change goes through the static
// `changeGameState` dispatcher, whose only handler is the live machine; the machine stores the
// state and raises the one event that belongs to it, at once and in subscription order, with no
// rule on which state may follow which. When the machine goes with its scene, the dispatcher and
// the six events are emptied so the next scene starts clean; `gameState` and the reward hook are
// process-wide and stay. Subscribers bind themselves as owners, so one destroyed before the
// clearing is skipped, and a throwing handler is logged without stopping the rest.
#pragma once

#include <cstdint>
#include <string>

#include "platform/event.hpp"
#include "platform/scene_object.hpp"

enum class GameState : std::int32_t {
    Home = 0,
    Gameplay = 1,
    Complete = 2,
    Fail = 3,
    FreePlay = 4,
    Revive = 5,
};

class GameManagers : public platform::Component {
public:
    static inline GameState gameState = GameState::Home;
    static inline platform::Event<GameState> changeGameState;

    static inline platform::Event<> onHome;
    static inline platform::Event<> onGameplay;
    static inline platform::Event<> onLevelComplete;
    static inline platform::Event<> onLevelFail;
    static inline platform::Event<> onFreePlay;
    static inline platform::Event<> OnRevive;

    // Shared by the revive and the ad-paid upgrades; never cleared by the machine.
    static inline platform::Event<> OnRewardGranted;

    // The handler behind `changeGameState`; other components invoke the dispatcher instead.
    void ChangeGameState(GameState state);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
