/*
 * Builds a level root with markers and checks what LevelObjectsPlacer puts on them. Creatures and
 * Fruit make data sheets whose templates are named after their kind, so the names of the placed
 * children tell which sheet entry was chosen. Build fills in the placer's lists and sheets inside
 * one BuildScope; by the time it returns the objects have been placed, which is why the tests
 * check without running a frame. The last test also calls one spawning method directly to repeat a
 * pass.
 */
#include "game/gameplay/level/level_objects_placer.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "support/expect_near.hpp"

namespace {

using Marrowind::CollectableDataSheet;
using Marrowind::CollectableType;
using Marrowind::LevelObjectsPlacer;
using namespace platform;

// Sheets of named templates: creatures "Insect_<level>" for the levels given, pickups by kind.
std::shared_ptr<InsectDataSheet> Creatures(std::initializer_list<int> levels) {
    auto sheet = std::make_shared<InsectDataSheet>();
    for (int level : levels) {
        std::string name = "Insect_" + std::to_string(level);
        // The cast ties a number to the enum, whose values run one below their names: SpiderLevel3
        // has the value 2 and is matched by "Insect_2".
        sheet->spiderDataSheets.push_back(
            {Templates::Register("PlacerTest/" + name, [name] { return GameObject::Create(name); }),
             static_cast<SpiderLevel>(level)});
    }
    return sheet;
}
std::shared_ptr<CollectableDataSheet> Fruit(std::initializer_list<CollectableType> types) {
    auto sheet = std::make_shared<CollectableDataSheet>();
    // List order matters here, because the first entry stands in for kinds the sheet lacks.
    for (CollectableType type : types) {
        std::string name(Marrowind::CollectableTypeName(type));
        sheet->collectAbleDatas.push_back(
            {Templates::Register("PlacerTest/" + name, [name] { return GameObject::Create(name); }), type});
    }
    return sheet;
}

// Plain pointers into the scene of the current Host, so they are good only while that Host lives.
struct PlacerLevel {
    LevelObjectsPlacer* placer = nullptr;
    Transform* container = nullptr;
    std::vector<Transform*> markers;
};

// A level root with markers at x = 10 * i, each turned i * 30 degrees, built in one batch.
PlacerLevel Build(std::vector<SpiderLevel> creatures, std::vector<CollectableType> pickups, bool spawn = true,
               bool withContainer = true, std::shared_ptr<const InsectDataSheet> sheet = nullptr) {
    PlacerLevel t;
    // Keeps the batch open until Build returns. The placer is added early, but its lists, sheets
    // and markers are filled in afterwards and must be complete before it spawns.
    BuildScope build;
    GameObject* root = GameObject::Create("Level");
    // Moves the root off the origin, so marker i stands at world (10 * i, 0, 100). Mixing up local
    // and world positions would then show as an error of 100 in z.
    root->transform()->SetPosition({0, 0, 100});
    t.placer = root->AddComponent<LevelObjectsPlacer>();
    t.placer->spawnObjects = spawn;
    // Only a null sheet gets the default with levels 0, 2 and 5; an empty sheet is passed on as it
    // is, which the error test relies on.
    t.placer->dataHolder = sheet ? sheet : Creatures({0, 2, 5});
    t.placer->fruitDataHolder = Fruit({CollectableType::Grapes, CollectableType::Orange});
    if (withContainer) {
        t.container = GameObject::Create("Spawned", root->transform())->transform();
        t.placer->spiderContainer = t.container;
    }
    auto marker = [&](int i) {
        Transform* m = GameObject::Create("Marker" + std::to_string(i), root->transform())->transform();
        m->SetLocalPosition({10.0f * static_cast<float>(i), 0, 0});
        m->SetLocalRotation(Quaternion::Euler(0, 30.0f * static_cast<float>(i), 0));
        t.markers.push_back(m);
        return m;
    };
    // One index runs through both lists, so three creatures and one pickup take markers 0 to 2 and
    // 3, and the end point gets marker 4. The tests count on this order when they index markers.
    int i = 0;
    for (SpiderLevel level : creatures) t.placer->spiderData.push_back({level, marker(i++)});
    for (CollectableType type : pickups) t.placer->collectable.push_back({type, marker(i++)});
    t.placer->endPointLocation = marker(i);
    return t;
}

std::vector<std::string> ChildNames(Transform* parent) {
    std::vector<std::string> names;
    // Names come out in child order, which is the order of placement, so comparing the list checks
    // order as well as content.
    for (Transform* c : parent->children()) names.push_back(c->gameObject()->name());
    return names;
}

TEST(LevelObjectsPlacer, PlacesCreaturesThenPickupsInListOrderOnTheirMarkers) {
    Host host;
    PlacerLevel t = Build({SpiderLevel3, SpiderLevel3, SpiderLevel3}, {CollectableType::Orange});
    EXPECT_EQ(ChildNames(t.container), (std::vector<std::string>{"Insect_2", "Insect_2", "Insect_2", "Orange"}));
    for (std::size_t i = 0; i < 4; ++i) {
        Transform* placed = t.container->GetChild(static_cast<int>(i));
        testing_support::ExpectNear(placed->position(), t.markers[i]->position());
        // Each marker is turned by a different angle, 0 to 90 degrees here, so an object with its
        // neighbour's rotation would fail.
        testing_support::ExpectNear(placed->forward(), t.markers[i]->forward());
    }
}

TEST(LevelObjectsPlacer, KindsMissingFromTheSheetTakeItsFirstEntry) {
    Host host;
    PlacerLevel t = Build({SpiderLevel9, SpiderLevel6}, {CollectableType::Skull});
    // Level 9 has the value 8, which is not in {0, 2, 5}, and falls back to Insect_0. Level 6 has
    // the value 5 and is found. Skull is not among the fruit, so the first pickup, Grapes, is
    // used.
    EXPECT_EQ(ChildNames(t.container), (std::vector<std::string>{"Insect_0", "Insect_5", "Grapes"}));
}

TEST(LevelObjectsPlacer, WithoutAContainerThePlacedObjectsHangUnderThePlacer) {
    Host host;
    PlacerLevel t = Build({SpiderLevel1}, {CollectableType::Orange}, true, /*withContainer=*/false);
    Transform* root = t.placer->transform();
    EXPECT_EQ(root->Find("Insect_0")->parent(), root);
    EXPECT_EQ(root->Find("Orange")->parent(), root);
    // Marker 0 went to the creature, so the pickup's marker is number 1.
    testing_support::ExpectNear(root->Find("Orange")->position(), t.markers[1]->position());
}

TEST(LevelObjectsPlacer, SwitchedOffItPlacesNothingButKeepsItsEndMarker) {
    Host host;
    PlacerLevel t = Build({SpiderLevel1, SpiderLevel2}, {CollectableType::Orange}, /*spawn=*/false);
    EXPECT_EQ(t.container->childCount(), 0);
    EXPECT_NE(t.placer->endPointLocation.get(), nullptr);
}

TEST(LevelObjectsPlacer, AnEmptySheetOrAGoneMarkerSkipsThatSpawnWithAnError) {
    Host host;
    LogCapture log;
    // The creature sheet is empty but not null, so there is no first entry to fall back on. The
    // pickup is still placed, which shows that one failed spawn does not stop the rest.
    PlacerLevel t = Build({SpiderLevel1}, {CollectableType::Orange}, true, true, std::make_shared<InsectDataSheet>());
    EXPECT_EQ(ChildNames(t.container), std::vector<std::string>{"Orange"});
    EXPECT_TRUE(log.contains(LogLevel::Error, "creature spawn 0"));

    t.placer->collectable[0].spawnPos.reset();
    // Repeats only the pickup pass, now with its marker cleared. The count of 1 is the Orange from
    // the first pass; nothing was added to it.
    t.placer->SpawnFrruitObjects();
    EXPECT_TRUE(log.contains(LogLevel::Error, "collectable spawn 0 has no marker"));
    EXPECT_EQ(t.container->childCount(), 1);
}

}  // namespace
