/*
 * Holds the tutorial's step table and turns it into a working TutorialManager. The builder makes a
 * hidden message panel, then walks the table in order, finds each step's widget under "HomeScreen"
 * and hangs a hidden hand on it. The manager receives the panel, the text and one entry per table
 * row.
 */
#include "content/templates/tutorial_steps.hpp"

#include "content/templates/ui_blocks.hpp"
#include "game/core/services/tutorial_manager.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"

namespace content {

using namespace platform;

const std::vector<TutorialStepContent>& TutorialSteps() {
    static const std::vector<TutorialStepContent> steps = {
        {"Tap", "TAP TO PLAY, SWIPE TO STEER", "HomePanel/StartButtonInit"},
        {"DinoUpgrade", "LEVEL UP YOUR CRITTER", "HomePanel/CharacterUpgrade"},
        {"DinoSpeed", "MAKE IT RUN FASTER", "HomePanel/SpeedUpgrade"},
        {"BestOffers", "FIND NEW CRITTERS IN THE SHOP", "TabBar/ShopButton"},
        {"Bonuslevel", "OPEN THE BONUS TAB", "TabBar/BonusButton"},
        {"DaliyReward", "CLAIM YOUR DAILY REWARD", "BonusPanel/DailyRewardButton"},
        {"Luckyspin", "SPIN THE LUCKY WHEEL", "BonusPanel/LuckySpinButton"},
    };
    return steps;
}

namespace {

// Parented to the widget itself, so the hand follows it when it moves or is hidden; it starts
// inactive.
GameObject* Hand(Transform* target) {
    GameObject* hand = ui_blocks::Box("TutorialHand", target, 60, -50, 90, 90);
    auto* image = hand->AddComponent<Image>();
    image->sprite = "hand";
    image->raycastTarget = false;
    hand->SetActive(false);
    return hand;
}

}  // namespace

TutorialManager* BuildTutorial(GameObject* homePanel) {
    // With the pivot on the right edge, x = 450 places that edge, so the 900-wide panel spans -450
    // to 450 about its parent's centre.
    GameObject* panel = ui_blocks::Box("TutorialPanel", homePanel->transform(), 450, 120, 900, 100);
    panel->GetComponent<RectTransform>()->pivot = {1, 0.5f};  // it grows out of its right edge
    auto* back = panel->AddComponent<Image>();
    back->sprite = "tutorial_panel";
    back->raycastTarget = false;
    Text* message = ui_blocks::Label("Message", panel->transform(), 0, 0);
    message->GetComponent<RectTransform>()->sizeDelta = {860, 80};
    panel->SetActive(false);

    // Created without a parent, so hiding the home panel does not deactivate the manager.
    auto* tutorial = GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
    tutorial->tutorialPanel = panel;
    tutorial->messageText = message;
    Transform* screen = homePanel->transform()->Find("HomeScreen");
    for (const TutorialStepContent& step : TutorialSteps()) {
        Transform* target = screen ? screen->Find(step.handOn) : nullptr;
        if (!target) Debug::LogWarning(std::string("Tutorial: no widget \"") + step.handOn + "\" to point at");
        // A step whose widget is missing is still added, with a null hand, so later steps keep
        // their positions.
        tutorial->steps.push_back({step.message, target ? Hand(target) : nullptr, step.triggerKey});
    }
    return tutorial;
}

}  // namespace content
