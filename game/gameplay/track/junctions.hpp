// Junctions onto side paths and back, the side bonus path behind a rewarded offer, and the
// track cages that stop the runner while their animal jumps out.
//
// A junction moves the player's follower onto its spline at the point nearest to where the
// runner is, so the runner never jumps along the track; the run controller keeps its world
// place through the switch. An entry narrows the lane and slows the run to a fixed speed; an
// exit widens it and gives back the run's speed sampled shortly after the latest run start,
// or, when no sample has been taken yet, leaves the speed as it is. Junctions never latch.
// A side path's junctions stay shut until its offer's reward; the offer is made once. A cage
// opens once, on the first collider that enters.
#pragma once

#include <cstdint>

#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline_follower.hpp"
#include "platform/tween_animation.hpp"
#include "platform/statics.hpp"

namespace Marrowind {

class SpiderHandler;

enum class GateType : std::int32_t {
    Enter = 0,
    Exit = 1,
};

}  // namespace Marrowind

namespace Character_Systems::Junction_System {

class Junction : public platform::Component {
public:
    Marrowind::GateType gateType = Marrowind::GateType::Enter;
    platform::Ref<platform::SplineComputer> splineToSwitch;

    void OnTriggerEnter(platform::Collider* other) override;
};

}  // namespace Character_Systems::Junction_System

namespace Marrowind {

class JunctionSwitcher : public platform::Component {
public:
    // The runner was moved onto the junction's spline, with its lane and speed set.
    static inline platform::Event<Character_Systems::Junction_System::Junction*> OnJunctionTaken{platform::Lifetime::Scene};

    static constexpr float kSampleDelay = 0.2f;
    static constexpr float kEnterSpeed = 10.0f;
    static constexpr float kEnterLane = 0.5f;
    static constexpr float kExitLane = 2.5f;

    platform::Ref<platform::SplineFollower> splineFollower;
    float cureentSpeed = 0;

    void SetJunctionSelf(Character_Systems::Junction_System::Junction* junction);
    void UpDateClampingValue(float clampValue);

    void Awake() override;

private:
    void OnStart();
    platform::Routine SampleSpeed();
};

class SideBonusLevel : public platform::Component {
public:
    static inline platform::Ref<SideBonusLevel> instance;  // the last side path that started
    static inline const platform::StaticReset instanceReset{platform::Lifetime::Host, [] { instance = nullptr; }};
    // The player ran through the offer and the rewarded ad was asked for.
    static inline platform::Event<SideBonusLevel*> OnOffered{platform::Lifetime::Scene};
    // The ad's reward opened the path's junctions.
    static inline platform::Event<SideBonusLevel*> OnOpened{platform::Lifetime::Scene};

    platform::Ref<platform::Collider> bonusGateFront;
    platform::Ref<platform::Collider> bonusGateBack;
    platform::Ref<platform::Collider> bonusAdGate;

    void SidBonusLevelAd();
    void OnAdSuccessOpenGate();

    void Start() override;
    void OnTriggerEnter(platform::Collider* other) override;
};

class Cage : public platform::Component {
public:
    // The cage's opening began: the runner waits for it.
    static inline platform::Event<Cage*> OnCageOpening{platform::Lifetime::Scene};

    static constexpr float kOpenSeconds = 0.5f;
    static constexpr float kJumpOutSeconds = 1.0f;

    platform::Ref<platform::TweenAnimation> cage;
    platform::Ref<platform::GameObject> uiObject;
    platform::Ref<platform::ParticleSystem> cagebreak;
    platform::Ref<platform::TweenAnimation> animation;
    platform::Ref<SpiderHandler> spiderHandler;
    bool canHit = false;

    // For buttons wired in a scene; nothing in the run calls them.
    void UnlockDino();
    void PlayAd();
    void FailedToOpen() {}

    void OnTriggerEnter(platform::Collider* other) override;

private:
    platform::Routine Open();
};

}  // namespace Marrowind
