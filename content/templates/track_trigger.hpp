// The trigger volume of a track piece: a box standing on the track, its base at the object's
// origin.
#pragma once

#include "platform/physics.hpp"

namespace content {

inline platform::BoxCollider* TrackTrigger(platform::GameObject* go, platform::Vector3 size) {
    auto* box = go->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    box->center = {0, size.y / 2, 0};
    return box;
}

}  // namespace content
