/*
 * Guards damage, healing and death with one alive flag, tells listeners through events, and pushes
 * the resulting fill to the badge.
 */
#include "game/gameplay/player/health_system.hpp"

#include <algorithm>

#include "game/gameplay/player/health_ui_handler.hpp"

namespace TARNWICK::HealthSystem {

void HealthSystem::TakeDamage(float damageAmount, platform::Vector3 /*hitPoint*/) {
    if (!isAlive_) return;
    m_Health -= damageAmount;
    if (m_Health <= 0) {
        if (HealthUIHandler* badge = healthUiHandler.alive()) badge->DisableUI();
        // Cleared before the event is raised, so a listener that deals damage again stops at the
        // guard and death is not raised twice.
        isAlive_ = false;
        onDeath_.Invoke();
    }
    // A maximum of 0 or less would make the fill meaningless; the bar then reads empty.
    const float fill = m_MaxHealth > 0 ? m_Health / m_MaxHealth : 0.0f;
    if (HealthUIHandler* badge = healthUiHandler.alive()) badge->UpdateBar(fill, duration);
}

void HealthSystem::Death() {
    if (!isAlive_) return;
    currentHealth_ = 0;
    isAlive_ = false;
    onDeath_.Invoke();
}

void HealthSystem::HealDamage(float amount) {
    if (!isAlive_) return;
    // Listeners get the requested amount, before the cap at the maximum is applied.
    onHealDamage_.Invoke(amount);
    currentHealth_ = std::min(currentHealth_ + amount, m_MaxHealth);
}

void HealthSystem::Revive() {
    isAlive_ = true;
    currentHealth_ = m_MaxHealth;
    onRevive_.Invoke();
}

}  // namespace TARNWICK::HealthSystem
