// The delivery cutscene of the hub: the helicopter flies from its start to its target in 2 s,
// the container appears under it and drops to its target in 1.5 s, its five walls fold 2 units
// outwards over the next second, and then the unlock particles play and `OnDinoUnlocked` is
// raised (4.5 s in all). It can be started again: each start puts the helicopter at its start
// and the walls back where the first start found them.
#pragma once

#include <array>

#include "platform/event.hpp"
#include "platform/recorders.hpp"
#include "platform/scene_object.hpp"
#include "platform/tween.hpp"

class HelicopterSystem : public platform::Component {
public:
    static constexpr float kFlySeconds = 2.0f;
    static constexpr float kDropSeconds = 1.5f;
    static constexpr float kWallSeconds = 1.0f;
    static constexpr float kWallDistance = 2.0f;

    // Raised when a delivery is done; belongs to the scene and is emptied when the system goes.
    static inline platform::Event<> OnDinoUnlocked{platform::Lifetime::Scene};

    platform::Ref<platform::Transform> helicopter;
    platform::Ref<platform::Transform> heliStartPos;
    platform::Ref<platform::Transform> heliTargetPos;
    platform::Ref<platform::Transform> container;
    platform::Ref<platform::Transform> containerDropTarget;
    platform::Ref<platform::Transform> wallLeft;
    platform::Ref<platform::Transform> wallRight;
    platform::Ref<platform::Transform> wallFront;
    platform::Ref<platform::Transform> wallBack;
    platform::Ref<platform::Transform> wallTop;
    platform::Ref<platform::ParticleSystem> unlockParticles;  // optional

    void StartUnlockSequence();
    void OpenContainerWalls();
    bool delivering() const { return sequence_.IsActive(); }

    void OnDestroy() override;

private:
    struct Wall {
        platform::Ref<platform::Transform> wall;
        platform::Vector3 way;
    };
    std::array<Wall, 5> Walls() const;
    // Puts the walls back where the first delivery found them, so a second one opens the same way.
    void CloseWalls();

    platform::Sequence sequence_;
    std::array<platform::Vector3, 5> closed_{};
    bool closedRead_ = false;
};
