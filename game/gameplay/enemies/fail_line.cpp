/*
 * Turns a walking enemy's contact into its removal, then into a failure if the run is still on.
 */
#include "game/gameplay/enemies/fail_line.hpp"

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/enemies/walking_enemy.hpp"

bool RaiseLevelFail() {
    if (GameManagers::gameState != GameState::Gameplay) return false;
    GameManagers::changeGameState.Invoke(GameState::Fail);
    return true;
}

void Fail::OnTriggerEnter(platform::Collider* other) {
    AI* enemy = AI::On(other);
    if (!enemy || enemy->IsDestroyed()) return;  // killed earlier in this step: nothing reached the line
    // Removed first: if this kill wins the level, RaiseLevelFail finds the run over.
    enemy->DestroyBy(AI::Killer::FailLine);
    RaiseLevelFail();
}
