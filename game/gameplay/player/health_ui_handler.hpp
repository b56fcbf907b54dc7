// The world-space badge above a level-bearing creature: its number, the eat-or-not colour and
// the health bar.
//
// Every reference is a handle; an operation whose widget is missing or gone skips that widget.
#pragma once

#include "platform/scene_object.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

class HealthUIHandler : public platform::Component {
public:
    platform::Ref<platform::GameObject> _container;
    platform::Ref<platform::GameObject> _healthBarAnimation;
    platform::Ref<platform::TweenAnimation> healthAnimation;
    platform::Ref<platform::Text> levelTextCount;
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::Image> _healthFill;
    platform::Ref<platform::Transform> cam;

    static constexpr platform::Color kCanEat{0, 1, 0, 1};
    static constexpr platform::Color kCannotEat{1, 0, 0, 1};

    // "01".."09", then the plain number; then the badge's pop.
    void SetLevel(int level);
    // True when the player may eat this creature: green, else red.
    void UpdateColor(bool canUpdate);
    void UpdateBar(float amount, float duration);
    void DisableUI();
    void CheckDirection();
    void Initialize();
    void LookAtCamera(platform::Transform* camera);
    void Updatelook();
    void Rotate(float X);
};
