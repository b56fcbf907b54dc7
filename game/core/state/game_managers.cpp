/*
 * Stores each requested state and raises the one event paired with it; Awake hooks this handler to
 * the dispatcher, and Start sends the opening Home through it.
 */
#include "game/core/state/game_managers.hpp"

void GameManagers::ChangeGameState(GameState state) {
    // Stored before the raise, so a handler that reads gameState already sees the new state.
    gameState = state;
    platform::Event<>* raised = nullptr;
    switch (state) {
        case GameState::Home: raised = &onHome; break;
        case GameState::Gameplay: raised = &onGameplay; break;
        case GameState::Complete: raised = &onLevelComplete; break;
        case GameState::Fail: raised = &onLevelFail; break;
        case GameState::FreePlay: raised = &onFreePlay; break;
        case GameState::Revive: raised = &OnRevive; break;
    }
    // A value outside the enumeration stays stored and raises nothing.
    if (raised) raised->RaiseIfAny();
}

void GameManagers::Awake() {
    gameState = GameState::Home;
    changeGameState.Subscribe(this, &GameManagers::ChangeGameState);
}

void GameManagers::Start() { changeGameState.RaiseIfAny(GameState::Home); }
