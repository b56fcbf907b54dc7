/*
 * Runs the creatures and walking enemies of a level against a real runner, fence and fail line.
 * The fixture adds a wallet, the scene parts for enemies and an empty level object to the track
 * scene, then takes one step. Tests place enemies through the data sheets, a wave or a direct
 * call, start play, and wait until the level completes or fails. Those outcomes are read from the
 * counters levelCompletes and levelFails.
 */
#include "content/templates/run_enemies.hpp"

#include <gtest/gtest.h>

#include "content/templates/creatures.hpp"
#include "game/gameplay/enemies/spider_enemy.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/level_objects_placer.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/track/track_fixture.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"

using namespace platform;

namespace {

class RunEnemyContent : public track_test::TrackScene {
protected:
    content::RunEnemySceneParts parts;
    Transform* level = nullptr;

    void SetUp() override {
        // Must come first: the scene parts below are built around the controller and follower it
        // provides.
        TrackScene::SetUp();
        content::RegisterRunEnemyTemplates();
        GameObject::Create("CurrencyManager")->AddComponent<Marrowind::CurrencyManager>();
        GameObject* panel = GameObject::Create("GameplayPanel");
        parts = content::BuildRunEnemySceneParts(controller->gameObject(), follower, panel);
        level = GameObject::Create("Level")->transform();
        // A fixed seed makes random choices repeat from run to run.
        Random::InitState(14);
        host.Step();
    }
    // A straight track from the origin, for the runner.
    void RunAlongZ(float speed) {
        // Once its spline is set, the follower restarts at percent 0, so z equals the distance
        // run. Tests that never call this leave the runner without this track.
        auto* track = GameObject::Create("Track")->AddComponent<SplineComputer>(
            std::vector<Vector3>{{0, 0, 0}, {0, 0, 100}}, SplineComputer::Space::World, SplinePath::Type::Linear);
        follower->SetSpline(track);
        follower->SetPercent(0);
        follower->followSpeed = speed;
    }
    // The level object stays at the origin, so the local z given here is also the world z.
    GameObject* Across(const char* name, float z) {
        GameObject* go = GameObject::Create(name, level);
        go->transform()->SetLocalPosition({0, 0, z});
        return go;
    }
};

}  // namespace

TEST_F(RunEnemyContent, ARunCreatureOfEachLevelWearsThatLevelsModelAndBadge) {
    auto sheet = content::RunCreatureSheet();
    // One sheet entry for each creature model, so a level can be looked up without a gap.
    ASSERT_EQ(sheet->spiderDataSheets.size(), static_cast<std::size_t>(content::kCreatureModelCount));
    GameObject* made = Instantiate(sheet->TemplateFor(SpiderLevel5));
    auto* creature = made->GetComponent<SpiderEnemy>();
    ASSERT_NE(creature, nullptr);
    host.Step();
    EXPECT_EQ(creature->Level(), SpiderLevel5);
    EXPECT_EQ(creature->_visual->name(), "Spider05");
    EXPECT_NE(creature->_animator.get(), nullptr);
    EXPECT_TRUE(creature->_collider->isTrigger);
    EXPECT_EQ(creature->_levelCanvas->levelTextCount->text, "05");
}

TEST_F(RunEnemyContent, APlacerTakingTheRunCreatureSheetPlacesCreaturesThePlayerMeets) {
    SetLevelNumber(3);
    Play();
    auto* placer = GameObject::Create("Placer")->AddComponent<Marrowind::LevelObjectsPlacer>();
    placer->spawnObjects = false;  // placed by hand below, once the sheet is set
    placer->dataHolder = content::RunCreatureSheet();
    Transform* marker = GameObject::Create("Marker")->transform();
    marker->SetPosition({0, 0, 6});
    placer->spiderData.push_back({SpiderLevel3, marker});
    // Called directly, because spawnObjects is off and the sheet was set after the component was
    // added.
    placer->SpawnInsectObjects();
    auto* creature = placer->GetComponentInChildren<SpiderEnemy>();
    ASSERT_NE(creature, nullptr);
    RunAlongZ(8);
    // At speed 8 the runner covers about 12 units in 1.5 seconds, well past the creature at z 6.
    RunGameSeconds(1.5);
    EXPECT_FALSE(creature->gameObject()->activeSelf());  // eaten on the way
    EXPECT_NEAR(creature->spiderHandler->barValue(), 0.25f, 1e-4);
}

TEST_F(RunEnemyContent, WalkingEnemyKindsCarryTheirHealthSpeedAndABodyForTheWalls) {
    // The kind number serves twice: cast to SpiderLevel it picks the template, and as an index it
    // finds the expected health and speed in kWalkingEnemyKinds.
    for (int kind = 0; kind < content::kWalkingEnemyKindCount; ++kind) {
        GameObject* made = Instantiate(content::WalkingEnemySheet()->TemplateFor(static_cast<SpiderLevel>(kind)));
        AI* enemy = made->GetComponentInChildren<AI>();
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(made->transform()->GetChild(0), enemy->transform());  // the spawner spreads the first child
        EXPECT_EQ(enemy->Health, content::kWalkingEnemyKinds[kind].health);
        EXPECT_FLOAT_EQ(enemy->splineFollower->followSpeed, content::kWalkingEnemyKinds[kind].speed);
        EXPECT_TRUE(enemy->GetComponent<Rigidbody>()->isKinematic);
        // Enemies from the sheet start with their visual hidden, unlike one placed on the track,
        // whose visual shows after the first step.
        EXPECT_FALSE(enemy->visual->activeSelf());
        EXPECT_EQ(enemy->aiHealthSystem.healthUiHandler->levelTextCount->text,
                  LevelNumberText(content::kWalkingEnemyKinds[kind].health));
    }
}

TEST_F(RunEnemyContent, AWaveLevelIsWonWhenItsEnemiesDieAtTheFenceAndTheOnePlacedOnTheTrack) {
    LogCapture log;
    // Two enemies, of kinds 0 and 1, start at z 80 and have to pass the fence at z 40 before they
    // could reach the runner's start.
    SpwanManager* wave = content::BuildWave({{0, 0, 80}, {0, 0, 10}}, {{0, {0, 0, 80}}, {1, {0, 0, 80}}}, level);
    content::MakeFence(Across("Fence", 40), 60);
    AI* placed = content::PlaceWalkingEnemy(0, {0, 0, 20}, Quaternion::identity(), level);
    ASSERT_NE(placed, nullptr);
    host.Step();
    EXPECT_TRUE(parts.enemyBar->visual->activeSelf());
    // Two wave enemies and the one placed on the track make three, so the placed enemy counts
    // towards the win as well.
    EXPECT_EQ(parts.enemyBar->textCount->text, "03");
    EXPECT_TRUE(placed->visual->activeSelf());

    Play();
    // At speed 6 the runner comes to the placed enemy at z 20 after a little over three seconds.
    RunAlongZ(6);
    ASSERT_TRUE(host.RunUntil([&] { return levelCompletes == 1; }, 60 * 20));
    EXPECT_EQ(wave->totalEenmy, 0);
    EXPECT_FALSE(parts.enemyBar->visual->activeSelf());
    EXPECT_EQ(levelFails, 0);
    EXPECT_EQ(log.count(LogLevel::Error), 0);  // the puff pool serves every death
}

TEST_F(RunEnemyContent, AWaveEnemyReachingTheFailLineFailsTheRun) {
    content::BuildWave({{0, 0, 60}, {0, 0, 10}}, {{0, {0, 0, 60}}, {0, {0, 0, 60}}}, level);
    // The line lies at z 20, between the wave's start at z 60 and the origin, and no fence stands
    // in the way.
    content::MakeFailLine(Across("FailLine", 20), 60);
    host.Step();
    Play();
    ASSERT_TRUE(host.RunUntil([&] { return levelFails == 1; }, 60 * 20));
    EXPECT_EQ(levelCompletes, 0);
    // Three more seconds let the second enemy arrive too; the run must still have failed once, not
    // once per enemy.
    RunGameSeconds(3);
    EXPECT_EQ(levelFails, 1);
}

TEST_F(RunEnemyContent, TheSceneGivesThePlayerItsJunctionSwitcher) {
    ASSERT_NE(parts.junctionSwitcher, nullptr);
    EXPECT_EQ(parts.junctionSwitcher->gameObject(), controller->gameObject());
    EXPECT_EQ(parts.junctionSwitcher->splineFollower.get(), follower);
    // No wave has been built here, so there is nothing to count and the bar stays hidden.
    EXPECT_FALSE(parts.enemyBar->visual->activeSelf());
}
