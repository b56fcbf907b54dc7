// Swerve input: a finger drag on the level's full-screen input element becomes two virtual axes.
//
// Only a press that began on the element counts. In swerve mode the drag's anchor chases the
// finger, so the axis follows recent movement and falls back towards zero when the finger rests;
// otherwise it follows the distance from the press point. Values are fractions of the screen
// width, within -1..1, and below 0.01 they read 0. Inversion applies to what is written, so a
// decaying axis never flips sign from one frame to the next.
#pragma once

#include <string>

#include "platform/scene_object.hpp"
#include "platform/ui_events.hpp"

class InputManager : public platform::Component, public platform::IPointerDownHandler, public platform::IPointerUpHandler {
public:
    bool Enable_Input = true;
    float Sensitivity = 10;
    float Desensitivity = 5;
    bool IsSwerl = true;
    std::string Horizonal_Input = "Horizontal";
    std::string Verticle_Input = "Vertical";
    bool InvertX = false;
    bool InvertY = false;

    platform::Vector2 Dir;
    float H_Res = 0;
    float Min_Input_Treshhold = 0.1f;
    platform::Vector3 Ini_Pos;
    float Delta_X = 0;
    float Delta_Y = 0;
    platform::Vector2 DeltaPos;
    bool IsInside = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;

private:
    void Drag(platform::Vector3 pointer);
    void Decay();
    void WriteAxes();
};
