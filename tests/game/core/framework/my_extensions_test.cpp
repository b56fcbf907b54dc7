/*
 * Checks the drawing of distinct random indices from 0 up to but not including a maximum.
 */
#include "game/core/framework/my_extensions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/random.hpp"

TEST(MyExtensions, UniqRandAryGivesDistinctIndicesBelowMax) {
    platform::Random::InitState(3);
    for (int round = 0; round < 50; ++round) {
        auto v = MyExtensions::uniqRandAry(5, 3);
        ASSERT_EQ(v.size(), 3u);
        std::set<int> distinct(v.begin(), v.end());
        EXPECT_EQ(distinct.size(), 3u);
        for (int i : v) EXPECT_TRUE(i >= 0 && i < 5);
    }
    // Asking for ten out of four yields just four, in random order, hence the sort.
    auto all = MyExtensions::uniqRandAry(4, 10);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3}));
}
