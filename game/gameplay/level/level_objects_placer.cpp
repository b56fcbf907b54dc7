/*
 * Turns the spawn lists of a level template into placed objects. Both lists go through
 * `SpawnEach`, which is given a lookup from entry to template; `SpawnSingleObject` then builds
 * that template at the marker's pose and hangs it in the tree. Entries are independent, so one
 * that fails leaves the rest to be placed.
 */
#include "game/gameplay/level/level_objects_placer.hpp"

#include <string>

#include "platform/log.hpp"

namespace Marrowind {

using platform::Transform;

namespace {

// Places each spawn of `list` from the template `find` gives for it; `kind` names the spawn and
// its sheet in the error line of one that cannot be placed.
template <class Spawn, class Find>
void SpawnEach(LevelObjectsPlacer& placer, const std::vector<Spawn>& list, Find find, const std::string& kind) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Spawn& spawn = list[i];
        platform::TemplateRef prefab = find(spawn);
        Transform* at = spawn.spawnPos.alive();
        if (!prefab || !at) {
            // When both template and marker are missing, the message speaks of the template only.
            const std::string why = prefab ? " has no marker" : " has no " + kind + " sheet to take a template from";
            platform::Debug::LogError(placer.gameObject()->name() + ": " + kind + " spawn " + std::to_string(i) + why);
            continue;
        }
        placer.SpawnSingleObject(prefab, at->position(), at->rotation(), placer.spiderContainer.alive());
    }
}

}  // namespace

void LevelObjectsPlacer::Awake() {
    if (!spawnObjects) return;
    SpawnInsectObjects();
    SpawnFrruitObjects();
}

platform::TemplateRef LevelObjectsPlacer::GetObject(SpiderLevel levelType) const {
    // Without a sheet the null result makes `SpawnEach` log the entry and skip it.
    return dataHolder ? dataHolder->TemplateFor(levelType) : nullptr;
}

platform::TemplateRef LevelObjectsPlacer::GetFruitObject(CollectableType levelType) const {
    if (!fruitDataHolder || fruitDataHolder->collectAbleDatas.empty()) return nullptr;
    for (const auto& entry : fruitDataHolder->collectAbleDatas)
        if (entry.collectableType == levelType) return entry.collectablePrefeb;
    // The first match wins above, so a duplicate type further down is not used. A type without an
    // entry gets the front one, which exists because an empty list has already returned.
    return fruitDataHolder->collectAbleDatas.front().collectablePrefeb;
}

void LevelObjectsPlacer::SpawnInsectObjects() {
    SpawnEach(*this, spiderData, [this](const SpawnSpider& s) { return GetObject(s.levelType); }, "creature");
}

void LevelObjectsPlacer::SpawnFrruitObjects() {
    SpawnEach(*this, collectable, [this](const SpawnCollectable& s) { return GetFruitObject(s.collectableType); },
              "collectable");
}

Transform* LevelObjectsPlacer::SpawnSingleObject(platform::TemplateRef prefab, platform::Vector3 position,
                                                 platform::Quaternion rotation, Transform* container) {
    platform::GameObject* made = platform::Instantiate(prefab);
    if (made) {
        made->transform()->SetPosition(position);
        made->transform()->SetRotation(rotation);
        SetParent(made->transform(), container);
    }
    // This is the placer's own transform, not the new object's, and it is returned even when
    // nothing was built.
    return transform();
}

void LevelObjectsPlacer::SetParent(Transform* child, Transform* parent) {
    // True keeps the world pose: an object at z 20 put under an unrotated, unscaled parent at z 5
    // gets local z 15 and stays at 20.
    child->SetParent(parent ? parent : transform(), true);
}

}  // namespace Marrowind
