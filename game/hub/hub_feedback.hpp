// The hub's sounds and vibrations, through the scene's sound and haptics services, and how a
// hub piece finds the player in what touched it. A scene without one of the services plays or
// vibrates nothing.
#pragma once

#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/contact.hpp"
#include "platform/physics.hpp"

namespace hub_feedback {

// One of the sound service's clips, named by its member, at volume 1.
inline void Play(platform::AudioClipRef SoundHandler::*clip) {
    if (SoundHandler* sound = SoundHandler::Instance()) sound->PlayOneShot(sound->*clip, 1.0f);
}

inline void LightVibrate() {
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->LightVibrate();
}
inline void HardVibrate() {
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->HardVibrate();
}

// What touched a hub piece, found as the track's pieces find it: the player's collider sits on
// the run controller's object, above the creature.
using track_contact::Carried;

// The player creature of the scene, through the reference holder.
inline Marrowind::SpiderHandler* PlayerCreature() {
    RefrenceManager* refs = RefrenceManager::Instance();
    return refs ? refs->spiderHandler.alive() : nullptr;
}

}  // namespace hub_feedback
