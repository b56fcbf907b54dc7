// The level panels' holder. The run's progress bar lives here: the player creature drives its
// fill and restarts its feedback tween.
#pragma once

#include "platform/scene_object.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

class UIHandler : public platform::Component {
public:
    platform::Ref<platform::Image> progressionBar;
    platform::Ref<platform::TweenAnimation> barSprite;  // optional
};
