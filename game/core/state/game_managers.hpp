// The scene's game-state machine.
//
// One `GameManagers` lives in each gameplay scene. Every state change goes through the static
// `changeGameState` dispatcher, whose only handler is the live machine; the machine stores the
// state and raises the one event that belongs to it, at once and in subscription order, with no
// rule on which state may follow which. The dispatcher and the six events belong to the scene:
// the world empties them when the scene goes, before the next scene is built, so the next scene
// starts clean; `gameState` and the reward hook are process-wide and stay until a new host.
// Subscribers bind themselves as owners, so one destroyed before the clearing is skipped, and a
// throwing handler is logged without stopping the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/event.hpp"
#include "platform/scene_object.hpp"
#include "platform/statics.hpp"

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
    static inline const platform::StaticReset gameStateReset{platform::Lifetime::Host, [] { gameState = GameState::Home; }};
    static inline platform::Event<GameState> changeGameState{platform::Lifetime::Scene};

    static inline platform::Event<> onHome{platform::Lifetime::Scene};
    // Every walking enemy of a level listens to these two: room for a level's worth of them.
    static constexpr std::size_t kLevelsWorthOfEnemies = 32;
    static inline platform::Event<> onGameplay{platform::Lifetime::Scene, kLevelsWorthOfEnemies};
    static inline platform::Event<> onLevelComplete{platform::Lifetime::Scene};
    static inline platform::Event<> onLevelFail{platform::Lifetime::Scene, kLevelsWorthOfEnemies};
    static inline platform::Event<> onFreePlay{platform::Lifetime::Scene};
    static inline platform::Event<> OnRevive{platform::Lifetime::Scene};

    // Shared by the revive and the ad-paid upgrades; never cleared by a scene switch.
    static inline platform::Event<> OnRewardGranted{platform::Lifetime::Host};

    // The handler behind `changeGameState`; other components invoke the dispatcher instead.
    void ChangeGameState(GameState state);

    void Awake() override;
    void Start() override;
};
