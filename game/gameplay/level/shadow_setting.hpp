// Shadows per phase of a gameplay scene: none on the home screen, the run's distance from tap to
// play, the hub's distance once the player is in the hub. The distance lives on the quality
// settings, so it carries into the next scene until that scene's setting is created.
#pragma once

#include "platform/rendering.hpp"
#include "platform/scene_object.hpp"

namespace Marrowind {

class ShadowSetting : public platform::Component {
public:
    float shadownDistance = 50;
    float FreePlayshadownDistance = 80;
    platform::QualitySettings* pipelineAsset = nullptr;

    void Awake() override;
    void OnGameplay();
    void OnFreePlay();
};

}  // namespace Marrowind
