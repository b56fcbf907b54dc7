// A panel's countdown: the label counts whole seconds down from `maxTime` in the physics step
// (so a frozen game holds it), the fill follows, and one real second after zero the panel's
// claim button gives way to its decline button, even if the game was frozen in between.
#pragma once

#include "platform/scene_object.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

class FightTimer : public platform::Component {
public:
    static constexpr float kFillSeconds = 1.2f;
    static constexpr float kSwapDelay = 1.0f;  // real time

    platform::Ref<platform::GameObject> noThanks;
    platform::Ref<platform::GameObject> claim;
    platform::Ref<platform::Text> timerText;
    platform::Ref<platform::TweenAnimation> textAnimation;
    platform::Ref<platform::Image> filler;
    float timePassed = 10;
    float maxTime = 10;
    float resetFactor = 1;
    float timer = 0;
    bool isFightStarted = false;

    void InitializeTimer();

    void Awake() override;
    void FixedUpdate() override;
};
