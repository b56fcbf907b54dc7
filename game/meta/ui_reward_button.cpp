/*
 * Turns a platform button's click into a two-step move whose final completion raises onClick.
 * OnEnable caches the components and keeps the listener's token, which OnDisable needs to detach
 * it before stopping the motion.
 */
#include "game/meta/ui_reward_button.hpp"

#include "platform/ui_tweens.hpp"

using namespace platform;

namespace Reward_Systems::Reward_Helpers {

void UIRewardButton::OnEnable() {
    _button = GetComponent<Button>();
    _rectTransform = GetComponent<RectTransform>();
    if (Button* button = _button.alive()) _clickToken = button->onClick.AddListener(this, [this] { Click(); });
}

void UIRewardButton::OnDisable() {
    if (Button* button = _button.get()) button->onClick.RemoveListener(_clickToken);
    _clickToken = 0;
    ForceReset();
}

void UIRewardButton::ForceReset() {
    _shakeTween.Kill();
    if (RectTransform* rt = _rectTransform.get()) Tween::Kill(rt);
}

void UIRewardButton::Click() {
    RectTransform* rt = _rectTransform.alive();
    // With no live rectangle there is nothing to animate, so the action runs at once.
    if (!rt) {
        onClick.Invoke();
        return;
    }
    if (Tween::IsTweening(rt)) return;
    // Rest is read afresh on each accepted press: y 100 dips to 75, then returns to 100.
    _originalPosition = Vector3(rt->anchoredPosition.x, rt->anchoredPosition.y, 0);
    const Vector2 rest(_originalPosition.x, _originalPosition.y);
    // The callbacks run later, when the button may be gone, so each checks this reference again.
    Ref<UIRewardButton> self(this);
    _shakeTween = DOAnchorPos(rt, Vector2(rest.x, rest.y - 25), 0.1f).OnComplete([self, rest] {
        UIRewardButton* b = self.alive();
        RectTransform* r = b ? b->_rectTransform.alive() : nullptr;
        if (!r) return;
        b->_shakeTween = DOAnchorPos(r, rest, 0.125f).OnComplete([self] {
            if (UIRewardButton* done = self.alive()) done->onClick.Invoke();
        });
    });
}

}  // namespace Reward_Systems::Reward_Helpers
