/*
 * Evaluates keyframe curves at, between and beyond their keys. Keys are sorted by time on
 * construction, each segment is a cubic shaped by the tangents at its two ends, and outside the
 * keys the nearest end value holds. The later tests cover inputs where that arithmetic breaks
 * down: no keys, one key, equal times, infinite tangents and NaN.
 */
#include "platform/curve.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

TEST(AnimationCurve, EvaluationTable) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
    // At 1.5 a quarter of the span from 1 to 3 has passed: 3/16 - 2/64 = 0.15625, and 2 + 4 *
    // 0.15625 = 2.625.
    const AnimationCurve easeInOut = AnimationCurve::EaseInOut(1, 2, 3, 6);
    const AnimationCurve constant = AnimationCurve::Constant(0, 1, 4.5f);
    // Hump: rises with slope 4 from 0, falls back to 0 at t = 1.
    const AnimationCurve hump({{0, 0, 0, 4}, {1, 0, -4, 0}});
    // Three keys given out of order; the middle one is a smooth peak.
    const AnimationCurve three({{2, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}});
    struct Case { const AnimationCurve* curve; float t; float want; const char* what; };
    const Case cases[] = {
        {&linear, 0.0f, 0.0f, "linear start"},
        {&linear, 0.5f, 2.5f, "linear quarter"},
        {&linear, 1.0f, 5.0f, "linear middle"},
        {&linear, 2.0f, 10.0f, "linear end"},
        {&linear, -3.0f, 0.0f, "linear before: first key"},
        {&linear, 9.0f, 10.0f, "linear after: last key"},
        {&easeInOut, 2.0f, 4.0f, "ease middle"},
        {&easeInOut, 1.5f, 2.625f, "ease quarter: smoothstep 0.15625"},
        {&easeInOut, 0.0f, 2.0f, "ease before"},
        {&constant, 0.3f, 4.5f, "constant inside"},
        {&constant, -1.0f, 4.5f, "constant before"},
        {&hump, 0.5f, 1.0f, "hump top: (4 * 1/8) + (4 * 1/8)"},
        {&hump, 0.25f, 0.75f, "hump rising"},
        {&three, 1.0f, 1.0f, "three: middle key"},
        {&three, 0.5f, 0.5f, "three: first segment half"},
        {&three, 1.5f, 0.5f, "three: second segment half"},
        {&three, 3.0f, 0.0f, "three: after"},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.want, 1e-5f) << c.what;
}

TEST(AnimationCurve, SortsKeysByTime) {
    const AnimationCurve three({{2, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}});
    // Stops the test here on a wrong count, since the lines below index the keys.
    ASSERT_EQ(three.length(), 3);
    EXPECT_EQ(three.keys()[0].time, 0.0f);
    EXPECT_EQ(three.keys()[1].time, 1.0f);
    EXPECT_EQ(three.keys()[2].time, 2.0f);
}

TEST(AnimationCurve, FewKeys) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve().length(), 0);
    // The tangents of 1 must have no effect: a lone key gives its value everywhere, with no slope
    // carried outwards.
    const AnimationCurve one({{3, 7, 1, 1}});
    EXPECT_EQ(one.Evaluate(-10), 7.0f);
    EXPECT_EQ(one.Evaluate(3), 7.0f);
    EXPECT_EQ(one.Evaluate(10), 7.0f);
}

TEST(AnimationCurve, DegenerateInputsStayFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    // Two keys at the same time: a jump, no division by zero.
    const AnimationCurve jump({{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
    // Keys that share a time must keep the order they were given in. Were they swapped, this
    // segment would climb towards 5 and give 2.5 here.
    EXPECT_NEAR(jump.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_EQ(jump.Evaluate(1.0f), 5.0f);
    EXPECT_EQ(jump.Evaluate(1.5f), 5.0f);
    // The span is zero, so the slope would be 6 / 0. Either side takes its own end value; at the
    // shared time itself the result need only be finite.
    const AnimationCurve same = AnimationCurve::Linear(1, 2, 1, 8);
    EXPECT_TRUE(std::isfinite(same.Evaluate(1.0f)));
    EXPECT_EQ(same.Evaluate(0.0f), 2.0f);
    EXPECT_EQ(same.Evaluate(2.0f), 8.0f);
    // An infinite tangent steps: the value holds until the next key.
    const AnimationCurve stepped({{0, 1, 0, inf}, {1, 3, 0, 0}});
    EXPECT_EQ(stepped.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(1.0f), 3.0f);
    // NaN compares false with every key time, so ordinary range checks do not catch it.
    EXPECT_EQ(AnimationCurve::Linear(0, 0, 1, 1).Evaluate(std::nanf("")), 0.0f);
}
