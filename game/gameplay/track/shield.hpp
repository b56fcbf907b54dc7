// The ad-paid shield and the magnet pickups.
//
// The shield has no timer: it lasts until the end detection or a failed run. The run speeds it
// restores are the ones taken shortly after the latest run start. On a failed run only the
// animation speed goes back: the failed, hidden player must stay where the failure stopped it,
// and a revive's run start sets the follow speed again.
#pragma once

#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"

namespace Marrowind {
class SpiderHandler;
}
class SpiderController;

class ShieldBoost : public platform::Component {
public:
    static constexpr float kRememberDelay = 0.05f;

    static inline platform::Event<> onShieldBoostEnter{platform::Lifetime::Scene};
    static inline platform::Event<> onShieldBoostExit{platform::Lifetime::Scene};

    platform::Ref<Marrowind::SpiderHandler> spiderHandler;
    float boosterSpeed = 0;
    float currentSpeed = 0;
    float currentAnimatorSpeed = 1;
    bool isShieldApply = false;

    void ApplyBoosterAD();
    void ApplyBooster();
    void OnAdSuccess() { ApplyBooster(); }
    void OnFaildToLoadAd() {}
    void AddData();
    void EndShieldBooster();
    void KillAllAnimation() { EndShieldBooster(); }
    void EndSpecialBooster();

    void Awake() override;

private:
    void SetAnimatorSpeed(float speed);
};

class ApplyShield : public platform::Component {
public:
    platform::Ref<Marrowind::SpiderHandler> spiderHandler;
    bool canHit = false;

    void OnTriggerEnter(platform::Collider* other) override;
};

class MagnetBooster : public platform::Component {
public:
    bool magnetstart = false;
    platform::Ref<SpiderController> spiderController;

    void OnAdSuccess();
    void Fail() {}

    void OnTriggerEnter(platform::Collider* other) override;
};

class Magnet : public platform::Component {
public:
    // The player's creature picked this magnet up.
    static inline platform::Event<Magnet*> OnMagnetPicked{platform::Lifetime::Scene};

    platform::Ref<Marrowind::SpiderHandler> spiderHandler;
    float magnetTime = 5;
    platform::Ref<platform::GameObject> visual;
    platform::Ref<platform::Collider> collider;

    void Action();

    void OnTriggerEnter(platform::Collider* other) override;

private:
    platform::Routine RemoveLater();
};
