/*
 * Builds the level a scene plays: the stored counter becomes a table row, and the row becomes
 * objects and render settings. `ActiveLevel` gets the row from `PickLevelIndex`, so `LoadLevelRow`
 * can index the table without a check of its own. The table is shared state: it receives the
 * spline of the built template, while `levelNo` ends up holding the row and not the counter.
 */
#include "game/gameplay/level/level_handler.hpp"

#include "game/core/state/data_base.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/level_objects_placer.hpp"
#include "game/gameplay/level/level_pick.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"

namespace Marrowind {

void LoadLevelRow(std::vector<LevelInfo>& levels, int levelNo, const std::string& resourceLocation,
                  platform::Transform* endPoint, LevelInfo& currentLevel, platform::Ref<platform::GameObject>& loadlevel) {
    // A reference, so the spline found below is stored in the table itself; `levelNo` must already
    // be a valid index.
    LevelInfo& row = levels[static_cast<std::size_t>(levelNo)];
    currentLevel = row;
    if (platform::Transform* track = row.TrackData.alive()) track->gameObject()->SetActive(true);

    const std::string path = resourceLocation + std::to_string(levelNo);
    platform::TemplateRef prefab = platform::Resources::Load(path);
    platform::GameObject* copy = prefab ? platform::Instantiate(prefab) : nullptr;
    // A failed build skips the spline, the follower and the end point, yet the fog and skybox
    // below are still applied.
    if (!copy) {
        platform::Debug::LogError("Level template '" + path + "' could not be built; the level stays empty");
    } else {
        loadlevel = copy;
        row.trcakSpline = copy->GetComponentInChildren<platform::SplineComputer>(true);
        if (platform::Transform* track = row.TrackData.alive()) copy->transform()->SetParent(track);
        if (platform::SplineFollower* follower = row.TrackSplineMove.alive()) follower->SetSpline(row.trcakSpline.alive());
        auto* placer = copy->GetComponent<LevelObjectsPlacer>();
        platform::Transform* marker = placer ? placer->endPointLocation.alive() : nullptr;
        if (marker && endPoint) {
            endPoint->SetPosition(marker->position());
            endPoint->SetRotation(marker->rotation());
        }
    }

    platform::RenderSettings& render = platform::RenderSettings::Current();
    render.fogColor = row.fogColor;
    render.skybox = row.skyboxMaterial;
    render.fogStartDistance = row.fogStartValue;
    render.fogEndDistance = row.fogEndValue;
}

void LevelHandler::Awake() {
    ActiveLevel();
    GameManagers::onLevelComplete.Subscribe(this, &LevelHandler::OnLevelComplete);
}

void LevelHandler::ActiveLevel() {
    levelNo = DataBase::GetLevel(DataBase::GetScene());
    // The test value goes through the same pick, so one outside the table is brought into it too.
    if (isTesting) levelNo = testCount;
    int row = PickLevelIndex(levelNo, static_cast<int>(levels.size()), gameObject()->name());
    // With an empty table `levelNo` keeps the raw counter and no level is built.
    if (row < 0) return;
    // With 10 rows and a counter of 12 this becomes a row from 3 to 8.
    levelNo = row;
    LoadLevelRow(levels, levelNo, resourceLocation, endPointPrefeb.alive(), currentLevel, loadlevel);
}

void LevelHandler::OnLevelComplete() { DataBase::SetLevel(DataBase::GetScene()); }

void LevelHandler::SkipLevel() {
    // The counter moves before the reload, because a loader waking in the new scene reads it at
    // once.
    DataBase::SetLevel(DataBase::GetScene());
    if (SceneHandler* scenes = RefrenceManager::Instance()->sceneHandler.alive()) scenes->ReloadSceneThroughIndex(1);
    else platform::Debug::LogWarning("SkipLevel: no scene switcher in this scene; the skip shows at the next load");
}

}  // namespace Marrowind
