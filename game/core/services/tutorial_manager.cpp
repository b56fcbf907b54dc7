/*
 * Walks the player through the steps, with the stored index and flag deciding in `Start` whether
 * to show a step or hide everything. From there a matching key leads through `StepCompleted` to
 * `NextStep`, which shows the following step or ends the tutorial. `NextStep` and `ShowStep` can
 * also be called directly, and then no key is checked.
 */
#include "game/core/services/tutorial_manager.hpp"

#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/tween.hpp"

using platform::PlayerPrefs;

void TutorialManager::Awake() {
    if (!Instance.alive()) Instance = this;
}

void TutorialManager::Start() {
    tutorialComplete = PlayerPrefs::GetInt(TutorialCompleteKey, 0) == 1;
    currentStep = PlayerPrefs::GetInt(TutorialStepKey, 0);
    platform::Debug::Log(std::to_string(currentStep));
    if (!tutorialComplete && currentStep < stepCount()) {
        ShowStep(currentStep);
    } else {
        if (platform::GameObject* panel = tutorialPanel.alive()) panel->SetActive(false);
        HideAll();
    }
}

void TutorialManager::HideAll() {
    for (const TutorialStep& step : steps)
        if (platform::GameObject* hand = step.handObject.alive()) hand->SetActive(false);
}

void TutorialManager::ShowStep(int index) {
    if (index < 0 || index >= stepCount()) return;
    currentStep = index;
    PlayerPrefs::SetInt(TutorialStepKey, currentStep);
    PlayerPrefs::Save();

    const TutorialStep& step = steps[static_cast<std::size_t>(index)];
    platform::GameObject* panel = tutorialPanel.alive();
    if (panel) panel->SetActive(true);
    else platform::Debug::LogWarning("TutorialManager: no tutorial panel to show the step on");
    if (platform::Text* label = messageText.alive()) label->text = step.message;
    // All hands go off before this step's comes on; in the other order a hand shared by two steps
    // would be hidden again.
    HideAll();
    if (platform::GameObject* hand = step.handObject.alive()) hand->SetActive(true);

    // Without a panel the text, the hand and the stored index are already updated, so the step can
    // still be completed; only the opening animation is skipped.
    if (!panel) return;
    // The panel grows out of its right edge.
    if (auto* rect = panel->GetComponent<platform::RectTransform>()) rect->pivot = {1, 0.5f};
    panel->transform()->SetLocalScale({0, 1, 1});
    platform::DOScaleX(panel->transform(), 1, 0.35f).SetEase(platform::Ease::OutBack);
}

void TutorialManager::StepCompleted(const std::string& key) {
    if (tutorialComplete || currentStep < 0 || currentStep >= stepCount()) return;
    // Exact match with the current step: if step 0 waits for "a" and step 1 for "b", reporting "b"
    // first does nothing and must be repeated after "a".
    if (steps[static_cast<std::size_t>(currentStep)].triggerKey != key) return;
    NextStep();
}

void TutorialManager::NextStep() {
    currentStep += 1;
    // Stored here as well as in `ShowStep`, because after the last step `ShowStep` is not called:
    // with three steps the stored index ends at 3.
    PlayerPrefs::SetInt(TutorialStepKey, currentStep);
    PlayerPrefs::Save();
    if (currentStep < stepCount()) ShowStep(currentStep);
    else EndTutorial();
}

void TutorialManager::EndTutorial() {
    // Set before the closing animation, so keys reported while the panel shrinks are ignored.
    tutorialComplete = true;
    PlayerPrefs::SetInt(TutorialCompleteKey, 1);
    PlayerPrefs::Save();
    platform::GameObject* panel = tutorialPanel.alive();
    if (!panel) {
        HideAll();
        return;
    }
    platform::Ref<platform::GameObject> panelRef = panel;
    platform::Ref<TutorialManager> self = this;
    // The hands stay visible until the panel has closed. Both references are checked again, as the
    // panel or the manager may be destroyed during the 0.3 s.
    platform::DOScaleX(panel->transform(), 0, 0.3f).SetEase(platform::Ease::InBack).OnComplete([self, panelRef] {
        if (platform::GameObject* p = panelRef.alive()) p->SetActive(false);
        if (TutorialManager* t = self.alive()) t->HideAll();
    });
}

void TutorialManager::ResetTutorial() {
    PlayerPrefs::SetInt(TutorialCompleteKey, 0);
    PlayerPrefs::SetInt(TutorialStepKey, 0);
    PlayerPrefs::Save();
}
