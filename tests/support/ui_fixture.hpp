// Small builders for UI tests: an overlay canvas and boxes placed in screen pixels.
#pragma once

#include "platform/host.hpp"
#include "platform/ui.hpp"
#include "platform/ui_events.hpp"

namespace testing_support {

inline platform::Canvas* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    auto* go = platform::GameObject::Create(name);
    go->AddComponent<platform::RectTransform>();
    auto* c = go->AddComponent<platform::Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

// A rectangle whose lower-left corner is at (x, y) within its parent and whose size is (w, h),
// carrying an image when `withImage`.
template <class Parent>
platform::GameObject* MakeBox(const char* name, Parent* parent, float x, float y, float w, float h, bool withImage = true) {
    platform::GameObject* go = platform::GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<platform::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    if (withImage) go->AddComponent<platform::Image>();
    return go;
}

// A finger's tap at the centre of a UI element, one frame down and one frame up.
inline void TapCentre(platform::Host& host, platform::GameObject* go) {
    auto corners = go->GetComponent<platform::RectTransform>()->GetWorldCorners();
    const platform::Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    host.PointerDown(at);
    host.Step();
    host.PointerUp(at);
    host.Step();
}

inline std::vector<std::string> HitNames(platform::Vector2 at) {
    std::vector<std::string> names;
    for (auto& h : platform::RaycastAllGraphics(at)) names.push_back(h.gameObject->name());
    return names;
}

}  // namespace testing_support
