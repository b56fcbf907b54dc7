/*
 * Drives the home screen's tab bar through simulated time and checks which panel is shown, where
 * panels and buttons have moved, and which tutorial step is reached. Selecting a tab changes
 * visibility at once, while positions change over the following frames, so tests advance the host
 * before checking where things end up. Each test first steps the host once, which is when the bar
 * opens on Home.
 */
#include "game/meta/selection_manager.hpp"

#include <gtest/gtest.h>

#include "game/core/services/tutorial_manager.hpp"
#include "platform/application.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"

using namespace platform;

namespace {

class TabBar : public ::testing::Test {
protected:
    Host host;
    LogCapture log;
    SelectionManager* tabs = nullptr;
    TutorialManager* tutorial = nullptr;
    RectTransform *home = nullptr, *shop = nullptr, *bonus = nullptr;
    RectTransform *homeBtn = nullptr, *shopBtn = nullptr, *bonusBtn = nullptr;

    RectTransform* Rect(const char* name, Transform* parent, float y = 0) {
        auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
        rt->anchoredPosition = {0, y};
        return rt;
    }

    void SetUp() override {
        BuildScope scope;
        tutorial = GameObject::Create("Tutorial")->AddComponent<TutorialManager>();
        // In this order, opening the shop brings currentStep to 1 and opening the bonus panel then
        // brings it to 2.
        tutorial->steps = {{"Best offers", {}, "BestOffers"}, {"Bonus", {}, "Bonuslevel"}, {"Spin", {}, "Luckyspin"}};
        GameObject* root = GameObject::Create("HomeScreen");
        root->AddComponent<RectTransform>();
        home = Rect("HomePanel", root->transform());
        shop = Rect("ShopPanel", root->transform());
        bonus = Rect("BonusPanel", root->transform());
        // Buttons rest at -900; the selected one is expected at -870, 30 units higher.
        homeBtn = Rect("HomeBtn", root->transform(), -900);
        shopBtn = Rect("ShopBtn", root->transform(), -900);
        bonusBtn = Rect("BonusBtn", root->transform(), -900);
        tabs = root->AddComponent<SelectionManager>();
        tabs->homePanel = home;
        tabs->shopPanel = shop;
        tabs->bonusPanel = bonus;
        tabs->homeBtn = homeBtn;
        tabs->shopBtn = shopBtn;
        tabs->bonusBtn = bonusBtn;
    }

    bool Shown(RectTransform* rt) { return rt->gameObject()->activeSelf(); }
};

}  // namespace

TEST_F(TabBar, OpensOnHomeWithItsButtonRaised) {
    EXPECT_EQ(tabs->currentPanel, "");
    host.Step();
    EXPECT_EQ(tabs->currentPanel, "Home");
    EXPECT_TRUE(Shown(home));
    EXPECT_FALSE(Shown(shop));
    EXPECT_FALSE(Shown(bonus));
    host.RunSeconds(0.4f);
    EXPECT_NEAR(homeBtn->anchoredPosition.y, -870.0f, 1e-3f);
    EXPECT_NEAR(shopBtn->anchoredPosition.y, -900.0f, 1e-3f);
}

TEST_F(TabBar, ShopSlidesInFromTheLeftOnceAndReportsItsStepOnce) {
    host.Step();
    tabs->SelectShop();
    EXPECT_TRUE(Shown(shop));
    EXPECT_FALSE(Shown(home));
    // The slide starts one full screen width to the left and ends at 0.
    EXPECT_NEAR(shop->anchoredPosition.x, -static_cast<float>(Screen::width), 1e-3f);
    EXPECT_EQ(tutorial->currentStep, 1);
    host.RunSeconds(0.15f);
    // No time passes between this reading and the next check, so a restarted slide would show up
    // as a jump back to the left edge.
    const float midway = shop->anchoredPosition.x;
    tabs->SelectShop();  // already selected: no restart from the edge
    EXPECT_EQ(shop->anchoredPosition.x, midway);
    EXPECT_EQ(tutorial->currentStep, 1);
    host.RunSeconds(0.3f);
    EXPECT_NEAR(shop->anchoredPosition.x, 0.0f, 1e-3f);
    EXPECT_NEAR(shopBtn->anchoredPosition.y, -870.0f, 1e-3f);
    EXPECT_NEAR(homeBtn->anchoredPosition.y, -900.0f, 1e-3f);
}

TEST_F(TabBar, BonusHidesShopAtOnceAndBackSlidesTheSidePanelOut) {
    host.Step();
    tabs->SelectShop();
    host.RunSeconds(0.4f);
    tabs->SelectBonus();
    // Switching between side panels hides the old one immediately; only going back to Home slides
    // it out.
    EXPECT_FALSE(Shown(shop));
    EXPECT_TRUE(Shown(bonus));
    EXPECT_NEAR(bonus->anchoredPosition.x, static_cast<float>(Screen::width), 1e-3f);
    EXPECT_EQ(tutorial->currentStep, 2);
    host.RunSeconds(0.4f);

    tabs->CloseAllPanels();
    EXPECT_EQ(tabs->currentPanel, "Home");
    EXPECT_TRUE(Shown(bonus));  // still sliding out
    EXPECT_TRUE(Shown(home));
    host.RunSeconds(0.15f);
    // After 0.15 s the panel is still on its way to the right edge, and it is hidden only once the
    // slide has finished.
    EXPECT_GT(bonus->anchoredPosition.x, 0.0f);
    host.RunSeconds(0.3f);
    EXPECT_FALSE(Shown(bonus));
    EXPECT_NEAR(homeBtn->anchoredPosition.y, -870.0f, 1e-3f);
    EXPECT_NEAR(bonusBtn->anchoredPosition.y, -900.0f, 1e-3f);
}

TEST_F(TabBar, ReopeningAPanelWhileItSlidesOutKeepsItShown) {
    host.Step();
    tabs->SelectShop();
    host.RunSeconds(0.4f);
    tabs->CloseAllPanels();
    // Leaves the slide-out unfinished. Reopening must cancel its pending hide, or the shop would
    // disappear during the next 0.5 s.
    host.RunSeconds(0.1f);
    tabs->SelectShop();
    host.RunSeconds(0.5f);
    EXPECT_TRUE(Shown(shop));
    EXPECT_NEAR(shop->anchoredPosition.x, 0.0f, 1e-3f);
    EXPECT_EQ(tabs->currentPanel, "Shop");
}
