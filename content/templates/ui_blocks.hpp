// Small builders shared by the UI templates: boxes placed on their parent, stretched fills,
// labels and buttons wired to a component's handler by handle.
#pragma once

#include <string>

#include "platform/ui.hpp"

namespace content::ui_blocks {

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

// A caption that lets touches through to what lies under it.
inline platform::Text* Label(const std::string& name, platform::Transform* parent, float x, float y,
                             const std::string& text = {}) {
    auto* label = Box(name, parent, x, y, 160, 40)->AddComponent<platform::Text>();
    label->text = text;
    label->raycastTarget = false;
    return label;
}

// A captioned button whose scene listener calls `handler` on `target` while it lives.
template <class Target>
platform::Button* MakeButton(const std::string& name, platform::Transform* parent, float x, float y, Target* target,
                             void (Target::*handler)()) {
    platform::GameObject* go = Box(name, parent, x, y, 220, 80);
    go->AddComponent<platform::Image>()->sprite = "button";
    auto* button = go->AddComponent<platform::Button>();
    platform::Ref<Target> ref(target);
    button->onClick.AddPersistentListener(target, [ref, handler] {
        if (Target* t = ref.get()) (t->*handler)();
    });
    Label("Caption", go->transform(), 0, 0, name);
    return button;
}

}  // namespace content::ui_blocks
