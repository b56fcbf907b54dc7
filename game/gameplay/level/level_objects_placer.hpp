// The spawn list of a level template: creature and pickup markers turned into objects when the
// template is created, plus the marker where the scene's end point stands.
//
// Placement runs once, in `Awake`, so a template built in one batch places its objects after its
// whole tree (markers and sheets included) exists. Every placed object is made without a parent,
// put on its marker's world position and rotation, then hung under `spiderContainer` (or the
// placer itself) keeping that world pose. Creatures come first, then pickups, each in list order.
// A missing sheet, template or marker skips that one spawn with an error line instead of leaving
// a half-built level behind a crash.
#pragma once

#include <memory>
#include <vector>

#include "game/gameplay/level/collectable_data_sheet.hpp"
#include "game/gameplay/player/insect_data_sheet.hpp"
#include "platform/resources.hpp"
#include "platform/scene_object.hpp"

namespace Marrowind {

class LevelObjectsPlacer : public platform::Component {
public:
    struct SpawnSpider {
        SpiderLevel levelType = SpiderLevel1;
        platform::Ref<platform::Transform> spawnPos;
    };
    struct SpawnCollectable {
        CollectableType collectableType = CollectableType::Grapes;
        platform::Ref<platform::Transform> spawnPos;
    };

    bool spawnObjects = true;
    std::shared_ptr<const InsectDataSheet> dataHolder;
    std::shared_ptr<const CollectableDataSheet> fruitDataHolder;
    platform::Ref<platform::Transform> spiderContainer;
    std::vector<SpawnSpider> spiderData;
    std::vector<SpawnCollectable> collectable;
    platform::Ref<platform::Transform> endPointLocation;
    platform::Ref<platform::Transform> freePlayLinkPoint;

    void Awake() override;

    void SpawnInsectObjects();
    void SpawnFrruitObjects();
    // The sheet's template for that level, else its first entry's; null only for an empty sheet.
    platform::TemplateRef GetObject(SpiderLevel levelType) const;
    platform::TemplateRef GetFruitObject(CollectableType levelType) const;
    platform::Transform* SpawnSingleObject(platform::TemplateRef prefab, platform::Vector3 position,
                                           platform::Quaternion rotation, platform::Transform* container);
    void SetParent(platform::Transform* child, platform::Transform* parent);
};

// A data-only marker some templates carry; nothing reads it.
class PickUpSpowner : public platform::Component {
public:
    platform::TemplateRef pickupPrefeb = nullptr;
    int TotalSpwaner = 0;
};

}  // namespace Marrowind
