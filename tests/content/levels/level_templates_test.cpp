#include "content/levels/level_templates.hpp"

#include <gtest/gtest.h>

#include "content/templates/collectables.hpp"
#include "content/templates/creatures.hpp"
#include "game/gameplay/level/level_objects_placer.hpp"
#include "platform/host.hpp"
#include "platform/spline_follower.hpp"
#include "support/expect_near.hpp"

namespace {

using namespace platform;

TEST(LevelTemplates, ATemplatePlacesEachEntryOfItsFileOnTheTrack) {
    Host host;
    content::RegisterCreatureTemplates();
    content::RegisterCollectableTemplates();
    content::LevelSheets sheets;
    sheets.creatures = InsectDataSheet::Load(std::string(CRITTER_CONTENT_DIR) + "/data/creature_models.json").sheet;
    sheets.collectables =
        Marrowind::CollectableDataSheet::Load(std::string(CRITTER_CONTENT_DIR) + "/data/collectables.json").sheet;
    ASSERT_TRUE(sheets.creatures && sheets.collectables);
    auto read = Marrowind::ReadLevelDesign(nlohmann::json::parse(R"({
        "track": {"points": [[0,0,0], [0,0,40], [10,0,80]]},
        "creatures": [{"level": 3, "at": 0.5, "x": 1.5}, {"level": 1, "position": [0, 0, 5]}],
        "collectables": [{"type": "Fish", "at": 0.2}],
        "endPoint": {"at": 1}
    })"), "level_test.json");
    ASSERT_TRUE(read) << read.error;
    const Marrowind::LevelDesign& design = *read.design;

    Templates::Register("TemplateTest/Level", [&] { return content::BuildLevelTemplate(design, sheets); });
    GameObject* level = Instantiate(Templates::Find("TemplateTest/Level"), {0, 0, 500}, Quaternion::identity());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name(), "level_test");
    auto* spline = level->GetComponentInChildren<SplineComputer>();
    ASSERT_NE(spline, nullptr);
    testing_support::ExpectNear(spline->EvaluatePosition(1.0), {10, 0, 580});

    Transform* spawned = level->transform()->Find("Spawned");
    ASSERT_EQ(spawned->childCount(), 3);
    EXPECT_EQ(spawned->GetChild(0)->gameObject()->name(), "Spider03");
    EXPECT_EQ(spawned->GetChild(1)->gameObject()->name(), "Spider01");
    EXPECT_EQ(spawned->GetChild(2)->gameObject()->name(), "Fish");
    Vector3 p;
    Quaternion q;
    design.Resolve(design.creatures[0].place, p, q);
    testing_support::ExpectNear(spawned->GetChild(0)->position(), p + Vector3(0, 0, 500));
    testing_support::ExpectNear(spawned->GetChild(1)->position(), {0, 0, 505});
    auto* placer = level->GetComponent<Marrowind::LevelObjectsPlacer>();
    testing_support::ExpectNear(placer->endPointLocation->position(), {10, 0, 580});
}

}  // namespace
