// The end panels' buttons of a main level, bound as a player meets them:
//
// - the fail panel's "ReviveButton" asks the run controller for its ad-paid revive (the player
//   is back in the run once the ad's reward comes; without it the panel stays, as it was);
// - its "RetryButton" loads the main level again, which replays the same level, since a failed
//   run leaves the level counter where it was;
// - the complete panel's "ClaimButton" is the plain claim: the run's coins are already in the
//   wallet, so it closes the panel through the claim handler and loads the main level, which is
//   the next level by then.
//
// A button that loads the scene stops taking presses once pressed, so a double tap loads once.
#pragma once

namespace platform {
class Button;
class GameObject;
}
class ClaimHandler;
class SceneHandler;
class SpiderController;

namespace content {

struct EndPanelButtons {
    platform::Button* revive = nullptr;
    platform::Button* retry = nullptr;
    platform::Button* claim = nullptr;
};

EndPanelButtons BindEndPanelButtons(platform::GameObject* completePanel, platform::GameObject* failPanel,
                                    SpiderController* controller, ClaimHandler* claim, SceneHandler* scenes,
                                    int mainLevelIndex);

}  // namespace content
