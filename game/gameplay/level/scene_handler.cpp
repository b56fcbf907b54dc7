#include "game/gameplay/level/scene_handler.hpp"

#include "game/core/services/viberation_manager.hpp"
#include "platform/scene.hpp"

void SceneHandler::ReloadSceneThroughIndex(int index) {
    platform::SceneManager::LoadSceneAsync(index);
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->MediumVibrate();
}
