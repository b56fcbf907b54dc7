// Navigation agents on a flat ground plane.
//
// There is no navigation mesh: an agent walks straight towards its destination on the x/z plane
// at `speed` units per second of game time, once per frame in `Update`, keeping its height, and
// stops within `stoppingDistance`. It reaches full speed at once. `remainingDistance` is 0 until
// a destination is set, then the ground distance left. Asking a disabled or inactive agent for
// a destination is refused with a warning, as the engine refuses an agent off its mesh.
#pragma once

#include "platform/scene_object.hpp"

namespace platform {

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float stoppingDistance = 0;
    bool isStopped = false;
    bool updateRotation = true;  // face the direction of travel

    bool SetDestination(Vector3 target);
    Vector3 destination() const { return hasPath_ ? destination_ : transform()->position(); }
    bool hasPath() const { return hasPath_; }
    float remainingDistance() const;
    Vector3 velocity() const { return velocity_; }
    // Moves the agent at once and drops its path.
    bool Warp(Vector3 position);
    void ResetPath();

    void Update() override;
    void OnDisable() override { velocity_ = {}; }

private:
    Vector3 destination_;
    bool hasPath_ = false;
    Vector3 velocity_;
};

}  // namespace platform
