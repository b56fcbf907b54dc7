/*
 * Walks an agent straight towards a stored destination, measuring distance and direction with
 * height removed. SetDestination only records the target; Update does the moving, and only while
 * hasPath_ is set. Arriving leaves the path in place, while ResetPath and Warp drop it.
 */
#include "platform/navigation.hpp"

#include "platform/log.hpp"
#include "platform/time.hpp"

namespace platform {

namespace {
Vector3 Ground(Vector3 v) { return {v.x, 0.0f, v.z}; }
}  // namespace

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("\"SetDestination\" can only be called on an active agent");
        return false;
    }
    destination_ = target;
    hasPath_ = true;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_) return 0.0f;
    return (Ground(destination_) - Ground(transform()->position())).magnitude();
}

bool NavMeshAgent::Warp(Vector3 position) {
    transform()->SetPosition(position);
    ResetPath();
    return true;
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    velocity_ = {};
}

void NavMeshAgent::Update() {
    // Cleared first so that each early return below leaves a velocity of zero.
    velocity_ = {};
    if (!hasPath_ || isStopped || speed <= 0) return;
    Transform* t = transform();
    const Vector3 here = t->position();
    const Vector3 to = Ground(destination_) - Ground(here);
    const float left = to.magnitude();
    if (left <= stoppingDistance) return;
    const float dt = Time::deltaTime;
    if (dt <= 0) return;
    // Ends on the stopping circle, never beyond the destination.
    const float step = std::min(speed * dt, left - stoppingDistance);
    const Vector3 dir = to / left;
    t->SetPosition(here + dir * step);
    velocity_ = dir * (step / dt);
    if (updateRotation) t->SetRotation(Quaternion::LookRotation(dir));
}

}  // namespace platform
