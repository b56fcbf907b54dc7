// The fail panel's buttons of a main level, bound as a player meets them:
//
// - "ReviveButton" asks the run controller for its ad-paid revive (the player is back in the run
//   once the ad's reward comes; without it the panel stays, as it was);
// - "RetryButton" loads the main level again, which replays the same level, since a failed run
//   leaves the level counter where it was; it stops taking presses once pressed, so a double tap
//   loads once.
//
// The complete panel's claim is the bonus bar's (level_end.hpp).
#pragma once

namespace platform {
class Button;
class GameObject;
}
class SceneHandler;
class SpiderController;

namespace content {

struct FailPanelButtons {
    platform::Button* revive = nullptr;
    platform::Button* retry = nullptr;
};

FailPanelButtons BindFailPanelButtons(platform::GameObject* failPanel, SpiderController* controller, SceneHandler* scenes,
                                      int mainLevelIndex);

}  // namespace content
