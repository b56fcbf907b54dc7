/*
 * Checks that the component turns its object about the object's own up axis, at Speed degrees per
 * second.
 */
#include "game/core/framework/self_rotation.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"

using namespace platform;

TEST(SelfRotation, SpinsAboutItsOwnUpAxisInGameTime) {
    Host host;
    auto* spin = GameObject::Create("coin")->AddComponent<SelfRotation>();
    spin->Speed = 90;
    spin->transform()->SetEulerAngles({90, 0, 0});  // own up now points along world -z
    host.Step(0.5f);  // Start
    Vector3 before = spin->transform()->forward();
    host.Step(0.25f);
    Vector3 after = spin->transform()->forward();
    // 90 degrees per second for 0.25 seconds is 22.5.
    EXPECT_NEAR(Vector3::Angle(before, after), 22.5f, 0.05f);
    Vector3 up = spin->transform()->up();
    // The spin leaves its axis in place, along world +z.
    EXPECT_NEAR(up.z, 1.0f, 1e-3f);
}
