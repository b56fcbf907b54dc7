/*
 * Parses level designs from JSON text, builds them as templates and checks the objects that stand
 * in the world after instantiation. In both tests the host comes first, then the templates and
 * sheets the level draws on, then the design, and last the level's own template. The first test
 * looks at placement when the whole level is shifted; the second follows a wave level through one
 * frame and checks its enemies, colliders, junctions and cage.
 */
#include "content/levels/level_templates.hpp"

#include <gtest/gtest.h>

#include "content/templates/collectables.hpp"
#include "content/templates/creatures.hpp"
#include "content/templates/run_enemies.hpp"
#include "game/gameplay/enemies/spider_enemy.hpp"
#include "game/gameplay/track/junctions.hpp"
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
    // A sheet that could not be loaded stops the test here, before a level is built on it.
    ASSERT_TRUE(sheets.creatures && sheets.collectables);
    // The second creature is placed by a position and the other entries by a fraction of the
    // track, so both ways of placing go through the template.
    auto read = Marrowind::ReadLevelDesign(nlohmann::json::parse(R"({
        "track": {"points": [[0,0,0], [0,0,40], [10,0,80]]},
        "creatures": [{"level": 3, "at": 0.5, "x": 1.5}, {"level": 1, "position": [0, 0, 5]}],
        "collectables": [{"type": "Fish", "at": 0.2}],
        "endPoint": {"at": 1}
    })"), "level_test.json");
    ASSERT_TRUE(read) << read.error;
    // This refers into the read result, which has to stay alive while the design is in use.
    const Marrowind::LevelDesign& design = *read.design;

    // The builder captures the design and the sheets by reference and runs when the template is
    // needed, so both must outlive it.
    Templates::Register("TemplateTest/Level", [&] { return content::BuildLevelTemplate(design, sheets); });
    // The shift of 500 along z tells local from world positions: the track's last point (10, 0,
    // 80) has to come out at (10, 0, 580).
    GameObject* level = Instantiate(Templates::Find("TemplateTest/Level"), {0, 0, 500}, Quaternion::identity());
    ASSERT_NE(level, nullptr);
    // The name is the file name given to the reader without its extension.
    EXPECT_EQ(level->name(), "level_test");
    auto* spline = level->GetComponentInChildren<SplineComputer>();
    ASSERT_NE(spline, nullptr);
    testing_support::ExpectNear(spline->EvaluatePosition(1.0), {10, 0, 580});

    Transform* spawned = level->transform()->Find("Spawned");
    // Creatures come first and collectables after them, each in the order of the file, and the
    // indices below rely on it. A creature's name carries its level in two digits, so level 3 is
    // Spider03.
    ASSERT_EQ(spawned->childCount(), 3);
    EXPECT_EQ(spawned->GetChild(0)->gameObject()->name(), "Spider03");
    EXPECT_EQ(spawned->GetChild(1)->gameObject()->name(), "Spider01");
    EXPECT_EQ(spawned->GetChild(2)->gameObject()->name(), "Fish");
    Vector3 p;
    Quaternion q;
    // Resolve knows nothing of where the level was instantiated, so its result is in the level's
    // own space and the shift is added by hand.
    design.Resolve(design.creatures[0].place, p, q);
    testing_support::ExpectNear(spawned->GetChild(0)->position(), p + Vector3(0, 0, 500));
    testing_support::ExpectNear(spawned->GetChild(1)->position(), {0, 0, 505});
    auto* placer = level->GetComponent<Marrowind::LevelObjectsPlacer>();
    testing_support::ExpectNear(placer->endPointLocation->position(), {10, 0, 580});
}

// The run's enemies and the pieces that change the runner's path, as a level file places them.
TEST(LevelTemplates, AWaveLevelPlacesItsWaveEnemiesWallsSidePathsAndCages) {
    Host host;
    content::RegisterCreatureTemplates();
    content::RegisterRunEnemyTemplates();
    // The enemy bar checked below belongs to these parts and not to the level, so they are built
    // before the level is instantiated.
    content::RunEnemySceneParts parts = content::BuildRunEnemySceneParts(nullptr, nullptr, GameObject::Create("Panel"));
    content::LevelSheets sheets;
    sheets.creatures = content::RunCreatureSheet();
    // The track is straight and 200 long, so a fraction times 200 gives the z to expect: 0.45 is
    // 90, 0.65 is 130.
    auto read = Marrowind::ReadLevelDesign(nlohmann::json::parse(R"({
        "track": {"points": [[0,0,0], [0,0,200]], "shape": "straight"},
        "creatures": [{"level": 2, "at": 0.02, "x": -1.5}, {"level": 4, "at": 0.02, "x": 1.5}],
        "wave": {"from": 0.45, "to": 0.05, "entries": [{"kind": 0}, {"kind": 2}, {"kind": 1}]},
        "walkingEnemies": [{"kind": 1, "at": 0.3, "x": 1.5, "walk": true}, {"kind": 0, "at": 0.35}],
        "fences": [{"at": 0.2, "width": 60}],
        "failLines": [{"at": 0.05}],
        "sidePaths": [{"from": 0.5, "to": 0.6, "x": 8}, {"from": 0.7, "to": 0.8, "x": -8, "offerAt": 0.65}],
        "cages": [{"at": 0.62}],
        "endPoint": {"at": 0.9}
    })"), "level_wave.json");
    ASSERT_TRUE(read) << read.error;
    const Marrowind::LevelDesign& design = *read.design;
    Templates::Register("TemplateTest/Wave", [&] { return content::BuildLevelTemplate(design, sheets); });
    GameObject* level = Instantiate(Templates::Find("TemplateTest/Wave"));
    ASSERT_NE(level, nullptr);
    // The checks below see the level after one frame. The walking enemy may have moved a little by
    // then, hence its wider tolerance.
    host.Step();

    // The placed creatures are run creatures of their levels, side by side in one row.
    auto creatures = level->GetComponentsInChildren<SpiderEnemy>();
    ASSERT_EQ(creatures.size(), 2u);
    EXPECT_EQ(creatures[0]->Level(), SpiderLevel2);
    EXPECT_EQ(creatures[1]->Level(), SpiderLevel4);

    auto* wave = level->GetComponentInChildren<SpwanManager>();
    ASSERT_NE(wave, nullptr);
    // Kinds count from zero and the level names from one, so kind 2 becomes SpiderLevel3.
    ASSERT_EQ(wave->spiderData.size(), 3u);
    EXPECT_EQ(wave->spiderData[1].levelType, SpiderLevel3);  // kind 2
    // The wave's path runs against the track: it starts at 0.45, z 90, and ends near the track's
    // beginning at 0.05, z 10.
    testing_support::ExpectNear(wave->splineComputer->EvaluatePosition(0), {0, 0, 90});
    testing_support::ExpectNear(wave->splineComputer->EvaluatePosition(1), {0, 0, 10});
    // The total is 4 although the wave lists three entries, and the bar shows it padded to two
    // digits.
    EXPECT_EQ(wave->totalEenmy, 4);
    EXPECT_TRUE(parts.enemyBar->visual->activeSelf());
    EXPECT_EQ(parts.enemyBar->textCount->text, "04");

    // The walking one keeps its lane on the wave's path; the other stands.
    auto enemies = level->GetComponentsInChildren<AI>();
    ASSERT_EQ(enemies.size(), 2u);
    // Following the wave's own path, not the track's, it still starts where the file puts it: 0.3
    // of 200 is z 60, with its x of 1.5 kept.
    EXPECT_EQ(enemies[0]->splineFollower->spline(), wave->splineComputer.get());
    testing_support::ExpectNear(enemies[0]->transform()->position(), {1.5f, 0, 60}, 0.1f);
    EXPECT_GT(enemies[0]->splineFollower->followSpeed, 0);
    EXPECT_FLOAT_EQ(enemies[1]->splineFollower->followSpeed, 0);
    testing_support::ExpectNear(enemies[1]->transform()->position(), {0, 0, 70});
    EXPECT_TRUE(enemies[1]->visual->activeSelf());

    auto* fence = level->GetComponentInChildren<Marrowind::Fence>();
    ASSERT_NE(fence, nullptr);
    // The width in the file becomes the collider's size across the track. The fail line below has
    // no width in the file and gets the constant.
    EXPECT_FLOAT_EQ(fence->GetComponent<BoxCollider>()->size.x, 60);
    auto* failLine = level->GetComponentInChildren<::Fail>();
    ASSERT_NE(failLine, nullptr);
    EXPECT_FLOAT_EQ(failLine->GetComponent<BoxCollider>()->size.x, Marrowind::TrackObjectsDesign::kFailLineWidth);
    EXPECT_NEAR(failLine->transform()->position().z, 10, 1e-3);

    // Both side paths lead back to the level's own track, the one the loader hooks the runner to.
    using Character_Systems::Junction_System::Junction;
    // This takes the first spline found under the level, so the track has to come ahead of the
    // splines of the wave and the side paths.
    auto* track = level->GetComponentInChildren<SplineComputer>();
    auto junctions = level->GetComponentsInChildren<Junction>();
    // Two side paths with two junctions each, one of the two being the exit.
    ASSERT_EQ(junctions.size(), 4u);
    int exits = 0;
    for (Junction* j : junctions)
        if (j->gateType == Marrowind::GateType::Exit) {
            ++exits;
            EXPECT_EQ(j->splineToSwitch.get(), track);
        }
    EXPECT_EQ(exits, 2);
    auto offers = level->GetComponentsInChildren<Marrowind::SideBonusLevel>();
    // Only the path with an offerAt gets an offer; the other is open from the start.
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_NEAR(offers[0]->transform()->position().z, 130, 1e-3);
    EXPECT_FALSE(offers[0]->bonusGateFront->enabled()) << "shut until the offer's reward";
    auto* cage = level->GetComponentInChildren<Marrowind::Cage>();
    ASSERT_NE(cage, nullptr);
    EXPECT_NEAR(cage->transform()->position().z, 124, 1e-3);
}

}  // namespace
