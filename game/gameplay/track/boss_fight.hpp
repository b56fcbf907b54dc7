// The boss fight at the end of a boss level's track.
//
// `FightArea` is the trigger in front of the boss: the player's first entry stops the run where it
// stands, grows the creature, switches the camera rig to its fight state and stores the end
// track's switch for every later level; from then until `Complete` every new press of the screen
// throws a projectile at the boss. The entry runs once: a second entry touches nothing, since the
// follower it destroyed is gone.
//
// `FightAi` is the boss: any contact with its trigger deals 20 damage; every damage it takes pays
// 5 coins counted as collected in this run and, unless a hit pop is running, plays the hit
// feedback. Damage to a defeated boss is not taken and pays nothing. Its defeat (health at 0)
// turns its collider off, shrinks and sinks the model and completes the level.
#pragma once

#include "game/core/framework/damageable.hpp"
#include "game/gameplay/player/health_system.hpp"
#include "platform/animator.hpp"
#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/scene_object.hpp"

class EndPointUpdater;

class FightArea : public platform::Component {
public:
    // The player entered the fight.
    static inline platform::Event<FightArea*> OnFightStarted{platform::Lifetime::Scene};

    static constexpr float kPlayerScale = 2.2f;
    static constexpr float kGrowSeconds = 1.0f;
    static constexpr float kJumpPower = 4.0f;
    static constexpr float kFlightSeconds = 1.0f;

    platform::TemplateRef particalprefeb = nullptr;
    platform::Ref<platform::Transform> hitPoint;
    bool canShoot = false;
    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::GameObject> tap;
    platform::Ref<EndPointUpdater> endPointUpdater;

    void ShootParticle();
    void OnComplete() { canShoot = false; }
    bool entered() const { return entered_; }

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider* other) override;

private:
    bool entered_ = false;
};

class FightAi : public platform::Component, public TARNWICK::HealthSystem::IDamageable {
public:
    // The boss fell.
    static inline platform::Event<FightAi*> OnBossDefeated{platform::Lifetime::Scene};

    static constexpr float kContactDamage = 20.0f;
    static constexpr int kHitCoins = 5;
    static constexpr float kShrinkSeconds = 1.0f;
    static constexpr float kSinkDistance = -70.0f;
    static constexpr float kSinkSeconds = 2.0f;

    TARNWICK::HealthSystem::HealthSystem aiHealthSystem;
    int Health = 100;
    float duration = 0.15f;
    float popvalue = 0.3f;
    platform::Ref<platform::GameObject> visual;
    platform::Ref<platform::ParticleSystem> hit;
    platform::Ref<platform::Animator> animator;
    bool DoRestart = false;

    // True once the boss is defeated.
    bool IsDestroyed() const override { return isDestroyed_; }
    void SetIsDestroyed(bool value) override { isDestroyed_ = value; }
    void Damage(float damageAmount, platform::Vector3 hitPoint) override;
    void DestroyObject() override;

    void Awake() override;
    void OnTriggerEnter(platform::Collider* other) override;

private:
    bool isDestroyed_ = false;
};
