// The health record of the player's run controller, walking enemies and the end boss.
//
// A plain record owned by its host component. It goes from alive to dead once, by damage
// reaching 0 or by `Death`, and raises `OnDeath` that once; a dead record ignores damage.
// The badge is held by handle, so a record whose badge has gone still counts its health.
#pragma once

#include "platform/event.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

class HealthUIHandler;

namespace TARNWICK::HealthSystem {

class IHealthSystem {
public:
    virtual ~IHealthSystem() = default;
    virtual float maximumHealth() const = 0;
    virtual float currentHealth() const = 0;
    virtual bool isAlive() const = 0;
    virtual void set_isAlive(bool alive) = 0;
    virtual platform::Event<>& OnDeath() = 0;
    virtual platform::Event<float, platform::Vector3>& OnTakeDamage() = 0;
    virtual platform::Event<float>& OnHealDamage() = 0;
    virtual platform::Event<>& OnRevive() = 0;
};

class HealthSystem : public IHealthSystem {
public:
    float m_MaxHealth = 100;
    float m_Health = 100;
    float duration = 0.2f;  // seconds of the bar's tween
    platform::Ref<HealthUIHandler> healthUiHandler;

    HealthSystem() : m_Health(m_MaxHealth), currentHealth_(m_MaxHealth) {}

    float maximumHealth() const override { return m_MaxHealth; }
    void set_maximumHealth(float value) { m_MaxHealth = value; }
    float currentHealth() const override { return currentHealth_; }
    bool isAlive() const override { return isAlive_; }
    void set_isAlive(bool alive) override { isAlive_ = alive; }
    platform::Event<>& OnDeath() override { return onDeath_; }
    platform::Event<float, platform::Vector3>& OnTakeDamage() override { return onTakeDamage_; }
    platform::Event<float>& OnHealDamage() override { return onHealDamage_; }
    platform::Event<>& OnRevive() override { return onRevive_; }

    virtual void TakeDamage(float damageAmount, platform::Vector3 hitPoint);
    virtual void HealDamage(float amount);
    virtual void Revive();
    virtual void Death();

private:
    float currentHealth_;
    bool isAlive_ = true;
    platform::Event<> onDeath_;
    platform::Event<float, platform::Vector3> onTakeDamage_;
    platform::Event<float> onHealDamage_;
    platform::Event<> onRevive_;
};

}  // namespace TARNWICK::HealthSystem
