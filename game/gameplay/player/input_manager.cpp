/*
 * Each frame with input enabled takes one of three steps: a new press sets the anchor, a held
 * press drags, and otherwise the direction decays. The result is then clamped, small values are
 * zeroed, and both virtual axes are written. The drag and decay steps share the direction and the
 * anchor.
 */
#include "game/gameplay/player/input_manager.hpp"

#include <cmath>

#include "platform/application.hpp"
#include "platform/input.hpp"
#include "platform/time.hpp"
#include "platform/virtual_input.hpp"

using namespace platform;

void InputManager::OnEnable() {
    Dir = Vector2::zero();
    H_Res = static_cast<float>(Screen::width);
    IsInside = false;
}

void InputManager::OnDisable() {
    // Zeroes are written out at once, since no update will follow to clear the axes.
    Dir = Vector2::zero();
    WriteAxes();
}

void InputManager::OnPointerDown(PointerEventData&) { IsInside = true; }

void InputManager::OnPointerUp(PointerEventData&) { IsInside = false; }

void InputManager::Update() {
    if (!Enable_Input) return;
    if (IsInside && Input::GetMouseButtonDown(0)) {
        Ini_Pos = Input::mousePosition();
    } else if (IsInside && Input::GetMouseButton(0)) {
        Drag(Input::mousePosition());
    } else {
        Decay();  // released this frame, or no press on the element
    }
    Dir.x = Mathf::Clamp(Dir.x, -1.0f, 1.0f);
    Dir.y = Mathf::Clamp(Dir.y, -1.0f, 1.0f);
    // Decay removes a fraction at a time and would only creep towards zero; this cut-off ends it.
    if (std::fabs(Dir.x) < 0.01f) Dir.x = 0;
    if (std::fabs(Dir.y) < 0.01f) Dir.y = 0;
    WriteAxes();
}

void InputManager::Drag(Vector3 p) {
    DeltaPos = {p.x - Ini_Pos.x, p.y - Ini_Pos.y};
    // A screen of no width would divide by zero; one pixel is the least it can be.
    const float res = H_Res >= 1.0f ? H_Res : 1.0f;
    // This equals distance over width: 250 pixels on a 1000-pixel screen gives 1 - 750 / 1000 =
    // 0.25.
    Delta_X = 1.0f - (res - std::fabs(DeltaPos.x)) / res;
    Delta_Y = 1.0f - (res - std::fabs(DeltaPos.y)) / res;
    if (IsSwerl) {
        // At 0.02 s and sensitivity 10 the anchor covers 0.2 of the gap; the clamp stops a long
        // frame from carrying it past the finger.
        const float t = Mathf::Clamp01(Time::deltaTime * Sensitivity);
        Ini_Pos.x += (p.x - Ini_Pos.x) * t;
        Ini_Pos.y += (p.y - Ini_Pos.y) * t;
        Ini_Pos.z = 0;
    }
    if (DeltaPos.magnitude() > Min_Input_Treshhold) {
        Dir = {DeltaPos.x >= 0 ? Delta_X : -Delta_X, DeltaPos.y >= 0 ? Delta_Y : -Delta_Y};
    } else if (IsSwerl) {
        Decay();
    }
}

void InputManager::Decay() {
    const float t = Mathf::Clamp01(Time::deltaTime * Desensitivity);
    Dir = Dir + (Vector2::zero() - Dir) * t;
}

void InputManager::WriteAxes() {
    VirtualInput::SetAxis(Horizonal_Input, InvertX ? -Dir.x : Dir.x);
    VirtualInput::SetAxis(Verticle_Input, InvertY ? -Dir.y : Dir.y);
}
