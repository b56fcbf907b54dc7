/*
 * Checks calendar dates, their text form and a settable clock that advances with the host's
 * unscaled time. The date tests work on plain values and need no host. The clock tests create a
 * Host, set the clock, run the host for some seconds and compare the hours gone by, times 3600,
 * with the seconds run. The clock is static, so each test sets its own start before reading it.
 */
#include "platform/clock.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/host.hpp"
#include "platform/time.hpp"

using platform::Clock;
using platform::DateTime;

TEST(DateTimeTest, PartsRoundTripAcrossLeapDaysAndCenturies) {
    // Covers both ends of the year range, two leap days, and 1 March 2100, which directly follows
    // 28 February because 2100 is not a leap year.
    struct Case {
        int y, mo, d, h, mi, s;
    } cases[] = {{1, 1, 1, 0, 0, 0},       {1970, 1, 1, 0, 0, 0},  {2000, 2, 29, 23, 59, 59},
                 {2024, 2, 29, 12, 0, 1},  {2100, 3, 1, 6, 30, 0}, {9999, 12, 31, 23, 59, 59}};
    for (const Case& c : cases) {
        const DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.year(), c.y);
        EXPECT_EQ(t.month(), c.mo);
        EXPECT_EQ(t.day(), c.d);
        EXPECT_EQ(t.hour(), c.h);
        EXPECT_EQ(t.minute(), c.mi);
        EXPECT_EQ(t.second(), c.s);
    }
}

TEST(DateTimeTest, RejectsDaysThatDoNotExist) {
    EXPECT_THROW(DateTime(2023, 2, 29), std::invalid_argument);
    // A century year is a leap year only when 400 divides it, so 1900 has no 29 February while
    // 2000, checked below, does.
    EXPECT_THROW(DateTime(1900, 2, 29), std::invalid_argument);
    EXPECT_THROW(DateTime(2024, 4, 31), std::invalid_argument);
    EXPECT_THROW(DateTime(2024, 13, 1), std::invalid_argument);
    EXPECT_THROW(DateTime(0, 1, 1), std::invalid_argument);
    EXPECT_THROW(DateTime(2024, 1, 1, 24), std::invalid_argument);
    EXPECT_NO_THROW(DateTime(2000, 2, 29));
}

TEST(DateTimeTest, ArithmeticCrossesMonthAndYearEndsInFractionalHours) {
    const DateTime t(2025, 12, 31, 23, 30);
    const DateTime later = t.AddHours(1.5);
    EXPECT_EQ(later, DateTime(2026, 1, 1, 1, 0));
    EXPECT_DOUBLE_EQ(later.HoursSince(t), 1.5);
    EXPECT_DOUBLE_EQ(t.HoursSince(later), -1.5);
    // 2024 has a 29 February, so two days lie between these dates instead of one.
    EXPECT_DOUBLE_EQ(DateTime(2024, 3, 1).HoursSince(DateTime(2024, 2, 28)), 48.0);
    EXPECT_DOUBLE_EQ(t.AddSeconds(-59).AddSeconds(59).HoursSince(t), 0.0);
    // Held within the calendar's range rather than wrapping.
    EXPECT_EQ(DateTime(9999, 12, 31).AddHours(48).year(), 9999);
    EXPECT_EQ(DateTime(1, 1, 1).AddHours(-1), DateTime(1, 1, 1));
}

TEST(DateTimeTest, TextIsCultureFreeAndReadsBack) {
    const DateTime t(2026, 3, 7, 4, 5, 6, 789);
    EXPECT_EQ(t.ToText(), "2026-03-07 04:05:06");
    const auto back = DateTime::Parse(t.ToText());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, DateTime(2026, 3, 7, 4, 5, 6));  // milliseconds are not stored
    // Years are padded to four digits, which keeps the text at the fixed length Parse insists on.
    EXPECT_EQ(DateTime(12, 1, 2).ToText(), "0012-01-02 00:00:00");
}

TEST(DateTimeTest, UnreadableTextSaysWhy) {
    // The length is checked before the separators. "3/7/2026 4:05:06 AM" happens to have the right
    // 19 characters and fails at position 4, while the same text without " AM" has 16 and fails on
    // length.
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "wrong length"},
        {"3/7/2026 4:05:06 AM", "expected '-' at position 4"},
        {"3/7/2026 4:05:06", "wrong length"},
        {"07.03.2026 04:05:06", "expected '-' at position 4"},
        {"2026-03-07T04:05:06", "expected ' ' at position 10"},
        {"2026-0x-07 04:05:06", "non-digit"},
        {"2026-02-30 04:05:06", "no such day"},
        {"2026-03-07 25:05:06", "hour outside"},
        {"0000-03-07 04:05:06", "year outside"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(DateTime::Parse(c.text, &why).has_value()) << c.text;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << " -> " << why;
        EXPECT_NE(why.find(c.text), std::string::npos) << why;
    }
    EXPECT_FALSE(DateTime::Parse("garbage").has_value());  // no reason asked for
}

TEST(ClockTest, RunsOnWithRealTimeAndIgnoresTheTimeScale) {
    platform::Host host;
    Clock::SetNow(DateTime(2026, 5, 1, 8, 0, 0));
    EXPECT_EQ(Clock::Now(), DateTime(2026, 5, 1, 8, 0, 0));
    platform::Time::timeScale = 0;  // a frozen game still lets the phone's clock run
    host.RunSeconds(90);
    // The clock was set before the first step, so all of the unscaled time has been added to it.
    // Comparing with that time, not with 90, allows for a last frame that runs slightly over.
    EXPECT_NEAR(Clock::Now().HoursSince(DateTime(2026, 5, 1, 8, 0, 0)) * 3600, platform::Time::unscaledTime, 0.002);
    EXPECT_GE(Clock::Now(), DateTime(2026, 5, 1, 8, 1, 30));
    EXPECT_LT(Clock::Now(), DateTime(2026, 5, 1, 8, 1, 31));
}

TEST(ClockTest, CanBeSetBackLikeAPhoneClock) {
    platform::Host host;
    Clock::SetNow(DateTime(2026, 5, 2));
    host.RunSeconds(1);
    Clock::SetNow(DateTime(2026, 5, 1));
    // Setting the clock starts the count afresh: the second already run is not added, so after two
    // more it reads 2 seconds past the new start, not 3.
    EXPECT_EQ(Clock::Now(), DateTime(2026, 5, 1));
    host.RunSeconds(2);
    EXPECT_NEAR(Clock::Now().HoursSince(DateTime(2026, 5, 1)) * 3600, 2.0, 0.05);
    Clock::Reset();
    // Reset does not count from the moment it is called: the clock reads the default start plus
    // all the time the host has run, about 3 seconds here.
    EXPECT_NEAR(Clock::Now().HoursSince(Clock::kDefaultStart) * 3600, platform::Time::unscaledTime, 0.002);
}
