/*
 * Turns the enabled virtual cameras into one pose for the real camera. Virtual cameras enter and
 * leave a shared list as they are enabled and disabled. In `LateUpdate` the brain picks a winner
 * from that list by priority and activation order, lets it resolve to the camera that shows, and
 * copies that camera's computed state to its own transform.
 */
#include "platform/camera_rig.hpp"

#include <cmath>

#include "platform/statics.hpp"
#include "platform/time.hpp"

namespace platform {

namespace {
long g_activationCounter = 0;
// Enabled virtual cameras, so the brain does not search the scene every frame. Entries of
// deleted cameras read empty and are dropped on the next choice.
std::vector<Ref<VirtualCamera>>& Enabled() {
    static std::vector<Ref<VirtualCamera>> list;
    static const StaticReset reset{Lifetime::Host, [] {
        list.clear();
        g_activationCounter = 0;
    }};
    return list;
}
}

CameraState VirtualCamera::State() const {
    Transform* own = transform();
    CameraState s;
    Transform* target = follow.alive() ? follow.get() : nullptr;
    // The offset is added in world axes, so it does not turn with the target.
    s.position = target ? target->position() + followOffset : own->position();
    Transform* aim = lookAt.alive() ? lookAt.get() : nullptr;
    Vector3 toAim = aim ? aim->position() - s.position : Vector3{};
    // Within about 0.00001 units of the aim there is no usable direction, so the camera keeps its
    // own rotation. The zero vector used without an aim takes the same branch.
    s.rotation = toAim.sqrMagnitude() > 1e-10f ? Quaternion::LookRotation(toAim) : own->rotation();
    if (noise_) {
        // Two incommensurate sines per axis: a shake that never repeats visibly and is the same
        // on every run.
        const double f = static_cast<double>(noise_->frequency) * frequencyGain * 2.0 * Mathf::PI;
        const double t = Time::time;
        // The weights 0.6 and 0.4 sum to 1, so each axis stays within plus or minus `a`. At time 0
        // x is 0 and y is about 0.505 * `a`, from the phase of 1.0.
        const float a = noise_->amplitude * amplitudeGain;
        Vector3 local{static_cast<float>(std::sin(f * t) * 0.6 + std::sin(f * t * 2.31) * 0.4),
                      static_cast<float>(std::sin(f * t * 1.37 + 1.0) * 0.6 + std::sin(f * t * 2.77) * 0.4), 0.0f};
        // Rotating the offset makes the shake run across the view; its local z is 0, so the camera
        // does not move along its line of sight.
        s.position += s.rotation * (local * a);
    }
    return s;
}

bool VirtualCamera::IsManagedChild() const {
    // The walk starts at the parent, so a state-driven camera does not count as its own child,
    // though one nested under another does.
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<StateDrivenCamera>()) return true;
    return false;
}

void VirtualCamera::OnEnable() {
    // Each enabling takes a fresh number, so switching a camera off and on makes it win ties.
    activationOrder_ = ++g_activationCounter;
    Enabled().push_back(this);
}

void VirtualCamera::OnDisable() {
    Ref<VirtualCamera> self(this);
    std::erase(Enabled(), self);
}

VirtualCamera* StateDrivenCamera::LiveCamera() {
    if (Animator* a = animatedTarget.alive()) {
        const std::string& state = a->GetCurrentState();
        for (auto& i : instructions)
            if (i.state == state)
                if (VirtualCamera* c = i.camera.alive(); c && c->isActiveAndEnabled()) return c->LiveCamera();
    }
    for (VirtualCamera* c : GetComponentsInChildren<VirtualCamera>())
        if (c != this && c->isActiveAndEnabled()) return c->LiveCamera();
    return this;
}

VirtualCamera* CameraBrain::ChooseLive() {
    VirtualCamera* best = nullptr;
    auto& list = Enabled();
    std::erase_if(list, [](const Ref<VirtualCamera>& r) { return r.get() == nullptr; });
    for (const Ref<VirtualCamera>& r : list) {
        VirtualCamera* c = r.alive();
        if (!c || !c->isActiveAndEnabled() || c->IsManagedChild()) continue;
        // With priorities 10, 10 and 8 enabled in that order, the second camera wins.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activationOrder() > best->activationOrder()))
            best = c;
    }
    return best ? best->LiveCamera() : nullptr;
}

void CameraBrain::LateUpdate() {
    VirtualCamera* live = ChooseLive();
    // Stored even when null, so the getter does not report a stale camera; the transform then
    // keeps its last pose.
    active_ = live;
    if (!live) return;
    CameraState s = live->State();
    transform()->SetPosition(s.position);
    transform()->SetRotation(s.rotation);
}

}  // namespace platform
