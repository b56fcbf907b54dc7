// Scene loading by name or build index, as the game calls it.
//
// A load in single mode replaces every object of the current scene (objects kept across loads
// stay). A synchronous load happens at the scene-activation phase of the current frame; an
// asynchronous one reports progress over a few frames, holds at 0.9 while activation is held,
// and activates on a later frame once allowed. An unknown scene is an error in the log.
#pragma once

#include <memory>
#include <string>

#include "platform/world.hpp"

namespace platform {

class SceneManager {
public:
    static void Register(std::string name, int buildIndex, std::function<void()> build);
    static bool LoadScene(std::string_view name);
    static bool LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static Scene GetActiveScene();
    static int sceneCountInBuildSettings();
    static Event<Scene, LoadSceneMode>& sceneLoaded();
};

}  // namespace platform
