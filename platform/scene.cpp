/*
 * Forwards scene calls to the current world, which holds the scene list and does the loading.
 * Loads by name or index first go through a lookup that logs an unknown scene, and its result,
 * null included, is passed on to the world. Nothing is kept here, so scenes must be registered
 * again for each new world.
 */
#include "platform/scene.hpp"

#include <stdexcept>

#include "platform/log.hpp"

namespace platform {

namespace {
// Throws instead of returning null, so callers can use the result unchecked.
World& world() {
    World* w = World::Current();
    if (!w) throw std::logic_error("no world: scenes need a running host");
    return *w;
}
const SceneInfo* Named(std::string_view name) {
    const SceneInfo* s = world().FindScene(name);
    if (!s)
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it has not been added to the build settings.");
    return s;
}
const SceneInfo* Indexed(int index) {
    const SceneInfo* s = world().FindScene(index);
    if (!s) Debug::LogError("Scene with build index " + std::to_string(index) + " couldn't be loaded: no such scene.");
    return s;
}
}  // namespace

void SceneManager::Register(std::string name, int buildIndex, std::function<void()> build) {
    // The braces fill the scene record in order: name, build index, builder.
    world().RegisterScene({std::move(name), buildIndex, std::move(build)});
}
bool SceneManager::LoadScene(std::string_view name) { return world().LoadScene(Named(name)); }
bool SceneManager::LoadScene(int index) { return world().LoadScene(Indexed(index)); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    return world().LoadSceneAsync(Named(name));
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) { return world().LoadSceneAsync(Indexed(index)); }
Scene SceneManager::GetActiveScene() { return world().activeScene(); }
int SceneManager::sceneCountInBuildSettings() { return world().sceneCountInBuildSettings(); }
Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return world().sceneLoaded; }

}  // namespace platform
