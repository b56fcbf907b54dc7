/*
 * Builds the home screen as one tree: the home, shop and bonus panels, the tab bar that switches
 * between them, and the coin counter. One selection manager on the root receives the clicks of the
 * tab and back buttons, while each upgrade panel handles its own two buttons. The builder leaves
 * the upgrade profiles unset, because they belong to the scene. Once the screen has been
 * instantiated, a separate binding step gives each panel its profile by upgrade type.
 */
#include "content/templates/home_screen.hpp"
#include "content/templates/effects.hpp"
#include "content/templates/ui_blocks.hpp"

#include <string>

#include "game/meta/coins_manager.hpp"
#include "game/meta/home_ui_handler.hpp"
#include "game/meta/selection_manager.hpp"
#include "game/meta/upgrade_button_profile.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

using namespace platform;
using Marrowind::HomeUiHandler;
using Marrowind::UpgradeButtonProfile;
using Marrowind::UpgradeType;

namespace content {

namespace {

using ui_blocks::Box;
using ui_blocks::Label;
using ui_blocks::MakeButton;
using ui_blocks::Stretch;

// A short pop played the first time a level button is shown.
void AddPop(GameObject* go) { ui_blocks::Punch(go, "Pop", 0.2f, 0.4f); }

// Builds one upgrade panel: a root that holds the behaviour and a stretched body that holds
// everything visible. The price and step are copied into the panel as its starting purchase amount
// and its increment. The ad handler is passed as a member pointer, because the two upgrade types
// differ in which method their ad button calls.
UpgradeButtonProfile* BuildUpgradePanel(const std::string& name, Transform* parent, float x, UpgradeType type,
                                        int price, int step, void (UpgradeButtonProfile::*adHandler)()) {
    GameObject* root = Box(name, parent, x, -420, 420, 300);
    // The first child is what the press effect squeezes.
    GameObject* body = Stretch("Body", root->transform());
    body->AddComponent<Image>()->sprite = "upgrade_panel";
    auto* panel = root->AddComponent<UpgradeButtonProfile>();
    panel->upgradeType = type;
    // The object's name doubles as this text, so renaming a panel changes both; the visible header
    // is chosen from the type instead.
    panel->headerTextToSet = name;
    panel->currLevel = 0;
    panel->purchaseAmount = price;
    panel->amountToMul = step;
    Label("Header", body->transform(), 0, 110, type == UpgradeType::Character ? "LEVEL" : "SPEED");
    panel->leveltext = Label("LevelText", body->transform(), 0, 50);
    // The coin and ad buttons occupy the same spot. The ad button starts inactive, so a new panel
    // shows the coin price, and the panel keeps both objects so it can swap them.
    Button* coin = MakeButton("UpgradeButton", body->transform(), 0, -80, panel, &UpgradeButtonProfile::PurchaseUpgrade);
    panel->upGradeButton = coin->gameObject();
    panel->purchaseBtnText = Label("PriceText", coin->transform(), 20, 0);
    Button* ad = MakeButton("AdsButton", body->transform(), 0, -80, panel, adHandler);
    ad->gameObject()->SetActive(false);
    panel->adsButton = ad->gameObject();
    // The punch is put on the body, not the root, so the root keeps its scale while the contents
    // pop.
    panel->animation = ui_blocks::Punch(body, "Pop", 0.1f, 0.3f);
    return panel;
}

// Puts two components on one counter object, the helper first and then the adapter, and both write
// to the same text. The burst sits inside the container and stays still until it is played.
void BuildCoinCounter(Transform* parent) {
    GameObject* root = Box("CoinsCounter", parent, 380, 860, 260, 80);
    root->AddComponent<Image>()->sprite = "coin_counter";
    auto* helper = root->AddComponent<Treasury_Systems::CoinsManagerHelper>();
    GameObject* container = Box("CoinsContainer", root->transform(), 0, 0, 260, 80);
    helper->coinsContainer = container->GetComponent<RectTransform>();
    helper->coinText = Label("CoinsText", container->transform(), 30, 0);
    ParticleSystem* burst = OneShotEffect("CoinBurst", container->transform());
    burst->duration = 1.0f;
    helper->coinBurst = burst;
    auto* adapter = root->AddComponent<Treasury_Systems::CoinsManager>();
    adapter->coinsText = helper->coinText;
}

// Panels are made first, then the tab bar, then the coin counter, so the later ones are drawn over
// the panels and stay visible whichever tab is open.
GameObject* BuildHomeScreen() {
    GameObject* root = Stretch("HomeScreen", nullptr);

    GameObject* home = Stretch("HomePanel", root->transform());
    GameObject* shop = Stretch("ShopPanel", root->transform());
    shop->AddComponent<Image>()->sprite = "panel_background";
    GameObject* bonus = Stretch("BonusPanel", root->transform());
    bonus->AddComponent<Image>()->sprite = "panel_background";

    auto* homeUi = home->AddComponent<HomeUiHandler>();
    // Made before any button that calls it, since the back and tab buttons bind to this instance;
    // its panel and button fields are filled further down, once those objects exist.
    auto* tabs = root->AddComponent<SelectionManager>();
    MakeButton("BackButton", shop->transform(), -420, 860, tabs, &SelectionManager::CloseAllPanels);
    MakeButton("BackButton", bonus->transform(), -420, 860, tabs, &SelectionManager::CloseAllPanels);

    // Start buttons: the run itself starts through the level panels, which own the tap.
    GameObject* startInit = Box("StartButtonInit", home->transform(), 0, -180, 360, 110);
    startInit->AddComponent<Image>()->sprite = "start_first";
    Label("Caption", startInit->transform(), 0, 0, "TAP TO PLAY");
    GameObject* startFinal = Box("StartButtonFinal", home->transform(), 0, -180, 360, 110);
    startFinal->AddComponent<Image>()->sprite = "start";
    Label("Caption", startFinal->transform(), 0, 0, "PLAY");
    // Both start buttons share one position and size, so swapping which one is active does not
    // shift the layout.
    homeUi->startButtonInit = startInit;
    homeUi->startButtonFinal = startFinal;

    GameObject* levels = Box("LevelButtons", home->transform(), 0, 500, 1000, 240);
    for (int i = 0; i < kHomeLevelButtonCount; ++i) {
        // Lays the buttons out in two rows of five: index 7 gets x = -400 + 200 * 2 = 0 and y =
        // -60. An index of 10 or more would land on top of the second row, so a larger count needs
        // a new layout.
        const float x = -400.0f + 200.0f * static_cast<float>(i % 5);
        const float y = i < 5 ? 60.0f : -60.0f;
        GameObject* b = Box("LevelButton" + std::to_string(i + 1), levels->transform(), x, y, 120, 100);
        b->AddComponent<Image>()->sprite = "level_button";
        const int n = i + 1;
        Label("Number", b->transform(), 0, 0, (n < 10 ? "0" : "") + std::to_string(n));
        AddPop(b);
        b->SetActive(false);
        // Pushed in level order, so entry 0 is the button numbered "01"; each is added already
        // inactive.
        homeUi->levelButtons.emplace_back(b);
    }

    // At 420 wide and centred on -230 and 230, the two panels span -440 to -20 and 20 to 440,
    // which leaves a gap of 40 between them.
    BuildUpgradePanel("CharacterUpgrade", home->transform(), -230, UpgradeType::Character, kCharacterUpgradeStartPrice,
                      kCharacterUpgradePriceStep, &UpgradeButtonProfile::UpgradeChAd);
    BuildUpgradePanel("SpeedUpgrade", home->transform(), 230, UpgradeType::Speed, kSpeedUpgradeStartPrice,
                      kSpeedUpgradePriceStep, &UpgradeButtonProfile::UpgradeSpeedAd);

    GameObject* bar = Box("TabBar", root->transform(), 0, -880, 1080, 160);
    bar->AddComponent<Image>()->sprite = "tab_bar";
    Button* shopBtn = MakeButton("ShopButton", bar->transform(), -340, 0, tabs, &SelectionManager::SelectShop);
    Button* homeBtn = MakeButton("HomeButton", bar->transform(), 0, 0, tabs, &SelectionManager::SelectHome);
    Button* bonusBtn = MakeButton("BonusButton", bar->transform(), 340, 0, tabs, &SelectionManager::SelectBonus);

    tabs->homePanel = home->GetComponent<RectTransform>();
    tabs->shopPanel = shop->GetComponent<RectTransform>();
    tabs->bonusPanel = bonus->GetComponent<RectTransform>();
    tabs->homeBtn = homeBtn->GetComponent<RectTransform>();
    tabs->shopBtn = shopBtn->GetComponent<RectTransform>();
    tabs->bonusBtn = bonusBtn->GetComponent<RectTransform>();
    // Home is the one panel left active, so the screen starts on it without a tab being selected.
    shop->SetActive(false);
    bonus->SetActive(false);

    BuildCoinCounter(root->transform());
    return root;
}

}  // namespace

void RegisterHomeScreenTemplates() { Templates::Register(kHomeScreenPath, BuildHomeScreen); }

// Call this on an instantiated home screen; a null screen is ignored. The search includes inactive
// objects, so it works while the home panel is hidden. Panels are matched by upgrade type rather
// than by order or name, and a null profile is written as it is, clearing the earlier link.
void BindUpgradeProfiles(GameObject* homeScreen, UpgradeProfile* character, UpgradeProfile* speed) {
    if (!homeScreen) return;
    for (UpgradeButtonProfile* panel : homeScreen->GetComponentsInChildren<UpgradeButtonProfile>(true)) {
        if (panel->upgradeType == UpgradeType::Character) panel->upgradeProfile = character;
        if (panel->upgradeType == UpgradeType::Speed) panel->upgradeProfile = speed;
    }
}

}  // namespace content
