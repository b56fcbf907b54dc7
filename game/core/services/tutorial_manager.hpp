// The first-run tutorial: a fixed list of steps, each a message on a panel and an optional hand,
// completed by its trigger key.
//
// Components report their key through `StepCompleted` whenever their action happens; only the
// current step's key advances, other keys are ignored and not remembered. The step index and the
// finished flag are stored (and saved at once) after every change, so a restart resumes at the
// same step and a finished tutorial never shows again. A stored index past the list hides the
// tutorial without finishing it.
#pragma once

#include <string>
#include <vector>

#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"
#include "platform/statics.hpp"

struct TutorialStep {
    std::string message;
    platform::Ref<platform::GameObject> handObject;
    std::string triggerKey;
};

class TutorialManager : public platform::Component {
public:
    static inline platform::Ref<TutorialManager> Instance;
    static inline const platform::StaticReset InstanceReset{platform::Lifetime::Host, [] { Instance = nullptr; }};

    platform::Ref<platform::GameObject> tutorialPanel;
    platform::Ref<platform::Text> messageText;
    std::vector<TutorialStep> steps;
    int currentStep = 0;
    bool tutorialComplete = false;

    static constexpr const char* TutorialCompleteKey = "TutorialComplete";
    static constexpr const char* TutorialStepKey = "CurrentTutorialStep";

    void StepCompleted(const std::string& key);
    void ShowStep(int index);
    void NextStep();
    void EndTutorial();
    // Clears the stored progress; the running tutorial carries on until the next scene load.
    void ResetTutorial();

    void Awake() override;
    void Start() override;

private:
    void HideAll();
    int stepCount() const { return static_cast<int>(steps.size()); }
};
