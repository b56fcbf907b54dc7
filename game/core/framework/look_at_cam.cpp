/*
 * Start stores the main camera's transform and Update aims at its current position, doing nothing
 * once that transform is gone.
 */
#include "game/core/framework/look_at_cam.hpp"

#include "platform/camera.hpp"
#include "platform/log.hpp"

void LookAtCam::Start() {
    platform::Camera* main = platform::Camera::main();
    if (main) {
        cam = main->transform();
    } else {
        platform::Debug::LogWarning("LookAtCam: no main camera in the scene");
    }
}

void LookAtCam::Update() {
    if (platform::Transform* target = cam.alive()) transform()->LookAt(target->position());
}
