// Timed boosts of the player's run: the speed pad, the super boost and the ad-paid special boost,
// the booster objects hidden by the super boost and the countdown-fill button widget.
//
// Every boost runs the routine named "Booster": it remembers the follow speed and the creature's
// animation speed when the boost starts, raises the speed, and writes the remembered values back
// when its time is up; `Fail` stops it with nothing written back. The follower and the animator
// are reached through handles at the moment of use, so a boost whose time ends after the level's
// end removed the follower writes nothing.
#pragma once

#include <vector>

#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline_follower.hpp"
#include "platform/tween.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"
#include "platform/statics.hpp"

namespace Marrowind {
class SpiderHandler;
}

// What the three timed boosts share.
class BoostBase : public platform::Component {
public:
    static constexpr const char* kRoutineName = "Booster";
    static constexpr float kBoostAnimatorSpeed = 2.0f;

    platform::Ref<Marrowind::SpiderHandler> spiderHandler;
    float boosterSpeed = 0;
    float boosterTime = 0;
    float currentSpeed = 0;
    float currentAnimatorSpeed = 1;

    // Stops every routine named "Booster" on this component; nothing is written back.
    void KillAllAnimation();

    // The player's follower (through the reference holder); null once it has gone.
    static platform::SplineFollower* PlayerFollower();

protected:
    void RememberSpeed();
    void RememberAnimatorSpeed();
    void StartBoost();
    void StartButtonBoost(Marrowind::SpiderHandler* creature);
    virtual void OnSpeedRaised() {}
    virtual void BeforeRestore() {}

private:
    platform::Routine Boost();
    void SetAnimatorSpeed(float speed);
};

class SpeedBooster : public BoostBase {
public:
    // The player ran over this pad and its boost started.
    static inline platform::Event<SpeedBooster*> OnSpeedPadTaken{platform::Lifetime::Scene};

    platform::Ref<platform::Collider> collider;

    void Action();

    void Awake() override;
    void OnTriggerEnter(platform::Collider* other) override;
};

class SuperBooster : public BoostBase {
public:
    static inline platform::Ref<SuperBooster> instance;
    static inline const platform::StaticReset instanceReset{platform::Lifetime::Host, [] { instance = nullptr; }};
    static inline platform::Event<float> onSupperBoostEnter{platform::Lifetime::Scene};
    static inline platform::Event<> onSupperBoostExit{platform::Lifetime::Scene};

    void Action();
    void ApplyBooster();

    void Awake() override;

protected:
    void OnSpeedRaised() override;
    void BeforeRestore() override;
};

class SpecialBooster : public BoostBase {
public:
    static inline platform::Ref<SpecialBooster> instance;
    static inline const platform::StaticReset instanceReset{platform::Lifetime::Host, [] { instance = nullptr; }};
    static inline platform::Event<> onSpecialBoostEnter{platform::Lifetime::Scene};
    static inline platform::Event<> onSpecialBoostExit{platform::Lifetime::Scene};

    bool isBoosterStarted = false;

    void Action();
    void ApplyBoosterAD();
    void ApplyBooster();
    void EndSpecialBooster();
    void Fail() {}

    void Awake() override;

protected:
    void BeforeRestore() override;
};

class AllBosster : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> allBosster;

    void CloseAllBooster(float);

    void Awake() override;
};

class BombUIControll : public platform::Component {
public:
    static inline platform::Ref<BombUIControll> Instance;
    static inline const platform::StaticReset InstanceReset{platform::Lifetime::Host, [] { Instance = nullptr; }};

    platform::Ref<platform::Text> counter;
    platform::Ref<platform::Image> bombFiller;
    platform::Ref<platform::TweenAnimation> hide;
    float delayDur = 10;
    float remainingDuration = 0;
    float maxFillAmount = 10;
    float currentFillAmount = 0;

    void MakeButtonWaitForClick();
    void Disable();
    void DownProgression();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    platform::Routine Counter();
    void SetCounter(int seconds);
    void FillDone(float value);
    platform::Tween fill_;
};
