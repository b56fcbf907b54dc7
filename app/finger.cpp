/*
 * Finds the screen point to press for an element and tells whether that press would reach it.
 */
#include "finger.hpp"

#include "platform/application.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"
#include "platform/ui_events.hpp"

using namespace platform;

namespace finger {

Vector2 Middle(GameObject* go) {
    auto* rect = go->GetComponent<RectTransform>();
    if (!rect) return {Screen::width / 2.0f, Screen::height / 2.0f};
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 are diagonal: (100, 200) and (300, 260) give (200, 230).
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

bool MeetsFirst(GameObject* go) {
    const auto hits = RaycastAllGraphics(Middle(go));
    if (hits.empty() || !hits.front().gameObject) return false;
    GameObject* top = hits.front().gameObject;
    // A button's own icon or text may be the front hit.
    return top == go || top->transform()->IsChildOf(go->transform());
}

}  // namespace finger
