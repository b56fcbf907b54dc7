// The home screen's start button and level buttons.
//
// The first creation ever shows the first-launch start button and marks the game as started;
// every later one shows the other. On the first frame one level button per level passed is
// shown, each with its animation only the first time it is ever shown; buttons past the passed
// levels keep their scene state and no index past the last button is touched.
#pragma once

#include <vector>

#include "platform/scene_object.hpp"

namespace Marrowind {

class HomeUiHandler : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> levelButtons;
    platform::Ref<platform::GameObject> startButtonInit;
    platform::Ref<platform::GameObject> startButtonFinal;
    int currentLevel = 1;

    static constexpr const char* kGameStatusKey = "GameStatus";
    static constexpr const char* kButtonShownPrefix = "ButtonShown_Index_";

    void LoadPlayerLevel();
    void ShowUnlockedButtons();
    void ActivateButtonWithAnimation(platform::GameObject* button);

    void Awake() override;
    void Start() override;
};

}  // namespace Marrowind
