// Spins its object about its own up axis at `Speed` degrees per second of game time.
#pragma once

#include "platform/scene_object.hpp"
#include "platform/time.hpp"

class SelfRotation : public platform::Component {
public:
    float Speed = 0;

    void Update() override { transform()->Rotate({0, Speed * platform::Time::deltaTime, 0}); }
};
