/*
 * Checks an interval given by two bounds, and a variant given by a centre with the distances below
 * and above it.
 */
#include "game/core/framework/range.hpp"

#include <gtest/gtest.h>

#include "platform/random.hpp"

using TARNWICK::Range;
using TARNWICK::RangeBy;

TEST(Range, ValidatesAndClampsInclusiveBounds) {
    Range r(1, 4);
    EXPECT_FLOAT_EQ(r.Clamp(0), 1);
    EXPECT_FLOAT_EQ(r.Clamp(9), 4);
    EXPECT_FLOAT_EQ(r.Clamp(2.5f), 2.5f);
    EXPECT_TRUE(r.Validate(1));
    EXPECT_TRUE(r.Validate(4));
    EXPECT_FALSE(r.Validate(4.01f));
}

TEST(RangeBy, BoundsAreDistancesFromTheCentre) {
    // Distances of 0 shrink the interval to the single value 5, so every input ends there.
    RangeBy pinned(5, 0, 0);
    for (float v : {-100.0f, 4.9f, 5.0f, 5.1f, 100.0f}) EXPECT_FLOAT_EQ(pinned.Clamp(v), 5) << v;

    // Centre 0 with 2 below and 3 above spans -2 to 3.
    RangeBy lane(0, 2, 3);
    EXPECT_TRUE(lane.Validate(-2));
    EXPECT_TRUE(lane.Validate(3));
    EXPECT_FALSE(lane.Validate(-2.01f));
    EXPECT_FALSE(lane.Validate(3.01f));
    EXPECT_FLOAT_EQ(lane.Clamp(-7), -2);
    EXPECT_FLOAT_EQ(lane.Clamp(7), 3);

    // Through the base, as the run controller holds it.
    const Range& asBase = lane;
    EXPECT_FLOAT_EQ(asBase.Clamp(7), 3);
}

TEST(Range, RandomValuesStayInsideTheInterval) {
    // A fixed seed makes the 500 draws the same in every run; they must stay within -1 to 2 and 9
    // to 10.5.
    platform::Random::InitState(7);
    Range r(-1, 2);
    RangeBy b(10, 1, 0.5f);
    for (int i = 0; i < 500; ++i) {
        EXPECT_TRUE(r.Validate(r.RandomValue()));
        EXPECT_TRUE(b.Validate(b.RandomValue()));
    }
}
