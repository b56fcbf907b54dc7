/*
 * Checks the text for a coin amount: plain digits up to 999, thousands with two decimals and a K
 * from 1000.
 */
#include "game/gameplay/level/coin_counter_text.hpp"

#include <gtest/gtest.h>

#include "platform/format.hpp"

namespace {

TEST(CoinCounterText, ThousandsReadWithTwoDecimalsAndK) {
    // 999999 rounds up to 1000.00K and does not move to a larger unit.
    struct Case {
        int amount;
        const char* text;
    } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1.00K"}, {1500, "1.50K"}, {12340, "12.34K"},
        {999999, "1000.00K"}, {-20, "-20"},
    };
    for (const auto& c : cases) EXPECT_EQ(Marrowind::CoinCounterText(c.amount), c.text) << c.amount;
}

TEST(CoinCounterText, FollowsTheCultureSeparator) {
    // The separator is shared by the whole process, so it is put back below for later tests.
    platform::Culture::decimalSeparator = ",";
    EXPECT_EQ(Marrowind::CoinCounterText(1500), "1,50K");
    platform::Culture::decimalSeparator = ".";
}

}  // namespace
