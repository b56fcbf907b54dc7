#include "game/gameplay/level/level_objects_placer.hpp"

#include <string>

#include "platform/log.hpp"

namespace Marrowind {

using platform::Transform;

void LevelObjectsPlacer::Awake() {
    if (!spawnObjects) return;
    SpawnInsectObjects();
    SpawnFrruitObjects();
}

platform::TemplateRef LevelObjectsPlacer::GetObject(SpiderLevel levelType) const {
    return dataHolder ? dataHolder->TemplateFor(levelType) : nullptr;
}

platform::TemplateRef LevelObjectsPlacer::GetFruitObject(CollectableType levelType) const {
    if (!fruitDataHolder || fruitDataHolder->collectAbleDatas.empty()) return nullptr;
    for (const auto& entry : fruitDataHolder->collectAbleDatas)
        if (entry.collectableType == levelType) return entry.collectablePrefeb;
    return fruitDataHolder->collectAbleDatas.front().collectablePrefeb;
}

void LevelObjectsPlacer::SpawnInsectObjects() {
    for (std::size_t i = 0; i < spiderData.size(); ++i) {
        const SpawnSpider& spawn = spiderData[i];
        platform::TemplateRef prefab = GetObject(spawn.levelType);
        Transform* at = spawn.spawnPos.alive();
        if (!prefab || !at) {
            platform::Debug::LogError(gameObject()->name() + ": creature spawn " + std::to_string(i) +
                                      (prefab ? " has no marker" : " has no creature sheet to take a template from"));
            continue;
        }
        SpawnSingleObject(prefab, at->position(), at->rotation(), spiderContainer.alive());
    }
}

void LevelObjectsPlacer::SpawnFrruitObjects() {
    for (std::size_t i = 0; i < collectable.size(); ++i) {
        const SpawnCollectable& spawn = collectable[i];
        platform::TemplateRef prefab = GetFruitObject(spawn.collectableType);
        Transform* at = spawn.spawnPos.alive();
        if (!prefab || !at) {
            platform::Debug::LogError(gameObject()->name() + ": collectable spawn " + std::to_string(i) +
                                      (prefab ? " has no marker" : " has no collectable sheet to take a template from"));
            continue;
        }
        SpawnSingleObject(prefab, at->position(), at->rotation(), spiderContainer.alive());
    }
}

Transform* LevelObjectsPlacer::SpawnSingleObject(platform::TemplateRef prefab, platform::Vector3 position,
                                                 platform::Quaternion rotation, Transform* container) {
    platform::GameObject* made = platform::Instantiate(prefab);
    if (made) {
        made->transform()->SetPosition(position);
        made->transform()->SetRotation(rotation);
        SetParent(made->transform(), container);
    }
    return transform();
}

void LevelObjectsPlacer::SetParent(Transform* child, Transform* parent) {
    child->SetParent(parent ? parent : transform(), true);
}

}  // namespace Marrowind
