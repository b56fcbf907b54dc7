/*
 * Forwards gameplay cues to the sound and haptics services, fetching the service anew on every
 * call so that no pointer outlives its scene.
 */
#include "game/gameplay/player/feedback.hpp"

#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"

namespace feedback {

void PlayUpgrade() {
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot(sound->Upgrade(), 1.0f);
}

void PlayHurdle() {
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot(sound->Hurdle(), 1.0f);
}

void PlaySpeedUpgrade() {
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot(sound->SpeedUpgrade(), 1.0f);
}

void MediumVibrate() {
    // The haptics instance is a handle, so it is resolved and tested before use.
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->MediumVibrate();
}

void HardVibrate() {
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->HardVibrate();
}

}  // namespace feedback
