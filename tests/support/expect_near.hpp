// Component-wise closeness of vectors, for tests of geometry.
#pragma once

#include <gtest/gtest.h>

#include "platform/math.hpp"

namespace testing_support {
inline void ExpectNear(platform::Vector3 a, platform::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace testing_support
