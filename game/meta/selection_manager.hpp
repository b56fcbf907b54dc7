// The home screen's tab bar: Home, Shop and Bonus. Selecting a tab slides its panel in (Shop
// from the left, Bonus from the right), hides the other two at once and raises the tab's button;
// reselecting the current tab does nothing. Back to Home slides an open side panel out.
//
// A panel's running slide is stopped before it is moved again, so a slide-out that was still
// running can never hide a panel that has just been selected.
#pragma once

#include <string>

#include "platform/scene_object.hpp"
#include "platform/ui.hpp"

class SelectionManager : public platform::Component {
public:
    platform::Ref<platform::RectTransform> shopPanel;
    platform::Ref<platform::RectTransform> homePanel;
    platform::Ref<platform::RectTransform> bonusPanel;
    platform::Ref<platform::RectTransform> shopBtn;
    platform::Ref<platform::RectTransform> homeBtn;
    platform::Ref<platform::RectTransform> bonusBtn;
    float homeBtnDefaultY = 0;
    float shopBtnDefaultY = 0;
    float bonusBtnDefaultY = 0;
    float selectedYOffset = 30;
    float animDuration = 0.3f;
    std::string currentPanel;

    void SelectHome();
    void SelectShop();
    void SelectBonus();
    void CloseAllPanels();

    void Start() override;

private:
    enum class Tab { Home, Shop, Bonus };
    void Select(Tab tab);
    void SlideIn(platform::RectTransform* panel, float fromX);
    void RaiseButtons(Tab selected);
};
