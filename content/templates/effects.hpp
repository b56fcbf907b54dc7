// The templates' particle effects. An effect stays still until its owner plays it, and then
// plays once; a puff is a template's whole object, which hands itself back to its pool once it
// has played.
#pragma once

#include <string>

#include "game/core/framework/particle_manager.hpp"
#include "platform/recorders.hpp"
#include "platform/scene_object.hpp"

namespace content {

inline platform::ParticleSystem* OneShotEffect(const std::string& name, platform::Transform* parent) {
    auto* p = platform::GameObject::Create(name, parent)->AddComponent<platform::ParticleSystem>();
    p->playOnAwake = false;
    p->looping = false;
    return p;
}

inline platform::GameObject* Puff(const std::string& name) {
    platform::ParticleSystem* p = OneShotEffect(name, nullptr);
    p->gameObject()->AddComponent<Vostrel::ParticleSystem::Particle>()->particle = p;
    return p->gameObject();
}

}  // namespace content
