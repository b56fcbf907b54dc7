// The first-run tutorial of the main scene: the tutorial service with its panel on the home
// panel and one pointing hand per step, on the widget where the step's action happens.
//
// The panel and the hands let every touch through, so the tutorial never stands between the
// player and the button it points at; being on the home panel, they are out of sight during a
// run and the step reached shows again at the next home screen.
#pragma once

#include <string>
#include <vector>

class TutorialManager;

namespace platform {
class GameObject;
}

namespace content {

struct TutorialStepContent {
    const char* triggerKey;
    const char* message;
    const char* handOn;  // the pointed widget's path under the home screen
};

// The steps in the order a new player meets them.
const std::vector<TutorialStepContent>& TutorialSteps();

// Builds the service on `homePanel`, after the home screen (the hands' widgets) is placed there.
TutorialManager* BuildTutorial(platform::GameObject* homePanel);

}  // namespace content
