// Small builders shared by the UI templates and the scenes: boxes placed on their parent,
// stretched fills, labels and pictures that let touches through, the press effect, and buttons
// wired to a component's handler by handle. Every UI piece the content builds comes from here,
// so a look changes in one place.
#pragma once

#include <string>

#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

namespace content::ui_blocks {

inline constexpr platform::Vector2 kLabelSize = {160, 40};
inline constexpr platform::Vector2 kButtonSize = {220, 80};

// A rectangle centred on its parent's centre, moved by (x, y).
inline platform::GameObject* Box(const std::string& name, platform::Transform* parent, float x, float y, float w, float h) {
    platform::GameObject* go = platform::GameObject::Create(name, parent);
    auto* rt = go->AddComponent<platform::RectTransform>();
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return go;
}

// Fills its parent.
inline platform::GameObject* Stretch(const std::string& name, platform::Transform* parent) {
    platform::GameObject* go = platform::GameObject::Create(name, parent);
    auto* rt = go->AddComponent<platform::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return go;
}

// A caption that lets touches through to what lies under it. The window draws its text at most
// of the box's height, so a larger box is a larger caption.
inline platform::Text* Label(const std::string& name, platform::Transform* parent, float x, float y,
                             const std::string& text = {}, platform::Vector2 size = kLabelSize) {
    auto* label = Box(name, parent, x, y, size.x, size.y)->AddComponent<platform::Text>();
    label->text = text;
    label->raycastTarget = false;
    return label;
}

// A sprite that lets touches through (an icon, a marker, a pointing hand).
inline platform::Image* Picture(const std::string& name, platform::Transform* parent, float x, float y, float w, float h,
                                const std::string& sprite) {
    auto* image = Box(name, parent, x, y, w, h)->AddComponent<platform::Image>();
    image->sprite = sprite;
    image->raycastTarget = false;
    return image;
}

// The short punch of scale that a widget plays when its figure changes or it is pressed;
// `id` is what the widget's owner plays it by (empty when it is the only one).
inline platform::TweenAnimation* Punch(platform::GameObject* go, const std::string& id, platform::Vector3 scale,
                                       float seconds) {
    auto* a = go->AddComponent<platform::TweenAnimation>();
    a->id = id;
    a->animationType = platform::TweenAnimationType::PunchScale;
    a->endValueV3 = scale;
    a->duration = seconds;
    a->autoPlay = false;
    return a;
}
inline platform::TweenAnimation* Punch(platform::GameObject* go, const std::string& id, float scale, float seconds) {
    return Punch(go, id, platform::Vector3{scale, scale, scale}, seconds);
}

// A button with the shared look and its caption ("Caption", the name unless given), listening
// to nothing yet.
inline platform::Button* CaptionedButton(const std::string& name, platform::Transform* parent, float x, float y,
                                         const std::string& caption = {}, platform::Vector2 captionSize = kLabelSize) {
    platform::GameObject* go = Box(name, parent, x, y, kButtonSize.x, kButtonSize.y);
    go->AddComponent<platform::Image>()->sprite = "button";
    auto* button = go->AddComponent<platform::Button>();
    Label("Caption", go->transform(), 0, 0, caption.empty() ? name : caption, captionSize);
    return button;
}

// A captioned button whose scene listener calls `handler` on `target` while it lives.
template <class Target>
platform::Button* MakeButton(const std::string& name, platform::Transform* parent, float x, float y, Target* target,
                             void (Target::*handler)(), const std::string& caption = {}) {
    platform::Button* button = CaptionedButton(name, parent, x, y, caption);
    platform::Ref<Target> ref(target);
    button->onClick.AddPersistentListener(target, [ref, handler] {
        if (Target* t = ref.get()) (t->*handler)();
    });
    return button;
}

// A captioned button that runs `action` once, while `owner` lives; later presses find it no
// longer interactable, so a double tap acts once.
template <class Action>
platform::Button* OnceButton(const std::string& name, platform::Transform* parent, float x, float y,
                             const std::string& caption, const platform::Object* owner, Action action) {
    platform::Button* button = CaptionedButton(name, parent, x, y, caption);
    platform::Ref<platform::Button> self = button;
    button->onClick.AddPersistentListener(owner, [self, action] {
        if (platform::Button* b = self.alive()) b->interactable = false;
        action();
    });
    return button;
}

}  // namespace content::ui_blocks
