#include "game/gameplay/level/claim_handler.hpp"

#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/level/refrence_manager.hpp"

void ClaimHandler::OnClaimSuccessFull() {
    if (Marrowind::CompletePanel* panel = completePanel.alive()) panel->TogglePanel(false);
}

void ClaimHandler::OnClaimSuccessFullInRace() {
    if (SceneHandler* scenes = RefrenceManager::Instance()->sceneHandler.alive()) scenes->ReloadSceneThroughIndex(1);
}
