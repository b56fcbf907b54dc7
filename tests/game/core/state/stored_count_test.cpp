/*
 * Checks the two layers that keep saved counters in range. The saturating functions stop sums,
 * differences and products at the ends of int, and stored_count holds what it reads or adds within
 * a given range. Values are planted through PlayerPrefs, and the log is captured to see which
 * reads warn.
 */
#include "game/core/state/stored_count.hpp"

#include <gtest/gtest.h>

#include "game/core/framework/saturating.hpp"
#include "game/core/state/data_base.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

using platform::LogLevel;
using platform::PlayerPrefs;

namespace {

constexpr int kMax = saturating::kMax;
constexpr int kMin = saturating::kMin;

TEST(Saturating, SumsDifferencesAndProductsStopAtTheEndsOfInt) {
    // The pairs sit on and around the limits. Sub(0, kMin) and Mul(kMin, -1) matter most: their
    // true result is one above kMax, so a plain negation would overflow. 50000 * 50000 is
    // 2500000000, also past kMax.
    struct Case { int got, want; } cases[] = {
        {saturating::Add(kMax, 1), kMax},       {saturating::Add(kMax - 1, 1), kMax},
        {saturating::Add(kMin, -1), kMin},      {saturating::Add(2, 3), 5},
        {saturating::Sub(kMin, 1), kMin},       {saturating::Sub(0, kMin), kMax},
        {saturating::Sub(5, 7), -2},            {saturating::Mul(50000, 50000), kMax},
        {saturating::Mul(-50000, 50000), kMin}, {saturating::Mul(-50000, -50000), kMax},
        {saturating::Mul(kMin, -1), kMax},      {saturating::Mul(6, 7), 42},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

class StoredCount : public ::testing::Test {
protected:
    platform::Host host;
    // What a later process reads: the entries written out and loaded again.
    static void Restart() {
        // Save has to succeed before the file is opened again, or the reload would bring back
        // older entries and hide what was counted.
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Open(PlayerPrefs::FilePath());
    }
};

TEST_F(StoredCount, AValueOutsideItsRangeReadsAsTheNearestEndWithAWarning) {
    PlayerPrefs::SetInt("savedcoins", -40);
    PlayerPrefs::SetInt("Wheel", 9);
    platform::LogCapture log;
    // The lower end is 0 when no range is given, so -40 reads as 0. The second argument is the
    // fallback for an absent key, as the read of "Absent" shows.
    EXPECT_EQ(stored_count::Read("savedcoins", 0), 0);
    EXPECT_EQ(stored_count::Read("Wheel", 0, 0, 5), 5);
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"savedcoins\" is -40"));
    log.clear();
    EXPECT_EQ(stored_count::Read("Absent", 3), 3);
    // The same stored 9 that was cut to 5 above passes unchanged once the upper end is 10.
    EXPECT_EQ(stored_count::Read("Wheel", 0, 0, 10), 9);
    EXPECT_TRUE(log.lines().empty()) << "values in range and absent ones are read quietly";
}

TEST_F(StoredCount, CountersAtTheTopStayThereAndAreNeverSavedWrapped) {
    PlayerPrefs::SetInt("MainLevel", kMax);
    PlayerPrefs::SetInt("Diamond", kMax - 2);
    DataBase::SetLevel("MainLevel");
    // kMax - 2 + 5 would be 3 past the limit, so the sum stops at kMax.
    EXPECT_EQ(stored_count::Add("Diamond", 5), kMax);
    // An absent counter counts as 0, and 0 - 3 is held at 0.
    EXPECT_EQ(stored_count::Add("Fresh", -3), 0) << "held at the bottom of its range too";
    Restart();
    EXPECT_EQ(DataBase::GetLevel("MainLevel"), kMax);
    EXPECT_EQ(PlayerPrefs::GetInt("Diamond"), kMax);
    EXPECT_EQ(PlayerPrefs::GetInt("Fresh"), 0);
}

}  // namespace
