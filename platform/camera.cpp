// Camera projection and the main-camera look-up.
#include "platform/camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/application.hpp"
#include "platform/world.hpp"

namespace platform {

namespace {
std::uint64_t g_nextCameraSerial = 0;
}

// Serials rise in creation order and are not reused, which gives the registry its sort key.
Camera::Camera() : serial_(++g_nextCameraSerial) {}

Camera::~Camera() {
    // A camera destroyed while still listed must take itself out, or the registry would keep a
    // dangling pointer. The world or its registry may already be gone by then, hence both null
    // checks.
    if (!listed_) return;
    if (World* w = World::Current())
        if (auto* r = w->FindSystem<CameraRegistry>()) r->Remove(this);
}

void Camera::OnEnable() {
    World::Current()->GetSystem<CameraRegistry>().Add(this);
    listed_ = true;
}

void Camera::OnDisable() {
    if (World* w = World::Current())
        if (auto* r = w->FindSystem<CameraRegistry>()) r->Remove(this);
    listed_ = false;
}

void CameraRegistry::Add(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) != cameras_.end()) return;
    // Inserting by serial keeps the list in creation order, not enabling order: with 2 and 3
    // listed, re-enabling 1 puts it back in front. `main()` relies on this to return the oldest
    // match first.
    auto at = std::lower_bound(cameras_.begin(), cameras_.end(), c,
                               [](const Camera* a, const Camera* b) { return a->serial() < b->serial(); });
    cameras_.insert(at, c);
}

void CameraRegistry::Remove(Camera* c) { std::erase(cameras_, c); }

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    auto* r = w->FindSystem<CameraRegistry>();
    if (!r) return nullptr;
    for (Camera* c : r->cameras())
        if (c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

// At least one pixel, so the divisions by width and height here and in the projections never
// divide by zero.
int Camera::pixelWidth() const { return std::max(1, Screen::width); }
int Camera::pixelHeight() const { return std::max(1, Screen::height); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Vector2 Camera::halfExtents() const {
    // At 1080 x 1920 the aspect is 0.5625, so an orthographic size of 5 gives {2.8125, 5}.
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {halfH * aspect(), halfH};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Transform* t = transform();
    // Undoing the camera's position and rotation leaves z as the depth along its forward axis; it
    // is returned unchanged, so a negative z tells the caller that the point lies behind.
    Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
    Vector2 h = halfExtents();
    float sx = local.x, sy = local.y;
    if (!orthographic) {
        // A point level with the camera has no projection; keep the numbers finite.
        float z = std::fabs(local.z) > 1e-7f ? local.z : 1e-7f;
        sx /= z;
        sy /= z;
    }
    float nx = sx / h.x, ny = sy / h.y;  // -1..1 across the view
    return {(nx + 1) * 0.5f * pixelWidth(), (ny + 1) * 0.5f * pixelHeight(), local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Transform* t = transform();
    Vector2 h = halfExtents();
    // The inverse of the mapping above: pixel 810 of 1080 gives 0.5, halfway from the centre to
    // the right edge.
    float nx = screen.x / pixelWidth() * 2 - 1, ny = screen.y / pixelHeight() * 2 - 1;
    Vector3 local{nx * h.x, ny * h.y, screen.z};
    if (!orthographic) {
        // The half extents hold at distance 1, so perspective offsets grow with depth. At depth 0
        // every screen point falls on the camera itself.
        local.x *= screen.z;
        local.y *= screen.z;
    }
    return t->position() + t->rotation() * local;
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 onNear = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) return {onNear, transform()->forward()};
    // Perspective rays fan out from the camera's position, so the direction is taken from the
    // offset to the near point and needs a near plane above zero. Orthographic rays are parallel.
    return {onNear, (onNear - transform()->position()).normalized()};
}

}  // namespace platform
