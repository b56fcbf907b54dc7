// A short scale bump each time a UI panel is shown: up to `maxScaleMultiplier` times the scale it
// had at creation over half of `bumpDuration`, then back over the other half. Every bump and
// every hide starts from that creation scale, so quick re-shows never leave the panel enlarged.
#pragma once

#include "platform/ease.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/scene_object.hpp"

class UIPanelBumpEffect : public platform::Component {
public:
    // The panel to bump; its own object's transform when not set.
    platform::Ref<platform::Transform> panelRectTransform;
    float bumpDuration = 0.2f;
    float maxScaleMultiplier = 1.1f;
    platform::Ease bumpEase = platform::Ease::OutBack;
    platform::Vector3 originalScale{1, 1, 1};

    void PerformBumpEffect();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
