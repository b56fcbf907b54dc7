/*
 * Checks the seeded random generator: integer and float ranges, the unit-interval value and the
 * geometric samples. Tests that draw many numbers call InitState first, because the generator is
 * shared state and a fixed seed makes their statistical checks repeatable. Bounds are verified on
 * large samples, while the last group of checks covers reproducibility and exact output.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "platform/random.hpp"

using namespace platform;

TEST(Random, IntRangeBounds) {
    // min and max are the arguments passed in; lo and hi are the smallest and largest results
    // expected, both inclusive.
    struct Case { int min, max, lo, hi; } cases[] = {
        {0, 3, 0, 2},     // upper bound excluded
        {-2, 2, -2, 1},
        {5, 2, 3, 5},     // reversed: (max, min]
        {0, -3, -2, 0},
        {0, 1, 0, 0},
        {1, 0, 1, 1},
    };
    Random::InitState(7);
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
            ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
            seen.insert(v);
        }
        // The set holds distinct results, so its size must equal the width of the inclusive range.
        // For {5, 2} the values are 3, 4 and 5, and 5 - 3 + 1 gives 3.
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1)
            << "every value reachable in " << c.min << ".." << c.max;
    }
}

TEST(Random, EqualBoundsReturnMin) {
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

// The distance between these bounds is 2^32 - 1, which does not fit in an int, so the range must
// be computed in a wider or unsigned type. The excluded end must still never appear, in either
// direction.
TEST(Random, ExtremeIntBoundsDoNotOverflow) {
    Random::InitState(1);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
        EXPECT_GT(Random::Range(INT_MAX, INT_MIN), INT_MIN);
    }
}

TEST(Random, FloatRangeInclusiveEitherOrder) {
    // In the last case the span is 6.8e38, above the float maximum of about 3.4e38. A plain b - a
    // in float would become infinity, which the isfinite check catches.
    struct Case { float a, b; } cases[] = {{0.0f, 1.0f}, {-3.5f, 2.25f}, {10.0f, -10.0f}, {0.1f, 0.7f},
                                           {-3.4e38f, 3.4e38f}};
    Random::InitState(11);
    for (const auto& c : cases) {
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        for (int i = 0; i < 5000; ++i) {
            const float v = Random::Range(c.a, c.b);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
}

TEST(Random, ValueCoversUnitIntervalUniformly) {
    Random::InitState(3);
    int buckets[10] = {};
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // A value of exactly 1.0 is allowed and would give index 10, so it is clamped into the
        // last bucket.
        ++buckets[std::min(9, static_cast<int>(v * 10))];
    }
    // Each bucket should hold about 10000 of the 100000 draws, give or take 1000.
    for (int b : buckets) EXPECT_NEAR(b, n / 10, n / 100);
}

TEST(Random, SameSeedSameSequenceDifferentSeedDifferent) {
    // Mixes four kinds of draw in one sequence, so the comparison shows that they all restart from
    // the seed.
    auto draw = [](int seed) {
        Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::value());
            out.push_back(Random::insideUnitCircle().x);
            out.push_back(Random::onUnitSphere().z);
        }
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

TEST(Random, SequenceIsPinnedAcrossBuilds) {
    // Golden values: a change here changes every seeded level layout.
    Random::InitState(12345);
    std::vector<int> got;
    // The values depend on the order of draws from the seed, so an extra draw inside Range would
    // shift them too.
    for (int i = 0; i < 6; ++i) got.push_back(Random::Range(0, 100));
    const std::vector<int> expected = {12, 10, 98, 87, 91, 31};
    EXPECT_EQ(got, expected);
}

TEST(Random, GeometricSamples) {
    Random::InitState(5);
    for (int i = 0; i < 5000; ++i) {
        const Vector2 c = Random::insideUnitCircle();
        // The small tolerance allows for float rounding when squaring a point close to the rim.
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f + 1e-6f);
        const Vector3 s = Random::onUnitSphere();
        ASSERT_NEAR(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 1.0f, 1e-5f);
    }
}
