// The camera component: projection between world space and screen pixels.
//
// A camera looks along its object's +z with +y up (left-handed). Screen points are pixels with
// the origin at the bottom-left of `Screen::width` x `Screen::height`; a screen point's z is the
// distance in front of the camera along its forward axis. Perspective cameras use a vertical
// field of view; orthographic ones a half height (`orthographicSize`). The camera always fills
// the whole screen. `Camera::main()` is the oldest enabled camera on an active object tagged
// "MainCamera"; enabled cameras are kept in a per-world list, so the look-up is cheap.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.hpp"
#include "platform/scene_object.hpp"

namespace platform {

class World;

class Camera final : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units

    Camera();
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    // `screen.z` is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through the screen point (z is ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3{screen.x, screen.y, 0}); }

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    std::uint64_t serial() const { return serial_; }

private:
    // Half extents of the view at distance 1 (perspective) or at any distance (orthographic).
    Vector2 halfExtents() const;
    std::uint64_t serial_;
    bool listed_ = false;
};

// Enabled cameras of the world, oldest first.
class CameraRegistry {
public:
    explicit CameraRegistry(World&) {}
    void Add(Camera* c);
    void Remove(Camera* c);
    const std::vector<Camera*>& cameras() const { return cameras_; }

private:
    std::vector<Camera*> cameras_;
};

}  // namespace platform
