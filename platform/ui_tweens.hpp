// Tween shortcuts for UI widgets and materials, and the tween-component kinds they back.
//
// Each tween targets the widget (or renderer) it writes, so it dies with it. Alpha and fill go
// through the widgets' own clamping setters where they have them.
#pragma once

#include "platform/rendering.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"

namespace platform {

Tween DOFade(Graphic* g, float endAlpha, float duration);
Tween DOColor(Graphic* g, Color end, float duration);
Tween DOFade(Text3D* t, float endAlpha, float duration);
Tween DOColor(Text3D* t, Color end, float duration);
Tween DOFade(CanvasGroup* g, float endAlpha, float duration);
Tween DOFillAmount(Image* image, float end, float duration);
Tween DOAnchorPos(RectTransform* rect, Vector2 end, float duration);
// The renderer's own material instance.
Tween DOColor(Renderer* r, Color end, float duration, std::string_view property = "_Color");
Tween DOFloat(Renderer* r, float end, float duration, std::string_view property);

// Lets scene tween components fade, colour, fill and move UI rects. The host calls it once.
void RegisterUiTweenKinds();

}  // namespace platform
