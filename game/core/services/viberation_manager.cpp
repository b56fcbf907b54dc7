/*
 * Sends all three strengths through one private call, so `canVibrate` is tested in a single place.
 */
#include "game/core/services/viberation_manager.hpp"

#include "platform/recorders.hpp"

void ViberationManager::Awake() {
    if (!Instance.alive()) Instance = this;
}

void ViberationManager::Impact() {
    if (!canVibrate) return;
    platform::Haptics::Haptic(platform::HapticTypes::HeavyImpact, false, false);
}

void ViberationManager::LightVibrate() { Impact(); }
void ViberationManager::MediumVibrate() { Impact(); }
void ViberationManager::HardVibrate() { Impact(); }
