#include <gtest/gtest.h>

#include "platform/math.hpp"
#include "support/expect_near.hpp"

using namespace platform;

namespace {
using testing_support::ExpectNear;
}  // namespace

TEST(Math, NormaliseOfTinyVectorIsZero) {
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector2(0, 5e-6f).normalized(), Vector2::zero());
    ExpectNear(Vector3(3, 0, 4).normalized(), {0.6f, 0, 0.8f});
}

TEST(Math, EulerRotatesInEngineOrder) {
    // Yaw 90 turns forward into right (left-handed, y up).
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Pitch 90 turns forward into down.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    // Roll 90 turns right into up.
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
}

TEST(Math, EulerAnglesRoundTrip) {
    struct Case { Vector3 e; } cases[] = {{{10, 20, 30}}, {{0, 270, 0}}, {{45, 0, 350}}, {{300, 120, 60}}};
    for (auto c : cases) ExpectNear(Quaternion::Euler(c.e).eulerAngles(), c.e, 2e-3f);
}

TEST(Math, LookRotationFacesForward) {
    Vector3 dir = Vector3(1, 0, 1).normalized();
    ExpectNear(Quaternion::LookRotation(dir) * Vector3::forward(), dir);
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
}

TEST(Math, SlerpHalfway) {
    Quaternion q = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    ExpectNear(q.eulerAngles(), {0, 45, 0}, 1e-3f);
}

TEST(Math, ColourConversions) {
    EXPECT_EQ(Color(1, 0.5f, 0, 1).to32(), Color32(255, 128, 0, 255));
    EXPECT_NEAR(Color32(51, 0, 0, 255).toColor().r, 0.2f, 1e-6f);
}
