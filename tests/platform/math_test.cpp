/*
 * These tests fix the conventions of the vector, quaternion and colour types: axis directions,
 * rotation order, angle ranges and rounding. Most compare within a tolerance through ExpectNear.
 * The rotation test is stricter and compares bit patterns against scalar formulas written out in
 * the test, over a fixed pseudo-random sequence, so a faster implementation may replace the
 * operators only if it rounds identically.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/math.hpp"
#include "support/expect_near.hpp"

using namespace platform;

namespace {
using testing_support::ExpectNear;
}  // namespace

TEST(Math, NormaliseOfTinyVectorIsZero) {
    // Below some small length the result is exactly zero, not a unit vector made from noise; 1e-6
    // and 5e-6 both fall under it.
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
    // Angles come back in 0 to 360, so a pitch of -60 is written 300. No pitch is 90 or 270, where
    // yaw and roll cannot be told apart.
    struct Case { Vector3 e; } cases[] = {{{10, 20, 30}}, {{0, 270, 0}}, {{45, 0, 350}}, {{300, 120, 60}}};
    for (auto c : cases) ExpectNear(Quaternion::Euler(c.e).eulerAngles(), c.e, 2e-3f);
}

TEST(Math, LookRotationFacesForward) {
    Vector3 dir = Vector3(1, 0, 1).normalized();
    ExpectNear(Quaternion::LookRotation(dir) * Vector3::forward(), dir);
    // Looking straight up is the edge case: the direction is parallel to the usual up vector, so
    // their cross product is zero.
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
}

// Rotating a vector and multiplying quaternions must give the bits of the plain scalar formulas, zeros' signs, tiny and huge
// values and non-finite ones included: results the game's logs depend on are built on it.
TEST(Math, RotatingAVectorGivesTheScalarFormulasBits) {
    // Computes v + 2w(u x v) + 2u x (u x v). The order of the additions matters, because float
    // addition is not associative.
    auto scalar = [](Quaternion q, Vector3 v) {
        const Vector3 u{q.x, q.y, q.z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vector3::Cross(u, t);
    };
    // Comparing bits tells -0 from 0, which == would call equal.
    auto bits = [](Vector3 v) {
        return std::array<std::uint32_t, 3>{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                                            std::bit_cast<std::uint32_t>(v.z)};
    };
    const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-40f, -3e-39f, 3.4e38f, -2.5e38f,
                             std::numeric_limits<float>::infinity(), 0.5f, -0.70710677f};
    // A fixed seed and wrapping unsigned arithmetic give the same sequence on each run, so a
    // reported case number can be reproduced.
    std::uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    auto pick = [&] {
        const std::uint32_t r = next();
        // One draw in four is a special value; the others are multiples of 0.00137 between -13.7
        // and 13.7.
        if (r % 4 == 0) return special[(r >> 8) % std::size(special)];
        return static_cast<float>(static_cast<int>(r >> 9) % 20001 - 10000) * 1.37e-3f;
    };
    for (int i = 0; i < 20000; ++i) {
        Quaternion q{pick(), pick(), pick(), pick()};
        // Half the quaternions stay unnormalised, so a shortcut that holds only for unit length
        // would fail.
        if (i % 2 == 0) q = q.normalized();
        const Vector3 v{pick(), pick(), pick()};
        const Vector3 got = q * v, want = scalar(q, v);
        // The sign and payload of a NaN are not fixed by the formulas, so only its presence is
        // compared.
        if (std::isnan(want.x) || std::isnan(want.y) || std::isnan(want.z)) {
            for (int k = 0; k < 3; ++k) ASSERT_EQ(std::isnan(got[k]), std::isnan(want[k])) << "case " << i;
            continue;
        }
        ASSERT_EQ(bits(got), bits(want)) << "case " << i;
        // A product of quaternions, the same way.
        const Quaternion r{pick(), pick(), pick(), pick()};
        const Quaternion qr = q * r;
        // Terms are summed left to right exactly as written; regrouping them could change the last
        // bit.
        const float wantQr[4] = {q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y, q.w * r.y + q.y * r.w + q.z * r.x - q.x * r.z,
                                 q.w * r.z + q.z * r.w + q.x * r.y - q.y * r.x, q.w * r.w - q.x * r.x - q.y * r.y - q.z * r.z};
        const float gotQr[4] = {qr.x, qr.y, qr.z, qr.w};
        for (int k = 0; k < 4; ++k) {
            if (std::isnan(wantQr[k])) {
                ASSERT_TRUE(std::isnan(gotQr[k])) << "case " << i;
                continue;
            }
            ASSERT_EQ(std::bit_cast<std::uint32_t>(gotQr[k]), std::bit_cast<std::uint32_t>(wantQr[k])) << "case " << i << ", " << k;
        }
    }
}

TEST(Math, SlerpHalfway) {
    Quaternion q = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    ExpectNear(q.eulerAngles(), {0, 45, 0}, 1e-3f);
}

TEST(Math, ColourConversions) {
    // 0.5 times 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(Color(1, 0.5f, 0, 1).to32(), Color32(255, 128, 0, 255));
    // 51 / 255 is 0.2.
    EXPECT_NEAR(Color32(51, 0, 0, 255).toColor().r, 0.2f, 1e-6f);
}
