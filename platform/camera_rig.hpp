// Virtual cameras, the state-driven rig and the brain that puts the real camera where the live
// virtual camera is.
//
// A `VirtualCamera` describes a view: it sits at its follow target plus `followOffset` (or where
// its own object is, without a target) and looks at its look-at target (or along its own
// rotation). A noise profile, while set, adds a deterministic shake in game time, so a frozen
// clock freezes the shake too. A `StateDrivenCamera` is a virtual camera whose live child is the
// one mapped to the current state of an animator; its children are never chosen on their own.
// The `CameraBrain` picks, every `LateUpdate`, the active virtual camera of highest priority
// (ties: the one enabled last), resolves a state-driven camera to its child and moves its own
// object there; cuts are immediate. A disabled brain gets no `LateUpdate`, so the view freezes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/animator.hpp"
#include "platform/scene_object.hpp"

namespace platform {

struct NoiseProfile {
    std::string name;
    float amplitude = 1;  // units of displacement at gain 1
    float frequency = 1;  // cycles per second at gain 1
};

struct CameraState {
    Vector3 position;
    Quaternion rotation;
};

class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Vector3 followOffset;
    float amplitudeGain = 1;
    float frequencyGain = 1;

    void SetNoiseProfile(const NoiseProfile& profile) { noise_ = profile; }
    void ClearNoiseProfile() { noise_.reset(); }
    const std::optional<NoiseProfile>& noiseProfile() const { return noise_; }
    bool hasNoise() const { return noise_.has_value(); }

    // Where this camera looks from, noise included, at the present game time.
    CameraState State() const;
    // The camera that actually shows: itself, or a state-driven camera's chosen child.
    virtual VirtualCamera* LiveCamera() { return this; }
    // True under a state-driven camera (the brain leaves such cameras to their parent).
    bool IsManagedChild() const;
    long activationOrder() const { return activationOrder_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::optional<NoiseProfile> noise_;
    long activationOrder_ = 0;
};

class StateDrivenCamera : public VirtualCamera {
public:
    struct Instruction {
        std::string state;
        Ref<VirtualCamera> camera;
    };
    Ref<Animator> animatedTarget;
    std::vector<Instruction> instructions;

    void Map(std::string state, VirtualCamera* camera) { instructions.push_back({std::move(state), camera}); }
    // The child mapped to the animator's state; without a match the first active child camera;
    // without children itself.
    VirtualCamera* LiveCamera() override;
};

class CameraBrain : public Component {
public:
    // The camera chosen at the last LateUpdate (resolved through any state-driven camera).
    VirtualCamera* activeVirtualCamera() const { return active_.alive(); }
    // The choice as it would be made now.
    static VirtualCamera* ChooseLive();

    void LateUpdate() override;

private:
    Ref<VirtualCamera> active_;
};

}  // namespace platform
