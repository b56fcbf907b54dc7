/*
 * Builds a level's object tree from its design and registers one factory per catalog slot.
 * RegisterLevelTemplates reads the catalog first; a slot with a design gets a factory that calls
 * BuildLevelTemplate, a refused slot gets one that logs and returns null. No level is built at
 * registration: each factory holds what it needs until its path is asked for.
 */
#include "content/levels/level_templates.hpp"

#include "game/gameplay/level/level_objects_placer.hpp"
#include "platform/log.hpp"
#include "platform/spline_follower.hpp"

namespace content {

using platform::GameObject;
using platform::Transform;

namespace {
// Resolve turns the place into a position and rotation, which are set as local values; the
// markers' parent is left at its default pose, so they read in the template root's space, like the
// track's points.
Transform* Marker(const Marrowind::LevelDesign& design, const Marrowind::LevelPlace& place, const std::string& name,
                  Transform* parent) {
    platform::Vector3 position;
    platform::Quaternion rotation;
    design.Resolve(place, position, rotation);
    Transform* t = GameObject::Create(name, parent)->transform();
    t->SetLocalPosition(position);
    t->SetLocalRotation(rotation);
    return t;
}
}  // namespace

GameObject* BuildLevelTemplate(const Marrowind::LevelDesign& design, const LevelSheets& sheets) {
    // Without a dot rfind gives npos and substr keeps the whole name; level_01.json becomes
    // level_01.
    const std::string name = design.source.substr(0, design.source.rfind('.'));
    GameObject* root = GameObject::Create(name);
    GameObject* track = GameObject::Create("Track", root->transform());
    track->AddComponent<platform::SplineComputer>(design.trackPoints, platform::SplineComputer::Space::Local,
                                                   design.trackShape);
    Transform* markers = GameObject::Create("Markers", root->transform())->transform();
    Transform* spawned = GameObject::Create("Spawned", root->transform())->transform();

    auto* placer = root->AddComponent<Marrowind::LevelObjectsPlacer>();
    placer->spawnObjects = design.spawnObjects;
    placer->dataHolder = sheets.creatures;
    placer->fruitDataHolder = sheets.collectables;
    placer->spiderContainer = spawned;
    for (std::size_t i = 0; i < design.creatures.size(); ++i) {
        const auto& c = design.creatures[i];
        placer->spiderData.push_back(
            {static_cast<SpiderLevel>(c.levelIndex), Marker(design, c.place, "Creature_" + std::to_string(i), markers)});
    }
    for (std::size_t i = 0; i < design.collectables.size(); ++i) {
        const auto& c = design.collectables[i];
        placer->collectable.push_back({c.type, Marker(design, c.place, "Collectable_" + std::to_string(i), markers)});
    }
    // A design without an end point leaves endPointLocation as the placer had it.
    if (design.endPoint) placer->endPointLocation = Marker(design, *design.endPoint, "EndPoint", markers);
    return root;
}

LevelCatalog RegisterLevelTemplates(const std::string& levelsDir, const LevelSheets& sheets) {
    LevelCatalog catalog = ReadLevelCatalog(levelsDir);
    for (std::size_t i = 0; i < catalog.levels.size(); ++i) {
        const auto& slot = catalog.levels[i];
        const std::string path = catalog.TemplatePath(static_cast<int>(i));
        if (!slot.design) {
            // Loading this index later repeats why it is missing instead of building half a level.
            std::string error = slot.error;
            platform::Templates::Register(path, [error]() -> GameObject* {
                platform::Debug::LogError("Level template refused: " + error);
                return nullptr;
            });
            continue;
        }
        // The factory shares one const copy of the design and holds its own copy of the sheets'
        // pointers, so it stays valid after the catalog is gone.
        auto design = std::make_shared<const Marrowind::LevelDesign>(*slot.design);
        platform::Templates::Register(path, [design, sheets] { return BuildLevelTemplate(*design, sheets); });
    }
    return catalog;
}

}  // namespace content
