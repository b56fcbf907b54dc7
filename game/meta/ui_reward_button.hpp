// The reward panels' press-bounce button: a press dips the button 25 units and brings it back,
// and only then runs the button's own action. Presses while it is moving are dropped, so the
// action runs once per accepted press; disabling the button stops the bounce where it is.
#pragma once

#include "platform/event.hpp"
#include "platform/math.hpp"
#include "platform/scene_object.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"

namespace Reward_Systems::Reward_Helpers {

class UIRewardButton : public platform::Component {
public:
    platform::SceneEvent<> onClick;

    void Click();
    void ForceReset();
    void ResetButton() {}
    void Setting() {}

    void OnEnable() override;
    void OnDisable() override;

    platform::Vector3 originalPosition() const { return _originalPosition; }

private:
    platform::Vector3 _originalPosition;
    platform::Ref<platform::Button> _button;
    platform::Ref<platform::RectTransform> _rectTransform;
    platform::Tween _shakeTween;
    platform::EventToken _clickToken = 0;
};

}  // namespace Reward_Systems::Reward_Helpers
