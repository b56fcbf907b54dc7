/*
 * Checks the rule that maps a level counter to a table row, apart from any scene. Counters inside
 * the table give their own row, later ones a random row from 3 to the second last, and misfits are
 * clamped; an empty table gives -1 and an error.
 */
#include "game/gameplay/level/level_pick.hpp"

#include <set>

#include <gtest/gtest.h>

#include "platform/log.hpp"
#include "platform/random.hpp"

namespace {

using Marrowind::PickLevelIndex;

TEST(LevelPick, PlaysRowsInOrderWhileTheTableLasts) {
    EXPECT_EQ(PickLevelIndex(0, 20, "t"), 0);
    EXPECT_EQ(PickLevelIndex(7, 20, "t"), 7);
    EXPECT_EQ(PickLevelIndex(19, 20, "t"), 19);
}

TEST(LevelPick, PastTheTablePicksOnlyRowsThreeToSecondLast) {
    platform::Random::InitState(11);
    std::set<int> seen;
    // With 800 seeded picks, each of the six allowed rows turns up, and a stray 0 to 2 or 9 would
    // break the equality.
    for (int counter : {10, 11, 57, 100000})
        for (int i = 0; i < 200; ++i) seen.insert(PickLevelIndex(counter, 10, "t"));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7, 8}));
}

TEST(LevelPick, CountersThatDoNotFitAreClampedIntoTheTable) {
    platform::LogCapture log;
    EXPECT_EQ(PickLevelIndex(-4, 10, "MainLevel"), 0);
    // The smallest int, written as a subtraction because 2147483648 does not fit in an int
    // literal.
    EXPECT_EQ(PickLevelIndex(-2147483647 - 1, 10, "MainLevel"), 0);
    // Too few rows for the random range: the last row, never an index past the table.
    EXPECT_EQ(PickLevelIndex(9, 3, "MainLevel"), 2);
    EXPECT_EQ(PickLevelIndex(9, 1, "MainLevel"), 0);
    // With four rows the range would run from 3 to 2 and is empty, so the last row is used.
    EXPECT_EQ(PickLevelIndex(9, 4, "MainLevel"), 3);
    EXPECT_EQ(log.count(platform::LogLevel::Error), 0);
}

TEST(LevelPick, TheShownNumberNeverWraps) {
    EXPECT_EQ(Marrowind::ShownLevelNumber(0), 1);
    EXPECT_EQ(Marrowind::ShownLevelNumber(9), 10);
    // Adding 1 to the largest int would overflow, so the shown number stays there.
    EXPECT_EQ(Marrowind::ShownLevelNumber(2147483647), 2147483647);
}

TEST(LevelPick, AnEmptyTableIsAnErrorNamingTheTable) {
    platform::LogCapture log;
    EXPECT_EQ(PickLevelIndex(0, 0, "MainLevel"), -1);
    EXPECT_TRUE(log.contains(platform::LogLevel::Error, "MainLevel"));
}

}  // namespace
