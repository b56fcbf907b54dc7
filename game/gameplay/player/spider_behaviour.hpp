// The player's movement strategies, held as shared data assets and driven by a host component.
//
// Exactly one strategy has control at a time (the run controller decides). A strategy follows the
// host that last bound it, through a handle, so a strategy whose host has gone moves nothing.
// `Movement` steers the run sideways from the "Horizontal" axis within its lane; `FreePlay`
// walks the creature in the hub with a virtual joystick.
#pragma once

#include <memory>

#include "game/core/framework/game_dev_behaviour.hpp"
#include "game/core/framework/pointer_input.hpp"
#include "game/core/framework/range.hpp"
#include "platform/object.hpp"

class SpiderBehaviour {
public:
    virtual ~SpiderBehaviour() = default;

    platform::Ref<GameDevUtils::GameDevBehaviour> behaviour;
    TARNWICK::RangeBy movementRange;
    float moveSpeed = 2;

    virtual bool CanControl() const { return canControl_; }
    virtual void SetCanControl(bool value) { canControl_ = value; }
    // Binds the strategy to `host`: its Init, DoFixedUpdate and DoUpdate follow the host's events.
    virtual void Init(GameDevUtils::GameDevBehaviour* host);
    virtual void Init() = 0;
    virtual void DoUpdate() = 0;
    virtual void DoFixedUpdate() = 0;

private:
    bool canControl_ = false;
};

class Movement : public SpiderBehaviour {
public:
    void Init() override { SetCanControl(false); }
    void DoUpdate() override {}
    void DoFixedUpdate() override;
};

class FreePlay : public SpiderBehaviour {
public:
    static constexpr float kJoystickRadius = 120;

    float forwardSpeed = 4;
    float rotationSpeed = 8;
    std::unique_ptr<TARNWICK::CharacterController3::JoyStickInput> joyStickInput;
    platform::Vector3 currentVelocity;

    void Init() override;
    void DoUpdate() override;
    void DoFixedUpdate() override;
};
