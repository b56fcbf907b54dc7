// Show/hide and alpha helpers for UI widgets: each `SetActive` shows or hides the widget's scene
// object; `SetAlpha` keeps an image's red, green and blue and sets its alpha.
#pragma once

#include "platform/ui.hpp"

class UI_Utility {
public:
    // Sprite renderers, images, buttons and text labels alike.
    static void SetActive(platform::Component* widget, bool value) {
        if (widget) widget->gameObject()->SetActive(value);
    }
    static void SetAlpha(platform::Image* image, float alpha) {
        if (!image) return;
        platform::Color c = image->color;
        c.a = alpha;
        image->color = c;
    }
};
