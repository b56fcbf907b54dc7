/*
 * Plays a two-part scale tween on every enable and puts the scale back on disable; the scale read
 * in `Awake` is the reference for both.
 */
#include "game/core/services/ui_panel_bump_effect.hpp"

#include "platform/tween.hpp"

void UIPanelBumpEffect::Awake() {
    if (!panelRectTransform.alive()) panelRectTransform = transform();
    originalScale = panelRectTransform->localScale();
}

void UIPanelBumpEffect::OnEnable() { PerformBumpEffect(); }

void UIPanelBumpEffect::PerformBumpEffect() {
    platform::Transform* panel = panelRectTransform.alive();
    if (!panel) return;
    // Killed before the scale is reset, or a tween still running would overwrite it.
    platform::Tween::Kill(panel, false);
    panel->SetLocalScale(originalScale);
    const float half = bumpDuration * 0.5f;
    // Copied for the callback, which then never touches this component and needs only the panel
    // alive.
    const platform::Vector3 back = originalScale;
    const platform::Ease ease = bumpEase;
    platform::Ref<platform::Transform> target = panel;
    platform::DOScale(panel, originalScale * maxScaleMultiplier, half)
        .SetEase(platform::Ease::OutQuad)
        .OnComplete([target, back, half, ease] {
            if (platform::Transform* t = target.alive()) platform::DOScale(t, back, half).SetEase(ease);
        });
}

void UIPanelBumpEffect::OnDisable() {
    platform::Transform* panel = panelRectTransform.alive();
    if (!panel) return;
    platform::Tween::Kill(panel, false);
    panel->SetLocalScale(originalScale);
}
