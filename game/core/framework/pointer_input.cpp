/*
 * Polls the primary pointer and turns its press, hold and release into a joystick direction.
 * Calculate raises the events, and the stick's own handlers, bound in its constructor, update the
 * direction, centre and handle. Press must come before hold, because the hold measures against the
 * centre that the press sets.
 */
#include "game/core/framework/pointer_input.hpp"

#include "platform/input.hpp"

using platform::Input;
using platform::Vector2;
using platform::Vector3;

void PointerInput::Calculate() {
    if (Input::GetMouseButtonDown(0)) OnPointerDown.Invoke(Input::mousePosition());
    if (Input::GetMouseButton(0)) OnPointerUpdate.Invoke(Input::mousePosition());
    if (Input::GetMouseButtonUp(0)) OnPointerUp.Invoke(Input::mousePosition());
}

namespace TARNWICK::CharacterController3 {

JoyStickInput::JoyStickInput(float radius_, bool isStatic_, bool isResetDirection_)
    : isStatic(isStatic_), isResetDirection(isResetDirection_), radius(radius_) {
    instance = this;
    OnPointerDown.Subscribe([this](Vector3 p) { PointerDown(p); });
    OnPointerUp.Subscribe([this](Vector3 p) { PointerUp(p); });
    OnPointerUpdate.Subscribe([this](Vector3 p) { PointerUpdate(p); });
}

JoyStickInput::~JoyStickInput() {
    // A newer stick may already hold the slot, so only the stick still registered there clears it.
    if (instance == this) instance = nullptr;
}

void JoyStickInput::PointerDown(Vector3 position) {
    const Vector2 p{position.x, position.y};
    if (isResetDirection) {
        if (m_JoystickDirection.sqrMagnitude() < 1e-10f) {
            m_JoystickPosition = p;
            m_JoystickDirection = Vector2::zero();
        } else {
            m_JoystickDirection = m_JoystickDirection.normalized() * 0.05f;
            m_JoystickPosition = p - m_JoystickDirection;
        }
    } else {
        // A direction left over from before the press survives it: with a positive radius, the
        // next hold at p computes (p - centre) / radius and gets the same direction back.
        m_JoystickPosition = p - m_JoystickDirection * (radius > 0 ? radius : 0.0f);
    }
    m_JoystickHandlePosition = p;
}

void JoyStickInput::PointerUpdate(Vector3 position) {
    const Vector2 p{position.x, position.y};
    if (radius <= 0) {
        // No travel: the centre follows the pointer unless the stick is static.
        m_JoystickDirection = (p - m_JoystickPosition).normalized();
        if (!isStatic) m_JoystickPosition = p;
        m_JoystickHandlePosition = Vector2::zero();
        return;
    }
    m_JoystickDirection = (p - m_JoystickPosition) / radius;
    if (m_JoystickDirection.magnitude() > 1.0f) {
        if (isStatic) {
            m_JoystickDirection = m_JoystickDirection.normalized();
        } else {
            const float d = Vector2::Distance(p, m_JoystickPosition);
            const Vector2 n = m_JoystickDirection.normalized();
            // With radius 100 and the pointer 150 from the centre, the centre moves 50 toward the
            // pointer and the direction gets length 1.
            m_JoystickPosition += n * (d - radius);
            m_JoystickDirection = n;
        }
    }
    m_JoystickHandlePosition = m_JoystickDirection * radius;
}

// Only the direction is cleared; centre and handle keep their last values.
void JoyStickInput::PointerUp(Vector3) { m_JoystickDirection = Vector2::zero(); }

}  // namespace TARNWICK::CharacterController3
