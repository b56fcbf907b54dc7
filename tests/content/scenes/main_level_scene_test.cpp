#include "content/scenes/main_level_scene.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/level_handler.hpp"
#include "game/gameplay/level/level_objects_placer.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/rendering.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"

namespace {

using namespace platform;
namespace fs = std::filesystem;

class MainLevelScene : public ::testing::Test {
protected:
    Host host;
    content::MainLevelContent content;

    void SetUp() override {
        content = content::LoadMainLevelContent(CRITTER_CONTENT_DIR);
        content::RegisterMainLevelScene(content);
    }
    void Load() {
        SceneManager::LoadScene(content::kMainLevelSceneIndex);
        host.RunFrames(2);  // built, then the first frame raises Home
    }
    RefrenceManager* refs() const { return RefrenceManager::Instance(); }
    Marrowind::UIHandler* ui() const { return refs()->uiManager.get(); }
    Marrowind::LevelHandler* loader() const { return refs()->levelHandler.get(); }
};

TEST_F(MainLevelScene, ShipsCleanAndOpensOnTheHomePanelWithTheFirstLevelBuilt) {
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
    EXPECT_EQ(placer->spiderContainer->childCount(),
              static_cast<int>(design.creatures.size() + design.collectables.size()));
    // The end point stands on the track at its marker; the runner follows the level's spline.
    auto* controller = refs()->spiderController.get();
    ASSERT_NE(controller->splineMove->spline(), nullptr);
    ASSERT_TRUE(design.endPoint);
    Vector3 end = controller->splineMove->spline()->EvaluatePosition(design.endPoint->at);
    Vector3 endPoint = loader()->endPointPrefeb->position();
    EXPECT_NEAR(endPoint.z, end.z, 1e-3);
    EXPECT_EQ(RenderSettings::Current().fogEndDistance, design.fogEnd);
    EXPECT_EQ(QualitySettings::Current().shadowDistance, 0);

    EXPECT_EQ(refs()->spiderHandler->currentLevelCount, 1);  // the character profile's start level
    EXPECT_EQ(refs()->spiderHandler->levelText->text, "01");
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
    EXPECT_GT(runner->transform()->position().z, start.z + 1.0f);

    // A drag to the right across the middle of the screen swerves the player right, within the lane.
    Transform* player = refs()->spiderController->transform();
    const float x0 = player->localPosition().x;
    host.PointerDown({540, 900});
    host.Step();
    for (int i = 1; i <= 10; ++i) {
        host.PointerMove({540.0f + 30.0f * static_cast<float>(i), 900});
        host.Step();
    }
    host.RunSeconds(0.5f);
    host.PointerUp({840, 900});
    host.Step();
    EXPECT_GT(player->localPosition().x, x0 + 0.1f);
    EXPECT_LE(player->localPosition().x, 1.5f + 1e-4f);

    GameManagers::changeGameState(GameState::Complete);
    EXPECT_EQ(PlayerPrefs::GetInt("MainLevel"), 1);
    host.RunSeconds(2.0f);
    EXPECT_TRUE(ui()->competePanel->activeSelf());

    Load();
    EXPECT_EQ(ui()->levelCounter->text, "LEVEL 02");
    EXPECT_EQ(loader()->loadlevel->name(), "level_02");
}

TEST_F(MainLevelScene, PastTheLastLevelARandomMiddleLevelIsBuilt) {
    const int rows = static_cast<int>(content.catalog.levels.size());
    PlayerPrefs::SetInt("MainLevel", rows + 5);
    Load();
    EXPECT_GE(loader()->levelNo, 3);
    EXPECT_LE(loader()->levelNo, rows - 2);
    EXPECT_EQ(ui()->levelCounter->text, "LEVEL " + std::to_string(rows + 6));
    ASSERT_NE(loader()->loadlevel.get(), nullptr);
}

// A copy of the shipped content with one level file broken.
TEST(MainLevelContent, ABrokenLevelFileIsNamedAndItsIndexLoadsEmptyWithoutACrash) {
    Host host;
    const fs::path dir = fs::temp_directory_path() / ("main_level_content_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(CRITTER_CONTENT_DIR, dir, fs::copy_options::recursive);
    std::ofstream(dir / "levels" / "level_02.json") << R"({"track": {"points": [[0,0,0],[0,0,50]]}, "gates": []})";
    LogCapture log;
    content::MainLevelContent broken = content::LoadMainLevelContent(dir.string());
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.errors.front().find("level_02.json: unknown section \"gates\""), std::string::npos);
    content::RegisterMainLevelScene(broken);
    PlayerPrefs::SetInt("MainLevel", 1);
    SceneManager::LoadScene(1);
    host.RunFrames(2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Level template refused: level_02.json"));
    auto* loader = RefrenceManager::Instance()->levelHandler.get();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->loadlevel.get(), nullptr);
    EXPECT_EQ(GameManagers::gameState, GameState::Home);  // the rest of the scene still runs
    fs::remove_all(dir);
}

}  // namespace
