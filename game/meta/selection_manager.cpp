/*
 * Drives the tab bar through one routine, Select, which the three button handlers call with their
 * tab. Select records the tab's name in currentPanel, moves the panels and then has RaiseButtons
 * place all three buttons. CloseAllPanels is the second way to Home: it animates the side panels
 * out instead of hiding them at once, then leaves the same state behind as selecting Home. Start
 * has to run first, because button positions are worked out from the heights it records.
 */
#include "game/meta/selection_manager.hpp"

#include "game/core/services/tutorial_manager.hpp"
#include "platform/application.hpp"
#include "platform/tween.hpp"
#include "platform/ui_tweens.hpp"

using namespace platform;

namespace {

const char* TabName(int tab) {
    static const char* const names[] = {"Home", "Shop", "Bonus"};
    return names[tab];
}

void MoveY(RectTransform* rt, float y, float duration) {
    if (!rt) return;
    // Stops the button's earlier move, so that two tweens never pull its height towards different
    // targets.
    Tween::Kill(rt);
    Tween::To(
        rt, [rt] { return rt->anchoredPosition.y; }, [rt](float v) { rt->anchoredPosition.y = v; }, y, duration);
}

void ReportStep(const char* key) {
    if (TutorialManager* tutorial = TutorialManager::Instance.alive()) tutorial->StepCompleted(key);
}

bool Shown(const RectTransform* rt) { return rt && rt->gameObject()->activeSelf(); }

}  // namespace

void SelectionManager::Start() {
    // The resting heights must be read before SelectHome, which already starts to lift the Home
    // button.
    if (RectTransform* b = homeBtn.alive()) homeBtnDefaultY = b->anchoredPosition.y;
    if (RectTransform* b = shopBtn.alive()) shopBtnDefaultY = b->anchoredPosition.y;
    if (RectTransform* b = bonusBtn.alive()) bonusBtnDefaultY = b->anchoredPosition.y;
    SelectHome();
}

void SelectionManager::SelectHome() { Select(Tab::Home); }
void SelectionManager::SelectShop() { Select(Tab::Shop); }
void SelectionManager::SelectBonus() { Select(Tab::Bonus); }

void SelectionManager::Select(Tab tab) {
    const char* name = TabName(static_cast<int>(tab));
    // currentPanel begins empty, so the SelectHome call in Start gets past this check.
    if (currentPanel == name) return;
    currentPanel = name;
    if (tab == Tab::Shop) ReportStep("BestOffers");
    if (tab == Tab::Bonus) ReportStep("Bonuslevel");

    RectTransform* panels[] = {homePanel.alive(), shopPanel.alive(), bonusPanel.alive()};
    const float width = static_cast<float>(Screen::width);
    // Indexed by Tab, like panels. On a 1080 wide screen Shop starts at x -1080 and Bonus at 1080;
    // Home's entry is not applied, so Home slides from wherever it stands.
    const float fromX[] = {0, -width, width};
    const int selected = static_cast<int>(tab);
    if (RectTransform* panel = panels[selected]) {
        Tween::Kill(panel);
        panel->gameObject()->SetActive(true);
        if (tab != Tab::Home) panel->anchoredPosition = {fromX[selected], 0};
        DOAnchorPos(panel, Vector2(0, 0), animDuration);
    }
    for (int i = 0; i < 3; ++i) {
        if (i == selected || !panels[i]) continue;
        Tween::Kill(panels[i]);
        panels[i]->gameObject()->SetActive(false);
    }
    RaiseButtons(tab);
}

void SelectionManager::CloseAllPanels() {
    const float width = static_cast<float>(Screen::width);
    auto slideOut = [this](RectTransform* panel, float x) {
        if (!Shown(panel)) return;
        Tween::Kill(panel);
        // The callback runs after the slide, when the panel's object may be gone, so it holds a
        // Ref and checks it.
        Ref<GameObject> go(panel->gameObject());
        DOAnchorPos(panel, Vector2(x, 0), animDuration).OnComplete([go] {
            if (GameObject* g = go.alive()) g->SetActive(false);
        });
    };
    slideOut(shopPanel.alive(), -width);
    slideOut(bonusPanel.alive(), width);
    if (RectTransform* home = homePanel.alive()) {
        Tween::Kill(home);
        home->gameObject()->SetActive(true);
        DOAnchorPos(home, Vector2(0, 0), animDuration);
    }
    RaiseButtons(Tab::Home);
    currentPanel = "Home";
}

void SelectionManager::RaiseButtons(Tab selected) {
    // Targets are built from the recorded heights, not the current ones, so repeated selections do
    // not add up: a button resting at 10 goes to 40 with an offset of 30, and back to 10.
    MoveY(homeBtn.alive(), homeBtnDefaultY + (selected == Tab::Home ? selectedYOffset : 0), animDuration);
    MoveY(shopBtn.alive(), shopBtnDefaultY + (selected == Tab::Shop ? selectedYOffset : 0), animDuration);
    MoveY(bonusBtn.alive(), bonusBtnDefaultY + (selected == Tab::Bonus ? selectedYOffset : 0), animDuration);
}
