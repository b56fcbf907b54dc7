// The shift of the player into the free-play hub of the main scene, after a claimed win.
//
// One chain of tweens and delayed calls: the creature walks into the entry portal, comes out of
// the exit portal at the hub's spawn point at three times its size, and takes the hub walking
// behaviour; five seconds later the hub's next button shows. Tweens run in game time and the
// three waits (0.5 s, 2 s, 5 s) in real time, so a frozen game holds the walk but not the waits.
// The game state is not changed: the hub is played in `Complete`.
//
// The shift runs once per scene: a second call, or any call while a bonus scene is loading, does
// nothing, so it never shifts twice nor reaches for the portals it has already destroyed. Every
// scene reference is a handle; a missing one skips its own step.
//
// `OnPlayerInFreePlay` is raised when the shift starts; the hub's components and several run
// components switch over on it. It belongs to the scene and is emptied when the scene goes.
#pragma once

#include "platform/event.hpp"
#include "platform/scene_object.hpp"

class SpiderController;
class EndPointUpdater;

namespace Marrowind {

class PlayerShifting : public platform::Component {
public:
    // Raised once when the player enters the hub.
    static inline platform::Event<> OnPlayerInFreePlay{platform::Lifetime::Scene};

    static constexpr float kPortalGrow = 1.5f;
    static constexpr float kPortalGrowSeconds = 1.0f;
    static constexpr float kWalkInDistance = 4.0f;
    static constexpr float kWalkInSeconds = 1.5f;
    static constexpr float kShrinkModelSeconds = 0.3f;
    static constexpr float kShrinkPortalSeconds = 0.5f;
    static constexpr float kSwitchDelay = 0.5f;      // real time
    static constexpr float kPortalLifetime = 1.0f;
    static constexpr float kModelRegrowSeconds = 0.1f;
    static constexpr float kHubScale = 3.0f;
    static constexpr float kHubScaleSeconds = 1.0f;
    static constexpr float kExitPortalScale = 1.5f;
    static constexpr float kExitPortalSeconds = 0.5f;
    static constexpr float kWalkOutDistance = 7.0f;
    static constexpr float kWalkOutSeconds = 1.5f;
    static constexpr float kFreezeDelay = 2.0f;      // real time
    static constexpr float kNextButtonDelay = 5.0f;  // real time

    platform::Ref<SpiderController> spiderController;
    platform::Ref<platform::Transform> PlayerSpwanPosition;
    platform::Ref<EndPointUpdater> endPoint;
    // A bonus scene is loading: the player stays where the claim left it.
    bool isPlayerInBounceLeve = false;
    platform::Ref<platform::GameObject> nextButton;

    // The claim routing's entry, right after the scene switcher's decision.
    void SpiderShifting();
    // True once the shift has started in this scene.
    bool hasShifted() const { return shifted_; }

private:
    void OnLevelComplete();
    void InDoorParticleSetting();
    void AfterWalkIn();
    void PlayerSwitch();
    void ResetAccordinglyFreePlay();
    void OutDoorParticleSetting();
    void SetSpiderInFreePlay();
    void EndableNextButton();
    void PortalClip();
    void ModelTrigger(const char* trigger);

    bool shifted_ = false;
};

}  // namespace Marrowind
