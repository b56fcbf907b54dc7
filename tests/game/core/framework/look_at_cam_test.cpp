/*
 * Checks that a badge turns its forward axis towards the main camera every frame, and that without
 * a camera it warns once instead of once per frame.
 */
#include "game/core/framework/look_at_cam.hpp"

#include <gtest/gtest.h>

#include "platform/camera.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"

using namespace platform;

TEST(LookAtCam, TurnsTowardsTheMainCameraEveryFrame) {
    Host host;
    auto* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    camObject->AddComponent<Camera>();
    camObject->transform()->SetPosition({0, 0, -10});
    auto* badge = GameObject::Create("badge")->AddComponent<LookAtCam>();
    host.Step();
    // The badge stays at the origin, so a camera at z -10 gives forward (0, 0, -1), and one at x
    // 10 gives (1, 0, 0).
    EXPECT_NEAR(badge->transform()->forward().z, -1.0f, 1e-4f);
    camObject->transform()->SetPosition({10, 0, 0});
    host.Step();
    EXPECT_NEAR(badge->transform()->forward().x, 1.0f, 1e-4f);
}

TEST(LookAtCam, WithoutACameraItWarnsAndStaysPut) {
    Host host;
    LogCapture capture;
    auto* badge = GameObject::Create("badge")->AddComponent<LookAtCam>();
    host.RunFrames(3);
    EXPECT_EQ(capture.count(LogLevel::Warning), 1);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
    EXPECT_EQ(badge->transform()->rotation(), Quaternion::identity());
}
