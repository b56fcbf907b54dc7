/*
 * Changes the game state and the panel's visibility by hand, then checks the text the labels end
 * up with. The fixture wires a state machine, a reference holder, a wallet, a creature and a fail
 * panel that starts hidden. The level number reaches its label when a state change ends the level.
 * Coins, creature level and bar fill reach the fail panel once it has been shown for the first
 * time and a frame has run.
 */
#include <gtest/gtest.h>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/fail_panel.hpp"
#include "game/gameplay/level/level_no.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/scene.hpp"

namespace {

using namespace platform;

// The labels on the end panels: state machine, holder, panels, wallet and a creature.
class PanelLabels : public ::testing::Test {
protected:
    Host host;
    Ref<Marrowind::UIHandler> ui;
    Ref<Marrowind::SpiderHandler> creature;
    Ref<Marrowind::CurrencyManager> wallet;
    Ref<GameObject> failPanel;
    Ref<Text> levelLabel, coins, characterLevel, health;
    Ref<Image> bar;

    void SetUp() override {
        // Components made inside this scope wake when it closes, so they find their fields already
        // filled in, as they would in a loaded scene.
        BuildScope build;
        GameObject::Create("GameManagers")->AddComponent<GameManagers>();
        auto* u = GameObject::Create("UIHandler")->AddComponent<Marrowind::UIHandler>();
        u->haveProgressionSystem = true;
        bar = GameObject::Create("Bar")->AddComponent<Image>();
        u->progressionBar = bar.get();
        ui = u;
        auto* panel = GameObject::Create("FailPanel");
        // Hidden before its component is added, so the figures are taken at the first show and not
        // during setup.
        panel->SetActive(false);
        failPanel = panel;
        u->levelFailPanel = panel;
        auto* figures = panel->AddComponent<Marrowind::FailPanel>();
        coins = GameObject::Create("Coins", panel->transform())->AddComponent<Text>();
        characterLevel = GameObject::Create("Level", panel->transform())->AddComponent<Text>();
        health = GameObject::Create("Health", panel->transform())->AddComponent<Text>();
        figures->coinText = coins.get();
        figures->characterLevel = characterLevel.get();
        figures->characterHealth = health.get();
        auto* label = GameObject::Create("LevelLabel")->AddComponent<Marrowind::LevelNo>();
        label->levelname = "Level";
        levelLabel = GameObject::Create("LevelText", label->transform())->AddComponent<Text>();
        label->textLevelNo = levelLabel.get();
        wallet = GameObject::Create("CurrencyManager")->AddComponent<Marrowind::CurrencyManager>();
        creature = GameObject::Create("Spider")->AddComponent<Marrowind::SpiderHandler>();
        auto* refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
        refs->uiManager = u;
        refs->spiderHandler = creature.get();
    }
};

TEST_F(PanelLabels, TheLevelLabelShowsThePanelsNumberPlusOneWhenALevelEnds) {
    EXPECT_EQ(levelLabel->text, "Level 01");  // at creation, before any level started
    // The number is stored under the active scene's name and is one lower than the label: 11 is
    // shown as 12.
    PlayerPrefs::SetInt(SceneManager::GetActiveScene().name, 11);
    host.Step();
    GameManagers::changeGameState(GameState::Gameplay);
    LogCapture log;
    GameManagers::changeGameState(GameState::Complete);
    EXPECT_EQ(levelLabel->text, "Level 12");
    EXPECT_TRUE(log.contains(LogLevel::Info, "11"));
    // Set directly this time, without the store: 122 + 1 gives 123, and three digits appear in
    // full where a single digit was padded to 01.
    ui->levelNo = 122;
    GameManagers::changeGameState(GameState::Fail);
    EXPECT_EQ(levelLabel->text, "Level 123");
}

TEST_F(PanelLabels, TheFailPanelsFiguresAreTakenTheFirstTimeItShows) {
    host.Step();
    creature->currentLevelCount = 7;
    wallet->CollectCoin(45, true);
    // The health figure is the bar's fill written as a plain fraction, 0.75, not as a percentage.
    bar->set_fillAmount(0.75f);
    failPanel->SetActive(true);
    host.Step();
    EXPECT_EQ(characterLevel->text, "07");
    EXPECT_EQ(coins->text, "45");
    EXPECT_EQ(health->text, "0.75");

    // The level is now 12 and the wallet holds 45 + 5 = 50, yet the second show keeps 07 and 45.
    failPanel->SetActive(false);
    creature->currentLevelCount = 12;
    wallet->CollectCoin(5, true);
    failPanel->SetActive(true);
    host.Step();
    EXPECT_EQ(characterLevel->text, "07");
    EXPECT_EQ(coins->text, "45");
}

}  // namespace
