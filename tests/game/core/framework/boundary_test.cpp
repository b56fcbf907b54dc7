/*
 * Checks that each boundary is centred on its first arguments and limits every axis on its own.
 * Box sizes are full lengths, while sphere and circle sizes are radii.
 */
#include "game/core/framework/boundary.hpp"

#include <gtest/gtest.h>

using namespace TARNWICK;

TEST(Boundary, RectangleTestsAndClampsBothAxes) {
    RectangleBoundary r(0, 0, 4, 2);
    float x = 3, y = -5;
    EXPECT_FALSE(r.Validate(x, y));
    r.Clamp(x, y);
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_FLOAT_EQ(y, -1);
    EXPECT_TRUE(r.Validate(x, y));
}

TEST(Boundary, CubeSphereAndCircleClampPerAxis) {
    // Centre 1 with full sizes 2, 4 and 6 gives x 0 to 2, y -1 to 3 and z -2 to 4, so z 4.5 is
    // out.
    CubicBoundary cube(1, 1, 1, 2, 4, 6);
    float x = 5, y = -5, z = 0;
    cube.Clamp(x, y, z);
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_FLOAT_EQ(y, -1);
    EXPECT_FLOAT_EQ(z, 0);
    EXPECT_FALSE(cube.Validate(1, 1, 4.5f));

    SphereBoundary sphere(0, 0, 0, 1);
    EXPECT_TRUE(sphere.Validate(1, 1, 1));  // a corner of the cube is inside the per-axis test
    x = 3, y = 0.5f, z = -3;
    sphere.Clamp(x, y, z);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_FLOAT_EQ(z, -1);

    CircleBoundary circle(10, 10, 2);
    x = 0, y = 11;
    circle.Clamp(x, y);
    EXPECT_FLOAT_EQ(x, 8);
    EXPECT_FLOAT_EQ(y, 11);
}
