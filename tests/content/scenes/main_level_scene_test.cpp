/*
 * Builds the main level scene from the shipped content and checks it from the outside, by taps,
 * stepped time, stored preferences and the state of the objects it creates. A test first writes
 * the preferences that decide what is built, then loads the scene, and only then taps or runs it.
 * The common fixture registers the content and finds the scene's objects through the reference
 * manager; one derived fixture starts a chosen level and another works the home screen's widgets.
 * Each load replaces the scene's objects, so pointers have to be fetched again after it, while
 * preferences carry over between loads. Separate tests break a copy of the content directory and
 * check how the loading reports it.
 */
#include "game/core/framework/empty_behaviours.hpp"
#include "content/scenes/main_level_scene.hpp"

#include <filesystem>
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/level_handler.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/level/progression_system.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/player/camera_sate_controller.hpp"
#include "platform/application.hpp"
#include "platform/camera_rig.hpp"
#include "game/gameplay/level/level_objects_placer.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/player/upgrade_profile.hpp"
#include "game/core/framework/particle_manager.hpp"
#include "game/gameplay/enemies/spider_enemy.hpp"
#include "game/gameplay/enemies/spwan_manager.hpp"
#include "game/gameplay/enemies/walking_enemy.hpp"
#include "game/gameplay/track/junctions.hpp"
#include "game/gameplay/track/pickups.hpp"
#include "content/templates/home_screen.hpp"
#include "content/templates/tutorial_steps.hpp"
#include "game/core/services/tutorial_manager.hpp"
#include "game/meta/meta_holder.hpp"
#include "game/meta/spider_store_handler.hpp"
#include "game/meta/upgrade_button_profile.hpp"
#include "platform/ui.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/rendering.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace platform;
namespace fs = std::filesystem;

class MainLevelScene : public ::testing::Test {
protected:
    // A plain member, so it already exists when SetUp registers the scene and it outlives the body
    // of each test.
    Host host;
    // Kept for the whole test so that the built scene can be compared with the design it was built
    // from.
    content::MainLevelContent content;

    void SetUp() override {
        content = content::LoadMainLevelContent(CRITTER_CONTENT_DIR);
        content::RegisterMainLevelScene(content);
    }
    // Reads the preferences as they stand now, so a second call in the same test shows what the
    // first run stored, such as the next level.
    void Load() {
        SceneManager::LoadScene(content::kMainLevelSceneIndex);
        host.RunFrames(2);  // built, then the first frame raises Home
    }
    // The point is the middle of the screen, where the home panel's play button lies. It checks
    // nothing itself, so callers assert the state afterwards.
    void TapToPlay() {
        host.PointerDown({540, 960});
        host.Step();
        host.PointerUp({540, 960});
        host.Step();
    }
    // These three look the scene up on each call, so they stay right across a reload, unlike
    // pointers copied from them.
    RefrenceManager* refs() const { return RefrenceManager::Instance(); }
    Marrowind::UIHandler* ui() const { return refs()->uiManager.get(); }
    Marrowind::LevelHandler* loader() const { return refs()->levelHandler.get(); }
};

TEST_F(MainLevelScene, ShipsCleanAndOpensOnTheHomePanelWithTheFirstLevelBuilt) {
    // The message is evaluated only when the check fails, and then there is an error to read, so
    // front() is not called on an empty list.
    ASSERT_TRUE(content.ok()) << content.errors.front();
    Load();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainLevel");
    EXPECT_EQ(GameManagers::gameState, GameState::Home);
    ASSERT_NE(ui(), nullptr);
    EXPECT_TRUE(ui()->homePanel->activeSelf());
    EXPECT_FALSE(ui()->gamplayPanel->activeSelf());
    EXPECT_EQ(ui()->levelCounter->text, "LEVEL 01");

    ASSERT_NE(loader(), nullptr);
    EXPECT_EQ(loader()->levelNo, 0);
    EXPECT_EQ(loader()->levels.size(), content.catalog.levels.size());
    GameObject* level = loader()->loadlevel.get();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name(), "level_01");
    auto* placer = level->GetComponent<Marrowind::LevelObjectsPlacer>();
    ASSERT_NE(placer, nullptr);
    const auto& design = *content.catalog.levels[0].design;
    // Creatures and collectables share one container, so 12 of the one and 8 of the other would
    // make 20 children. A skipped or doubled object shows up here.
    EXPECT_EQ(placer->spiderContainer->childCount(),
              static_cast<int>(design.creatures.size() + design.collectables.size()));
    // The end point stands on the track at its marker; the runner follows the level's spline.
    auto* controller = refs()->spiderController.get();
    ASSERT_NE(controller->splineMove->spline(), nullptr);
    // The end point is optional in a design, so it is checked before the lines below read its
    // place.
    ASSERT_TRUE(design.endPoint);
    // The marker is a share of the track's length, so it is turned into a position through the
    // runner's own spline. Agreement also shows that the runner follows this level's track.
    Vector3 end = controller->splineMove->spline()->EvaluatePosition(design.endPoint->at);
    Vector3 endPoint = loader()->endPointPrefeb->position();
    EXPECT_NEAR(endPoint.z, end.z, 1e-3);
    EXPECT_EQ(RenderSettings::Current().fogEndDistance, design.fogEnd);
    // Shadows are off behind the home panel and come on with the run; the tap test below checks
    // the other half.
    EXPECT_EQ(QualitySettings::Current().shadowDistance, 0);
    // The authored do-nothing components ride along without a fault.
    EXPECT_NE(FindObjectOfType<ProgressionEvent>(), nullptr);
    EXPECT_NE(FindObjectOfType<NewBehaviourScript2>(), nullptr);

    EXPECT_EQ(refs()->spiderHandler->currentLevelCount, 1);  // the character profile's start level
    EXPECT_EQ(refs()->spiderHandler->levelText->text, "01");
    // With empty preferences the player starts with 100 coins, and the sum is stored at once, not
    // only when something is spent.
    EXPECT_EQ(Marrowind::CurrencyManager::Instance()->Coins, 100);
    EXPECT_EQ(PlayerPrefs::GetInt("savedcoins"), 100);
}

TEST_F(MainLevelScene, TapToPlayStartsTheRunAlongTheTrackAndACompletionMovesToTheNextLevel) {
    Load();
    auto* runner = refs()->spiderController->splineMove.get();
    const Vector3 start = runner->transform()->position();
    // A tap in the middle of the screen hits the home panel's play button.
    host.PointerDown({540, 960});
    host.Step();
    host.PointerUp({540, 960});
    host.Step();
    ASSERT_EQ(GameManagers::gameState, GameState::Gameplay);
    EXPECT_TRUE(ui()->gamplayPanel->activeSelf());
    EXPECT_GT(QualitySettings::Current().shadowDistance, 0);
    host.RunSeconds(1.0f);
    EXPECT_GT(runner->percent(), 0.0);
    // Progress is checked twice, in the spline's share and in the world, because the share could
    // grow without the object moving.
    EXPECT_GT(runner->transform()->position().z, start.z + 1.0f);

    // A drag to the right across the middle of the screen swerves the player right, within the lane.
    Transform* player = refs()->spiderController->transform();
    const float x0 = player->localPosition().x;
    host.PointerDown({540, 900});
    host.Step();
    // Ten moves of 30 units take the finger from 540 to 840, with a step after each, so the
    // steering sees a steady drag and not one jump.
    for (int i = 1; i <= 10; ++i) {
        host.PointerMove({540.0f + 30.0f * static_cast<float>(i), 900});
        host.Step();
    }
    host.RunSeconds(0.5f);
    host.PointerUp({840, 900});
    host.Step();
    EXPECT_GT(player->localPosition().x, x0 + 0.1f);
    // The drag asks for more than the lane allows, so the position must stop at 1.5. The small
    // extra term covers float rounding.
    EXPECT_LE(player->localPosition().x, 1.5f + 1e-4f);

    GameManagers::changeGameState(GameState::Complete);
    // Read with no step in between: the next level is stored during the state change itself, so
    // quitting on the panel would not lose it.
    EXPECT_EQ(PlayerPrefs::GetInt("MainLevel"), 1);
    host.RunSeconds(2.0f);
    EXPECT_TRUE(ui()->competePanel->activeSelf());

    Load();
    EXPECT_EQ(ui()->levelCounter->text, "LEVEL 02");
    EXPECT_EQ(loader()->loadlevel->name(), "level_02");
}

TEST_F(MainLevelScene, PastTheLastLevelARandomMiddleLevelIsBuilt) {
    const int rows = static_cast<int>(content.catalog.levels.size());
    // The stored index lies beyond the table. With 20 levels it would be 25: the counter shows
    // "LEVEL 26", while the built index falls between 3 and 18. The counter therefore goes on
    // rising though levels repeat.
    PlayerPrefs::SetInt("MainLevel", rows + 5);
    Load();
    EXPECT_GE(loader()->levelNo, 3);
    EXPECT_LE(loader()->levelNo, rows - 2);
    EXPECT_EQ(ui()->levelCounter->text, "LEVEL " + std::to_string(rows + 6));
    ASSERT_NE(loader()->loadlevel.get(), nullptr);
}

// The first level's first food row stands in both side lanes; the player runs down one lane.
TEST_F(MainLevelScene, TheShippedMagnetPullsFoodFromTheNextLaneButNotFromTwoLanesOver) {
    // Each pass loads the scene afresh with the player in another lane: first the middle, then the
    // left side.
    for (float lane : {0.0f, -1.5f}) {
        SCOPED_TRACE(lane);
        Load();
        TapToPlay();
        ASSERT_EQ(GameManagers::gameState, GameState::Gameplay);
        Transform* player = refs()->spiderController->transform();
        // The position is relative to the runner, so x sets the lane and the runner still carries
        // the player forward.
        player->SetLocalPosition({lane, 0, 0});
        refs()->spiderHandler->Magnetacive();

        std::vector<Ref<Marrowind::Food>> row;
        // The first food found sets the row, and others within 0.1 of its z join it. This relies
        // on the level's children coming in track order, which the size check below guards.
        for (Marrowind::Food* f : loader()->loadlevel->GetComponentsInChildren<Marrowind::Food>())
            if (row.empty() || std::fabs(f->transform()->position().z - row.front()->transform()->position().z) < 0.1f)
                row.push_back(f);
        ASSERT_EQ(row.size(), 2u) << "the row at 0.2439: x -1.5 and 1.5";
        const float rowZ = row.front()->transform()->position().z;
        const int coins = Marrowind::CurrencyManager::Instance()->Coins;
        // Three units beyond the row, so any food the magnet could still reach has been pulled by
        // then.
        ASSERT_TRUE(host.RunUntil([&] { return player->position().z > rowZ + 3; }, 3000));
        host.RunSeconds(0.5f);  // the pulled food lands

        int eaten = 0;
        // Eaten food is switched off, not destroyed, so its active flag tells whether it was
        // taken.
        for (auto& f : row) eaten += f->gameObject()->activeSelf() ? 0 : 1;
        // From x 0 both foods are 1.5 away and both come. From x -1.5 one lies in the player's own
        // lane and the other is 3 away, out of reach.
        EXPECT_EQ(eaten, lane == 0.0f ? 2 : 1) << "from a side lane the far side is two lanes over";
        // Each food is worth 5 coins, so the middle lane adds 10 and the side lane 5.
        EXPECT_EQ(Marrowind::CurrencyManager::Instance()->Coins, coins + 5 * eaten);
        EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
        // Clears the coins and other values this pass stored, so the second pass starts from the
        // same state as the first.
        PlayerPrefs::DeleteAll();
    }
}

TEST_F(MainLevelScene, TheMagnetsReachMeetsFoodOnlyNotTheHurdlesOfTheNextLane) {
    Load();
    TapToPlay();
    Transform* player = refs()->spiderController->transform();
    refs()->spiderHandler->Magnetacive();
    // A hurdle one lane over, a few metres ahead.
    GameObject* hurdle = GameObject::Create("Hurdle", loader()->loadlevel->transform());
    hurdle->transform()->SetPosition(player->position() + Vector3(1.5f, 0, 6));
    auto* box = hurdle->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // At 1.6 wide and 1.5 to the side, the box covers 0.7 to 2.3 from the player's centre. The
    // player's own lane stays clear, but the hurdle is as near as food the magnet would pull.
    box->size = {1.6f, 1, 0.5f};
    hurdle->AddComponent<Marrowind::SpiderHurdle>();
    // Long enough for the runner to pass the hurdle, so an unwanted hit would have happened by
    // now.
    host.RunSeconds(2.0f);
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
    EXPECT_FALSE(hurdle->GetComponent<Marrowind::SpiderHurdle>()->isSpiderDead);
}

// The shipped levels' creatures are run creatures, each with its badge, and the scene carries
// what a wave level and a junction need.
TEST_F(MainLevelScene, PlacedCreaturesAreRunCreaturesAndTheSceneHoldsTheWaveAndJunctionParts) {
    Load();
    auto creatures = loader()->loadlevel->GetComponentsInChildren<SpiderEnemy>();
    ASSERT_EQ(creatures.size(), content.catalog.levels[0].design->creatures.size());
    // Creature levels count from zero and badges from one, so a creature of level 0 carries the
    // badge text for 1.
    for (SpiderEnemy* c : creatures) EXPECT_EQ(c->_levelCanvas->levelTextCount->text, LevelNumberText(c->Level() + 1));
    EXPECT_NE(refs()->spiderController->GetComponent<Marrowind::JunctionSwitcher>(), nullptr);
    // The argument includes inactive objects in the search, so the bar is found even while hidden.
    EnemyBarHandler* bar = FindObjectOfType<EnemyBarHandler>(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->visual->activeSelf()) << "no wave in the first level";
    EXPECT_NE(Vostrel::ParticleSystem::ParticleManager::Instance(), nullptr);
}

// Starts a run on a level picked by index, so the tests can search the catalog for a level with
// the feature they need and not rely on a fixed number.
class MainLevelRun : public MainLevelScene {
protected:
    // Loads the level of this list index and taps to play.
    void Play(int index) {
        // Must come before Load, since the scene chooses its level from this value while it is
        // built.
        PlayerPrefs::SetInt("MainLevel", index);
        Load();
        TapToPlay();
        ASSERT_EQ(GameManagers::gameState, GameState::Gameplay);
    }
    SplineFollower* runner() const { return refs()->spiderController->splineMove.get(); }
    // Follows the level's design pointer, so the index has to belong to a level whose file was
    // read without errors.
    const Marrowind::LevelDesign& design(int index) const { return *content.catalog.levels[index].design; }
};

TEST_F(MainLevelRun, TheWaveLevelCountsItsEnemiesAndOneReachingTheFailLineFailsTheRunOnce) {
    int wave = -1;
    // The loop does not stop at a match, so the last level with a wave is used. The -1 it starts
    // from makes a catalog without waves fail clearly below.
    for (std::size_t i = 0; i < content.catalog.levels.size(); ++i)
        if (design(static_cast<int>(i)).trackObjects.wave) wave = static_cast<int>(i);
    ASSERT_GE(wave, 0);
    const auto& t = design(wave).trackObjects;
    Play(wave);
    int fails = 0, completes = 0;
    // Subscribed after the run has begun, so only what happens in this run is counted.
    GameManagers::onLevelFail.Subscribe([&] { ++fails; });
    GameManagers::onLevelComplete.Subscribe([&] { ++completes; });
    EnemyBarHandler* bar = EnemyBarHandler::Instance();
    EXPECT_EQ(FindObjectsOfType<EnemyBarHandler>(true).size(), 1u) << "the scene's own bar, no bare one";
    EXPECT_TRUE(bar->visual->activeInHierarchy()) << "on the run's panel";
    // The count starts one above the number of wave entries: three entries would show as 4.
    const int total = static_cast<int>(t.wave->entries.size()) + 1;
    EXPECT_EQ(bar->textCount->text, LevelNumberText(total));
    // The runner stays at the start; the enemy walking back towards it crosses the fail line.
    runner()->followSpeed = 0;
    ASSERT_TRUE(host.RunUntil([] { return GameManagers::gameState == GameState::Fail; }, 60 * 60));
    EXPECT_EQ(fails, 1);
    // Noted at the moment of failure, as the fixed value the count must still have ten seconds
    // later.
    const int left = SpwanManager::Instance()->totalEenmy;
    EXPECT_LT(left, total) << "the enemy at the line counts as killed";
    EXPECT_EQ(bar->textCount->text, LevelNumberText(left));
    // Enemies still walking could reach the line in this time. The checks after it show that no
    // second fail follows and that no kill turns the failed run into a win.
    host.RunSeconds(10);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(SpwanManager::Instance()->totalEenmy, left) << "the failed run holds its enemies";
}

TEST_F(MainLevelRun, ASidePathTakesTheRunnerBesideTheTrackAtItsSpeedAndLaneAndBack) {
    int level = -1;
    // The condition on level stops the search at the first level with a match. A side path with an
    // offer is skipped, as the test needs one entered without a choice.
    for (std::size_t i = 0; i < content.catalog.levels.size() && level < 0; ++i)
        for (const auto& side : design(static_cast<int>(i)).trackObjects.sidePaths)
            if (!side.offerAt) level = static_cast<int>(i);
    ASSERT_GE(level, 0);
    const auto side = design(level).trackObjects.sidePaths.front();
    Play(level);
    // Kept for comparison: the runner is on the side path exactly while its spline is a different
    // one.
    SplineComputer* track = runner()->spline();
    host.RunSeconds(1);
    // Read after a second of running, so it is the normal run speed that the exit has to bring
    // back.
    const float speed = runner()->followSpeed;
    // Put on the track a little before the side path.
    runner()->SetPercent(side.from - 10 / track->CalculateLength());
    // The first behaviour is the lane steering of the run; its movement range is what the junction
    // widens or narrows.
    auto steering = refs()->spiderController->spiderBehaviours[0];
    ASSERT_TRUE(host.RunUntil([&] { return runner()->spline() != track; }, 60 * 5));
    EXPECT_FLOAT_EQ(runner()->followSpeed, Marrowind::JunctionSwitcher::kEnterSpeed);
    EXPECT_FLOAT_EQ(steering->movementRange.max, Marrowind::JunctionSwitcher::kEnterLane);
    const double mid = (side.from + side.to) / 2;
    // The runner's own share now refers to the side path's spline, so its position is projected
    // onto the main track to get a comparable value. A path from 0.4 to 0.6 is checked once that
    // passes 0.5.
    ASSERT_TRUE(host.RunUntil([&] { return track->Project(runner()->transform()->position()) > mid; }, 60 * 10));
    const Vector3 beside = track->EvaluatePosition(track->Project(runner()->transform()->position()));
    // Halfway along, the path should lie its full sideways offset from the nearest point of the
    // main track. The one unit of slack allows for curves in either spline.
    EXPECT_NEAR(Vector3::Distance(runner()->transform()->position(), beside), std::fabs(side.x), 1.0f);
    // Returning to the same spline object marks the exit, after which the speed and lane of the
    // normal run must be back.
    ASSERT_TRUE(host.RunUntil([&] { return runner()->spline() == track; }, 60 * 10));
    EXPECT_FLOAT_EQ(runner()->followSpeed, speed);
    EXPECT_FLOAT_EQ(steering->movementRange.max, Marrowind::JunctionSwitcher::kExitLane);
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
}

TEST_F(MainLevelRun, ATrackCageHoldsTheRunnerWhileItOpens) {
    int level = -1;
    for (std::size_t i = 0; i < content.catalog.levels.size() && level < 0; ++i)
        if (!design(static_cast<int>(i)).trackObjects.cages.empty()) level = static_cast<int>(i);
    ASSERT_GE(level, 0);
    const double at = design(level).trackObjects.cages.front().at;
    Play(level);
    SplineComputer* track = runner()->spline();
    // Shares run from 0 to 1, so a distance is divided by the track's length. On a track of 200
    // units, 4 units are 0.02, and a cage at 0.5 would put the runner at 0.48.
    runner()->SetPercent(at - 4 / track->CalculateLength());
    auto* cage = loader()->loadlevel->GetComponentInChildren<Marrowind::Cage>();
    // The cage turns this on when the runner has arrived and is stopped, so the hold is timed from
    // here.
    ASSERT_TRUE(host.RunUntil([&] { return cage->canHit; }, 60 * 3));
    const double held = runner()->percent();
    host.RunSeconds(1.4f);
    // Exact equality is meant: a held runner does not move at all, not even slightly.
    EXPECT_DOUBLE_EQ(runner()->percent(), held);
    // This brings the time to 1.7 seconds, so the release must fall between 1.4 and 1.7 seconds
    // after the cage was reached.
    host.RunSeconds(0.3f);
    EXPECT_GT(runner()->percent(), held);
}

// A copy of the shipped content with one level file broken.
TEST(MainLevelContent, ABrokenLevelFileIsNamedAndItsIndexLoadsEmptyWithoutACrash) {
    Host host;
    // The shipped directory is copied so that a file can be broken without touching the real one.
    // Leftovers are removed first, since old files would mix with the copy.
    const fs::path dir = testing_support::UniqueTempDir("main_level_content");
    fs::remove_all(dir);
    fs::copy(CRITTER_CONTENT_DIR, dir, fs::copy_options::recursive);
    // The track is well formed, so the unknown section is the one thing to complain about. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(dir / "levels" / "level_02.json") << R"({"track": {"points": [[0,0,0],[0,0,50]]}, "gates": []})";
    LogCapture log;
    content::MainLevelContent broken = content::LoadMainLevelContent(dir.string());
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.errors.front().find("level_02.json: unknown section \"gates\""), std::string::npos);
    content::RegisterMainLevelScene(broken);
    // Index 1 selects level_02, the broken file, because the stored level counts from zero.
    PlayerPrefs::SetInt("MainLevel", 1);
    SceneManager::LoadScene(1);
    host.RunFrames(2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Level template refused: level_02.json"));
    auto* loader = RefrenceManager::Instance()->levelHandler.get();
    ASSERT_NE(loader, nullptr);
    // No other level is put in the broken one's place; the handler is there with nothing built.
    EXPECT_EQ(loader->loadlevel.get(), nullptr);
    EXPECT_EQ(GameManagers::gameState, GameState::Home);  // the rest of the scene still runs
    fs::remove_all(dir);
}

// The home screen as a player meets it: taps on its buttons, found by their paths.
class MainLevelHome : public MainLevelScene {
protected:
    // Runs before the base class destroys the host, so the shared meta data is dropped while the
    // world still exists and does not reach the next test.
    ~MainLevelHome() override { MetaData::ForgetInstance(); }
    // Paths are relative to HomeScreen and may name several steps, such as TabBar/ShopButton.
    // Hidden widgets are found as well; a wrong path gives null.
    GameObject* Widget(const std::string& path) const {
        Transform* t = ui()->homePanel->transform()->Find("HomeScreen/" + path);
        return t ? t->gameObject() : nullptr;
    }
    // Taps the centre of the drawn rectangle, so it also tests that nothing lies over the widget.
    // A null widget ends the helper with a failure.
    void Tap(GameObject* go) {
        ASSERT_NE(go, nullptr);
        auto corners = go->GetComponent<RectTransform>()->GetWorldCorners();
        const Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        host.PointerDown(at);
        host.Step();
        host.PointerUp(at);
        host.Step();
    }
    // Starts recording before SetUp, so messages from loading the content are captured along with
    // those of the taps.
    LogCapture log;
};

TEST_F(MainLevelHome, TheShopTabShowsTheStoreAndItsButtonOpensTheGallery) {
    Load();
    SpiderStoreHandler* store = refs()->spiderStoreHandler.get();
    ASSERT_NE(store, nullptr) << "the scene puts the store in the reference holder";
    EXPECT_FALSE(store->gameObject()->activeInHierarchy());
    Tap(Widget("TabBar/ShopButton"));
    host.RunSeconds(1.5f);  // the slide, then the store's set-up a second after it first shows
    EXPECT_TRUE(store->gameObject()->activeInHierarchy());
    // The tabs lie over the full-screen play button, so a tap that fell through would start the
    // run.
    EXPECT_EQ(GameManagers::gameState, GameState::Home) << "the tab's tap does not start the run";
    Tap(store->spiderGalaryButton->gameObject());
    EXPECT_TRUE(store->spiderPanel);
    EXPECT_TRUE(store->main_galary->activeInHierarchy());
    EXPECT_TRUE(log.contains("SpiderStoreOpen"));
}

TEST_F(MainLevelHome, TheCastleButtonOpensTheCastleWithTheDiamondsHeld) {
    // The castle reads its balance from this preference, so it has to be there before the button
    // is tapped.
    PlayerPrefs::SetInt("Diamond", 50);
    Load();
    Tap(Widget("HomePanel/CastleButton"));
    EXPECT_TRUE(log.contains("Open Meta"));
    MetaHolder* castle = MetaHolder::Instance.alive();
    ASSERT_NE(castle, nullptr);
    EXPECT_TRUE(castle->gameObject()->activeInHierarchy());
    EXPECT_EQ(castle->_currentCoins, 50);
    EXPECT_EQ(castle->_amountText->text, "50");
    EXPECT_EQ(GameManagers::gameState, GameState::Home);
    // Leaving the castle stores the balance again, which is where an unspent amount could be lost
    // or doubled.
    castle->_backButton->Click();
    EXPECT_EQ(PlayerPrefs::GetInt("Diamond"), 50) << "nothing spent, nothing lost";
}

TEST_F(MainLevelHome, TheUpgradeButtonWithEnoughCoinsRaisesTheCharacterLevel) {
    // Marks the starting coins as already given, so the 1000 set next is kept and not replaced by
    // the first launch's 100.
    PlayerPrefs::SetInt("InitialCash", 1);
    PlayerPrefs::SetInt("savedcoins", 1000);
    Load();
    // Gives the upgrade panel time to set itself up and show the button that fits the price and
    // the coins.
    host.RunSeconds(0.5f);
    auto* panel = Widget("HomePanel/CharacterUpgrade")->GetComponent<Marrowind::UpgradeButtonProfile>();
    ASSERT_NE(panel, nullptr);
    auto* profile = FindObjectOfType<Marrowind::CharacterUpgrade>();
    EXPECT_EQ(panel->upgradeProfile.get(), profile) << "bound to the player's profile";
    const int before = profile->CharcterUpGradeCount();
    ASSERT_TRUE(panel->upGradeButton->activeInHierarchy());
    Tap(panel->upGradeButton.get());
    EXPECT_EQ(profile->CharcterUpGradeCount(), before + 1);
    host.RunSeconds(0.5f);
    // Without the upgrade the creature starts at 1, so 2 shows that the purchase reached the run
    // and not only the stored profile.
    EXPECT_EQ(refs()->spiderHandler->currentLevelCount, 2) << "the creature starts the run a level up";
    EXPECT_EQ(Marrowind::CurrencyManager::Instance()->Coins, 1000 - content::kCharacterUpgradeStartPrice);
    EXPECT_EQ(GameManagers::gameState, GameState::Home);
}

TEST_F(MainLevelHome, TheBonusTabOpensTheDailyRewardAndTheWheelAndEachClosesAgain) {
    Load();
    GameObject* daily = Widget("BonusPanel/DailyRewardPanel");
    GameObject* wheel = Widget("BonusPanel/LuckySpinnerPanel");
    ASSERT_TRUE(daily && wheel);
    EXPECT_FALSE(daily->activeSelf());
    EXPECT_FALSE(wheel->activeSelf());
    Tap(Widget("TabBar/BonusButton"));
    // The tab slides in, and Tap reads positions once, so the buttons must have come to rest
    // first.
    host.RunSeconds(0.5f);
    Tap(Widget("BonusPanel/DailyRewardButton"));
    EXPECT_TRUE(daily->activeInHierarchy());
    Tap(Widget("BonusPanel/DailyRewardPanel/CloseButton"));
    EXPECT_FALSE(daily->activeSelf());
    Tap(Widget("BonusPanel/LuckySpinButton"));
    EXPECT_TRUE(wheel->activeInHierarchy());
    Tap(Widget("BonusPanel/LuckySpinnerPanel/CloseButton"));
    EXPECT_FALSE(wheel->activeSelf());
    EXPECT_EQ(GameManagers::gameState, GameState::Home);
}

TEST_F(MainLevelHome, TheTutorialShowsItsFirstStepAtTheFirstLaunchAndGoesOnWithTheTap) {
    // The list the scene's tutorial is built from. Checking against it keeps the test valid when a
    // message or a target changes.
    const auto& steps = content::TutorialSteps();
    Load();
    TutorialManager* tutorial = TutorialManager::Instance.get();
    ASSERT_NE(tutorial, nullptr) << "the first gameplay scene holds the tutorial";
    ASSERT_EQ(tutorial->steps.size(), steps.size());
    EXPECT_TRUE(tutorial->tutorialPanel->activeInHierarchy());
    EXPECT_EQ(tutorial->messageText->text, steps[0].message);
    EXPECT_EQ(tutorial->steps[0].triggerKey, "Tap");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        ASSERT_NE(tutorial->steps[i].handObject.get(), nullptr) << steps[i].handOn;
        // Each step has a hand of its own, and only the current step's is visible: true for step
        // 0, false for the others.
        EXPECT_EQ(tutorial->steps[i].handObject->activeSelf(), i == 0);
    }
    // The hand points at the start button, and a tap there goes through it to the run.
    Tap(Widget(steps[0].handOn));
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
    // The finished step is stored at once as the index of the next, so a restart during the run
    // goes on with the second step.
    EXPECT_EQ(PlayerPrefs::GetInt(TutorialManager::TutorialStepKey), 1);
    EXPECT_FALSE(tutorial->tutorialPanel->activeInHierarchy()) << "out of sight during the run";

    // The next home screen shows the second step; its key is the character upgrade's.
    GameManagers::changeGameState(GameState::Complete);
    Load();
    // Fetched again because the scene has been loaded since, so that the checks do not depend on
    // whether the tutorial object survives a load.
    tutorial = TutorialManager::Instance.get();
    EXPECT_EQ(tutorial->currentStep, 1);
    EXPECT_TRUE(tutorial->tutorialPanel->activeInHierarchy());
    EXPECT_EQ(tutorial->messageText->text, steps[1].message);
    EXPECT_TRUE(tutorial->steps[1].handObject->activeInHierarchy());
    // The hand is a child of the widget it points at, so it follows that widget when the layout
    // moves.
    EXPECT_EQ(tutorial->steps[1].handObject->transform()->parent(), Widget(steps[1].handOn)->transform());
}

TEST_F(MainLevelHome, AFinishedTutorialShowsNothing) {
    PlayerPrefs::SetInt(TutorialManager::TutorialCompleteKey, 1);
    // The stored step equals the number of steps, one past the last valid index, so the tutorial
    // must not use it to look up a step.
    PlayerPrefs::SetInt(TutorialManager::TutorialStepKey, static_cast<int>(content::TutorialSteps().size()));
    Load();
    TutorialManager* tutorial = TutorialManager::Instance.get();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->tutorialPanel->activeSelf());
    for (const auto& step : tutorial->steps) EXPECT_FALSE(step.handObject->activeSelf());
}

TEST_F(MainLevelHome, ATapOutsideTheHomeScreensWidgetsStillStartsTheRun) {
    Load();
    // The counterpart of the tab checks: where no widget lies on top, the play button behind the
    // home screen must still receive the tap.
    Tap(ui()->homePanel->transform()->Find("TapToPlay")->gameObject());
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
    EXPECT_FALSE(ui()->homePanel->activeSelf());
}

}  // namespace

namespace {

// What a won level leads to in the scene: the bar, the countdown, the skin bar, the hub and the
// camera that follows the player there.
TEST_F(MainLevelScene, TheLevelEndIsWiredToTheBarTheSkinsAndTheHub) {
    Load();
    GameObject* complete = ui()->competePanel.get();
    ASSERT_NE(complete->transform()->Find("ClaimButton"), nullptr);
    ASSERT_NE(complete->transform()->Find("BonusBar/Pointer"), nullptr);
    GameObject* decline = complete->transform()->Find("NoThanksButton")->gameObject();
    EXPECT_FALSE(decline->activeSelf());
    ASSERT_NE(refs()->progressionSystem.get(), nullptr);
    EXPECT_TRUE(ui()->haveProgressionSystem);
    Marrowind::PlayerShifting* shifting = refs()->playerShifting.get();
    ASSERT_NE(shifting, nullptr);
    // The claim handler and the reference holder must share one shifting object, or a claim would
    // move a different one from the one the rest of the scene watches.
    EXPECT_EQ(refs()->claimHandler->playerShifting.get(), shifting);
    EXPECT_EQ(shifting->spiderController.get(), refs()->spiderController.get());
    ASSERT_NE(shifting->nextButton.get(), nullptr);
    EXPECT_FALSE(shifting->nextButton->activeSelf());
    ASSERT_NE(shifting->endPoint.get(), nullptr);
    EXPECT_EQ(refs()->sceneHandler->raceLevelOffSet, 3);
    // Loading a main level raises this count by one, and together with the offset above it decides
    // when a claim leads to the race.
    EXPECT_EQ(SceneHandler::BounceLevel(), 1);  // this load of a main level counted
    EXPECT_GE(SceneManager::sceneCountInBuildSettings(), 3);

    // The rig's state picks the camera: the run's until the player is in the hub.
    CameraBrain* brain = refs()->cameraSateController->cameraBrain.get();
    VirtualCamera* run = refs()->cameraSateController->vCamGamePlay.get();
    VirtualCamera* hub = refs()->cameraSateController->vCamFreePlay.get();
    // The brain takes over the chosen camera's state when the frame is stepped, so a step is
    // needed before each comparison.
    host.Step();
    EXPECT_EQ(brain->transform()->position(), run->State().position);
    // The same animator trigger the hub uses; it changes the rig's state, and the brain follows
    // the camera that belongs to it.
    refs()->spiderController->cameraRigAnimator->SetTrigger("FreePlay");
    host.Step();
    EXPECT_EQ(brain->transform()->position(), hub->State().position);
}

TEST_F(MainLevelScene, ThePrivacyButtonOpensTheConfiguredPage) {
    EXPECT_EQ(content.privacyPolicyUrl, "https://example.com/critter-run/privacy");
    Load();
    Transform* button = ui()->homePanel->transform()->Find("HomeScreen/HomePanel/PrivacyButton");
    ASSERT_NE(button, nullptr);
    // Invoked directly, so this checks where the button leads, not whether it can be reached on
    // the screen.
    button->GetComponent<Button>()->onClick.Invoke();
    ASSERT_EQ(Application::openedURLs().size(), 1u);
    EXPECT_EQ(Application::openedURLs()[0], "https://example.com/critter-run/privacy");
    ResetApplicationSettings();
}

TEST(MainLevelPrivacy, AMissingOrBadAddressFileIsAnErrorButNotTheGames) {
    const fs::path dir = testing_support::UniqueTempDir("critter-privacy");
    fs::remove_all(dir);
    fs::copy(CRITTER_CONTENT_DIR, dir, fs::copy_options::recursive);
    // The cases are a file that is absent, one that parses but holds a number where text is
    // needed, and one cut off in the middle.
    struct Case {
        const char* text;  // nullptr: no file
        const char* error;
    } cases[] = {{nullptr, "privacy.json"}, {"{\"privacyPolicyUrl\": 7}", "privacy.json: privacyPolicyUrl"},
                 {"[1,", "privacy.json"}};
    for (const auto& c : cases) {
        // Host and log are new for each case, so an error from the case before cannot satisfy this
        // one's check.
        Host host;
        LogCapture log;
        // Removed in each pass, so the first case really has no file and the later ones start from
        // a new one.
        fs::remove(dir / "data" / "privacy.json");
        if (c.text) std::ofstream(dir / "data" / "privacy.json") << c.text;
        content::MainLevelContent loaded = content::LoadMainLevelContent(dir.string());
        // The error is logged but does not count against the content, so the game still starts,
        // only without an address.
        EXPECT_TRUE(loaded.ok()) << c.error;
        EXPECT_TRUE(loaded.privacyPolicyUrl.empty());
        EXPECT_TRUE(log.contains(LogLevel::Error, c.error)) << c.error;
    }
    fs::remove_all(dir);
}

}  // namespace
