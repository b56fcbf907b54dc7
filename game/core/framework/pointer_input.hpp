// The primary pointer as three events, and a virtual joystick built on them.
//
// `PointerInput::Calculate` is called by its owner once per frame and raises, in this order, the
// press, the hold (the press frame included) and the release, each with the pointer's screen
// position. `JoyStickInput` turns a drag into a direction of length at most 1: a press sets the
// centre, each hold measures the pointer against it in units of `radius`, and a non-static stick
// drags its centre along so the pointer stays on the rim. A radius of 0 or less counts as a
// stick with no travel: any drag is full deflection, never a division by zero.
#pragma once

#include "platform/event.hpp"
#include "platform/math.hpp"
#include "platform/statics.hpp"

class PointerInput {
public:
    PointerInput() = default;
    PointerInput(const PointerInput&) = delete;  // handlers are bound to this object
    PointerInput& operator=(const PointerInput&) = delete;
    virtual ~PointerInput() = default;

    platform::Event<platform::Vector3> OnPointerDown;
    platform::Event<platform::Vector3> OnPointerUpdate;
    platform::Event<platform::Vector3> OnPointerUp;

    virtual void Calculate();
};

namespace TARNWICK::CharacterController3 {

class JoyStickInput : public PointerInput {
public:
    // The newest joystick; cleared when that one goes, so it never points at a dead stick.
    static inline JoyStickInput* instance = nullptr;
    static inline const platform::StaticReset instanceReset{platform::Lifetime::Host, [] { instance = nullptr; }};

    JoyStickInput(float radius, bool isStatic, bool isResetDirection);
    ~JoyStickInput() override;

    platform::Vector2 JoystickDirection() const { return m_JoystickDirection; }
    platform::Vector2 JoystickPosition() const { return m_JoystickPosition; }
    platform::Vector2 JoystickHandlePosition() const { return m_JoystickHandlePosition; }
    float Radius() const { return radius; }

    void PointerDown(platform::Vector3 position);
    void PointerUpdate(platform::Vector3 position);
    void PointerUp(platform::Vector3 position);

    bool isStatic = false;
    bool isResetDirection = false;
    float radius = 0;

private:
    platform::Vector2 m_JoystickDirection;
    platform::Vector2 m_JoystickPosition;
    platform::Vector2 m_JoystickHandlePosition;
};

}  // namespace TARNWICK::CharacterController3
