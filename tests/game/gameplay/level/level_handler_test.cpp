/*
 * Loads a small scene and checks how LevelHandler turns a stored counter into a table row, a
 * template and a wired-up track. RegisterTemplates supplies tracks whose length encodes their
 * index, and LoaderScene builds the scene and its level table from plain fields that a test sets
 * first. The fixture's Load stores the counter, registers the scene, loads it and steps one frame;
 * LoadedIndex then reads the index back from the spline the follower was given. The counter lives
 * in PlayerPrefs under "MainLevel", so it carries over from one load to the next within a test.
 */
#include "game/gameplay/level/level_handler.hpp"

#include <set>

#include <gtest/gtest.h>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/level_objects_placer.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/random.hpp"
#include "platform/scene.hpp"

namespace {

using Marrowind::LevelHandler;
using namespace platform;

// Templates "LoaderTest/Level_<i>": a straight track of length 10 * (i + 1) with its end marker at
// the far end, turned a quarter round, so each loaded index is told apart by its spline.
void RegisterTemplates(int count, bool withEndMarker = true) {
    for (int i = 0; i < count; ++i) {
        // Captures by value, because the builder runs at a later load, when the loop variable is
        // gone.
        Templates::Register("LoaderTest/Level_" + std::to_string(i), [i, withEndMarker] {
            auto* root = GameObject::Create("Level_" + std::to_string(i));
            auto* track = GameObject::Create("Track", root->transform());
            const float length = 10.0f * static_cast<float>(i + 1);
            track->AddComponent<SplineComputer>(std::vector<Vector3>{{0, 0, 0}, {0, 0, length}},
                                                SplineComputer::Space::Local, SplinePath::Type::Linear);
            auto* placer = root->AddComponent<Marrowind::LevelObjectsPlacer>();
            if (withEndMarker) {
                auto* end = GameObject::Create("EndPoint", root->transform());
                end->transform()->SetLocalPosition({0, 0, length});
                end->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
                placer->endPointLocation = end->transform();
            }
            return root;
        });
    }
}

// Settings for the scene at the top, handles to what the last load built below them. The handles
// are Refs because a reload destroys the objects they point to; a test can then see an old one
// turn null.
struct LoaderScene {
    int rows = 10;
    bool isTesting = false;
    int testCount = 0;
    Ref<LevelHandler> loader;
    Ref<SplineFollower> follower;
    Ref<Transform> endPoint;
    std::vector<Ref<GameObject>> tracks;

    void Register() {
        // The builder holds this struct by pointer and reads its fields when the scene loads, so a
        // changed rows or testCount takes effect at the next load, and the struct has to outlive
        // every load.
        SceneManager::Register("MainLevel", 1, [this] {
            GameObject::Create("GameManagers")->AddComponent<GameManagers>();
            auto* refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
            refs->sceneHandler = GameObject::Create("SceneHandler")->AddComponent<SceneHandler>();
            auto* player = GameObject::Create("Player");
            follower = player->AddComponent<SplineFollower>();
            endPoint = GameObject::Create("EndPoint")->transform();
            auto* l = GameObject::Create("LevelHandler")->AddComponent<LevelHandler>();
            l->resourceLocation = "LoaderTest/Level_";
            l->isTesting = isTesting;
            l->testCount = testCount;
            l->endPointPrefeb = endPoint.get();
            // Drops the roots of the previous load, so that tracks[i] is again the root of row i.
            tracks.clear();
            for (int i = 0; i < rows; ++i) {
                auto* root = GameObject::Create("TrackData_" + std::to_string(i));
                // Starts inactive, so an active root afterwards is one the loader switched on.
                root->SetActive(false);
                tracks.push_back(root);
                Marrowind::LevelInfo row;
                row.TrackData = root->transform();
                row.TrackSplineMove = follower.get();
                // The fog values encode the row number: row 7 gets red 0.7, start 7 and end 107,
                // which tells a test whose look was applied.
                row.fogColor = Color(0.1f * static_cast<float>(i), 0, 0, 1);
                row.fogStartValue = static_cast<float>(i);
                row.fogEndValue = 100.0f + static_cast<float>(i);
                l->levels.push_back(row);
            }
            loader = l;
            refs->levelHandler = l;
        });
    }
};

class LevelHandlerTest : public ::testing::Test {
protected:
    Host host;
    LoaderScene scene;
    void SetUp() override { RegisterTemplates(20); }
    void Load(int counter) {
        // Stored before the load, since the handler picks its row from the counter while the scene
        // starts up.
        PlayerPrefs::SetInt("MainLevel", counter);
        scene.Register();
        SceneManager::LoadScene("MainLevel");
        host.Step();
    }
    // Which template is under which track root: its spline's length tells the index.
    int LoadedIndex() const {
        SplineComputer* spline = scene.follower->spline();
        // Undoes the length rule of the templates, with 0.5 added to round: length 80 gives 8.5,
        // cut to 8, minus 1 is index 7. Without a spline the result is -1, which no template has.
        return spline ? static_cast<int>(spline->CalculateLength() / 10.0 + 0.5) - 1 : -1;
    }
};

TEST_F(LevelHandlerTest, TheCounterPicksTheTemplateAndTheRowHooksItUp) {
    scene.rows = 20;
    Load(7);
    EXPECT_EQ(scene.loader->levelNo, 7);
    EXPECT_EQ(LoadedIndex(), 7);
    GameObject* copy = scene.loader->loadlevel.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), scene.tracks[7]->transform());
    EXPECT_TRUE(scene.tracks[7]->activeSelf());
    EXPECT_FALSE(scene.tracks[6]->activeSelf());
    EXPECT_EQ(scene.loader->levels[7].trcakSpline.get(), scene.follower->spline());
    EXPECT_EQ(scene.loader->currentLevel.trcakSpline.get(), nullptr);  // copied before the spline was found
    // Template 7 is 10 * (7 + 1) = 80 long and has its marker at the far end. The marker's quarter
    // turn makes the end point face +x.
    EXPECT_NEAR(scene.endPoint->position().z, 80.0f, 1e-4);
    EXPECT_NEAR((scene.endPoint->rotation() * Vector3::forward()).x, 1.0f, 1e-4);
    const RenderSettings& render = RenderSettings::Current();
    EXPECT_NEAR(render.fogColor.r, 0.7f, 1e-6);
    EXPECT_EQ(render.fogStartDistance, 7);
    EXPECT_EQ(render.fogEndDistance, 107);

    Load(0);
    EXPECT_EQ(LoadedIndex(), 0);
}

TEST_F(LevelHandlerTest, PastTheTableEveryLoadPicksRowsThreeToEightAndTheCounterKeepsCounting) {
    // A fixed seed makes the sequence of picks the same on every run, so the check on the full set
    // below cannot pass or fail by luck.
    Random::InitState(3);
    std::set<int> picked;
    for (int load = 0; load < 60; ++load) {
        // Counters 10, 11 and 12 in turn, each past the ten rows, so each load takes the random
        // branch. The stored counter must stay as it was, not become the picked row.
        Load(10 + load % 3);
        EXPECT_EQ(scene.loader->levelNo, LoadedIndex());
        picked.insert(scene.loader->levelNo);
        EXPECT_EQ(PlayerPrefs::GetInt("MainLevel"), 10 + load % 3);
    }
    EXPECT_EQ(picked, (std::set<int>{3, 4, 5, 6, 7, 8}));

    GameManagers::changeGameState(GameState::Complete);
    // The last pass has load = 59, and 59 % 3 = 2 leaves the counter at 12.
    EXPECT_EQ(PlayerPrefs::GetInt("MainLevel"), 13);  // 12 + 1, whatever row was played
}

TEST_F(LevelHandlerTest, TestingOverridesTheCounterButNotTheUsedUpRule) {
    scene.isTesting = true;
    scene.testCount = 2;
    Load(6);
    EXPECT_EQ(LoadedIndex(), 2);
    // 40 lies past the ten rows, so the test count falls under the same random rule as a real
    // counter, even though the stored counter is 0.
    scene.testCount = 40;
    Load(0);
    EXPECT_GE(scene.loader->levelNo, 3);
    EXPECT_LE(scene.loader->levelNo, 8);
}

TEST_F(LevelHandlerTest, CompletingAdvancesTheCounterOnceForTheNextLoad) {
    Load(2);
    GameManagers::changeGameState(GameState::Complete);
    EXPECT_EQ(PlayerPrefs::GetInt("MainLevel"), 3);
    EXPECT_EQ(LoadedIndex(), 2);  // the new level shows at the next load
}

TEST_F(LevelHandlerTest, SkipAdvancesByOneAndReloadsSceneOne) {
    Load(4);
    Ref<LevelHandler> before = scene.loader;
    scene.loader->SkipLevel();
    EXPECT_EQ(PlayerPrefs::GetInt("MainLevel"), 5);
    // The reload does not happen inside SkipLevel. The old handler's Ref turning null shows that
    // its scene is gone; the extra step then lets the new scene start before its spline is read.
    ASSERT_TRUE(host.RunUntil([&] { return !before.get(); }, 200));
    host.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(LoadedIndex(), 5);
}

TEST_F(LevelHandlerTest, CountersThatDoNotFitTheTableAreClamped) {
    LogCapture log;
    // A negative counter becomes row 0. Further down, two rows are too few for the random range,
    // so counter 5 gives the last row, 1; with no rows there is nothing to clamp to, and the
    // handler logs an error and loads nothing.
    Load(-3);
    EXPECT_EQ(scene.loader->levelNo, 0);
    EXPECT_EQ(LoadedIndex(), 0);

    scene.rows = 2;
    Load(5);
    EXPECT_EQ(scene.loader->levelNo, 1);
    EXPECT_EQ(LoadedIndex(), 1);

    scene.rows = 0;
    Load(0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "LevelHandler: the level table is empty"));
    EXPECT_EQ(scene.loader->loadlevel.get(), nullptr);
}

TEST_F(LevelHandlerTest, AMissingTemplateOrEndMarkerLeavesTheRestStanding) {
    scene.rows = 25;  // rows past the 20 registered templates
    LogCapture log;
    // Row 22 is inside the table of 25, so it is taken directly, but the templates stop at index
    // 19.
    Load(22);
    EXPECT_TRUE(log.contains(LogLevel::Error, "LoaderTest/Level_22"));
    EXPECT_EQ(scene.loader->loadlevel.get(), nullptr);
    EXPECT_TRUE(scene.tracks[22]->activeSelf());
    EXPECT_EQ(RenderSettings::Current().fogEndDistance, 122);  // the row's look still applies

    // Registers the same names again, so that the next load builds tracks without an end marker.
    RegisterTemplates(20, /*withEndMarker=*/false);
    scene.rows = 20;
    Load(5);
    EXPECT_EQ(LoadedIndex(), 5);
    // The end point was created at the origin and stays there when the template offers no marker
    // to copy.
    EXPECT_EQ(scene.endPoint->position(), Vector3());
}

}  // namespace
