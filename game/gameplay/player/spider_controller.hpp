// The player's run controller: hands control to one movement strategy at a time, reacts to the
// run's start, end, failure and revive, and takes the player's damage into its health record.
//
// The follower, body, collider and creature are reached through handles, so the end of a run
// after any of them has gone skips that part instead of writing through a dead object. A revive
// callback that arrives after the controller has gone does nothing. The steering strategy is a
// shared asset: at creation the controller puts its own lane and speed back on it.
#pragma once

#include <memory>
#include <vector>

#include "game/core/framework/damageable.hpp"
#include "game/core/framework/game_dev_behaviour.hpp"
#include "game/gameplay/player/health_system.hpp"
#include "game/gameplay/player/spider_behaviour.hpp"
#include "platform/animator.hpp"
#include "platform/spline_follower.hpp"

namespace Marrowind {
class SpiderHandler;
}

class SpiderController : public GameDevUtils::GameDevBehaviour, public TARNWICK::HealthSystem::IDamageable {
public:
    static constexpr float kJumpHurdleSetBack = 3.0f;

    std::vector<std::shared_ptr<SpiderBehaviour>> spiderBehaviours;  // 0: Movement, 1: FreePlay
    TARNWICK::HealthSystem::HealthSystem spiderHealthSystem;
    platform::Ref<Marrowind::SpiderHandler> spiderHandler;
    platform::Ref<platform::SplineFollower> splineMove;
    platform::Ref<platform::Animator> cameraRigAnimator;
    float minClamp = 1.5f;
    float maxClamp = 1.5f;
    // This scene's run steering speed, put back on the shared steering asset at creation: a race
    // writes its own speeds there and leaves them.
    float steeringSpeed = 2;
    int currentBehaviour = 0;
    platform::Vector3 initialPos;
    bool haveJumpHurdle = false;

    void RunSpiderBehaviour(int index);
    void StopController();
    void RevivePlayer();
    void Revive();
    void CheckHurdleStatus(bool status) { haveJumpHurdle = status; }
    void FailedReviveh() {}

    bool IsDestroyed() const override { return isDestroyed_; }
    void SetIsDestroyed(bool value) override { isDestroyed_ = value; }
    void Damage(float damageAmount, platform::Vector3 hitPoint) override;
    void DestroyObject() override;

    void Awake() override;
    void Start() override;

private:
    void OnGameStart();
    void OnGameEnd();
    void OnFail();
    void RigTrigger(const char* trigger);
    void CreatureTrigger(const char* trigger);
    void ShowCreature(bool shown);
    SpiderBehaviour* BehaviourAt(int index) const;

    bool isDestroyed_ = false;
};
