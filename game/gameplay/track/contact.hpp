// How a track piece finds what entered its trigger: the collider's own object first, then the
// objects below it (the player's collider sits above its creature model).
#pragma once

#include "platform/physics.hpp"
#include "platform/scene_object.hpp"

namespace track_contact {

template <class T>
T* Carried(platform::Collider* other) {
    if (!other) return nullptr;
    platform::GameObject* go = other->gameObject();
    if (!go) return nullptr;
    if (T* own = go->GetComponent<T>()) return own;
    return go->GetComponentInChildren<T>();
}

}  // namespace track_contact
