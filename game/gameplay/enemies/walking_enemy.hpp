// Walking enemies of the wave levels.
//
// An enemy walks its spline from the moment its model is shown, carries a health record whose
// badge counts down, and dies once: by the player's body (unless it is a human), by damage
// taking its health to 0, or by a fence or the fail line. The death is latched before anything
// else, so two contacts, or a contact and a bullet, in one step count one kill; a dead enemy
// takes no more damage and costs no sword. Only the first damage vibrates, pays the coin and pops the model.
// A failed run stops every enemy; the revive's run start sets the stopped ones walking again.
#pragma once

#include "game/core/framework/damageable.hpp"
#include "game/gameplay/player/health_system.hpp"
#include "platform/animator.hpp"
#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline_follower.hpp"

class Sword;
namespace Marrowind {
class SpiderHandler;
}

class AI : public platform::Component, public TARNWICK::HealthSystem::IDamageable {
public:
    // What ended a walking enemy: the player's body, damage, a fence or the fail line.
    enum class Killer { Runner, Damage, Fence, FailLine };
    // Raised once for each enemy, as it dies, before the wave counts it.
    static inline platform::Event<AI*, Killer> OnKilled{platform::Lifetime::Scene};

    static constexpr int kHitCoins = 1;

    TARNWICK::HealthSystem::HealthSystem aiHealthSystem;
    int Health = 3;
    float duration = 0.15f;  // seconds of the hit pop
    float popvalue = 0.3f;   // scale added by the hit pop
    platform::Ref<platform::GameObject> visual;
    platform::Ref<platform::ParticleSystem> hit;
    bool isHuman = false;
    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::SplineFollower> splineFollower;
    bool DoRestart = false;

    // The enemy on a collider's own object or below it.
    static AI* On(platform::Collider* other);

    bool IsDestroyed() const override { return isDestroyed_; }
    void SetIsDestroyed(bool value) override { isDestroyed_ = value; }
    void Damage(float damageAmount, platform::Vector3 hitPoint) override;
    // The damage interface's kill, which the fences call.
    void DestroyObject() override { DestroyBy(Killer::Fence); }
    void DestroyBy(Killer killer);

    void StartWalking();
    void StartWalk();
    void StopWalk();
    void OnGameFail();
    // A sword of the player's ring struck it: the sword is lost and the enemy dies.
    void OnSwordHit(Marrowind::SpiderHandler* player, Sword* sword);

    void Awake() override;
    void OnTriggerEnter(platform::Collider* other) override;

private:
    void OnGameResume();

    bool isDestroyed_ = false;
    bool stoppedByFail_ = false;
    float speedBeforeFail_ = 0;
};
