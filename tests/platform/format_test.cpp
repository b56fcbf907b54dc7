/*
 * These tests pin the text that the number formatters produce, which the rest of a program may
 * compare, store or show. FormatFixed, FormatPadded and FormatShortest are driven by tables of
 * value and expected text, and a failing row prints its own input. Both floating-point formatters
 * read the shared Culture::decimalSeparator, so the fixture puts it back after each test and the
 * order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/format.hpp"

using namespace platform;

namespace {
// Restores the separator whatever a test sets it to.
struct FormatTest : ::testing::Test {
    // TearDown runs even when an assertion fails, so a comma set by one test cannot leak into the
    // next.
    void TearDown() override { Culture::decimalSeparator.assign(1, '.'); }
};
}  // namespace

TEST_F(FormatTest, FixedRoundsHalvesAwayFromZero) {
    // Halves are judged on the decimal text of the value: 1.005 is stored slightly below the half
    // yet gives 1.01. Rounding happens once, so 0.45 gives 0 and not 0.5 and then 1. Negative
    // decimals count as none.
    struct Case { double v; int decimals; const char* text; } cases[] = {
        {0.125, 2, "0.13"},   {2.5, 0, "3"},      {-2.5, 0, "-3"},    {1.5, 0, "2"},
        {0.5, 0, "1"},        {-0.5, 0, "-1"},    {1.005, 2, "1.01"}, {2.675, 2, "2.68"},
        {1.0, 2, "1.00"},     {0.0, 2, "0.00"},   {3.14159, 3, "3.142"}, {9.995, 2, "10.00"},
        {99.5, 0, "100"},     {0.05, 1, "0.1"},   {0.04, 1, "0.0"},   {0.0004, 3, "0.000"},
        {0.0005, 3, "0.001"}, {123456.789, 1, "123456.8"}, {1e20, 0, "100000000000000000000"},
        {1.25, -1, "1"},      {0.1 + 0.2, 2, "0.30"}, {7.0, 4, "7.0000"}, {0.999, 2, "1.00"},
        {0.45, 0, "0"},       {1e-300, 2, "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.v, c.decimals), c.text) << c.v << " F" << c.decimals;
}

TEST_F(FormatTest, FixedNeverPrintsNegativeZero) {
    EXPECT_EQ(FormatFixed(-0.0, 2), "0.00");
    // The sign goes only when the rounded digits are zero; -0.005 keeps it because it rounds to
    // -0.01.
    EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
    EXPECT_EQ(FormatFixed(-0.005, 2), "-0.01");
    EXPECT_EQ(FormatFixed(-1.25, 1), "-1.3");
}

TEST_F(FormatTest, NonFiniteValues) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatFixed(std::nan(""), 2), "NaN");
    EXPECT_EQ(FormatFixed(inf, 2), "Infinity");
    EXPECT_EQ(FormatFixed(-inf, 2), "-Infinity");
    EXPECT_EQ(FormatShortest(std::nanf("")), "NaN");
    EXPECT_EQ(FormatShortest(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST_F(FormatTest, IntegersAndPadding) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-42), "-42");
    EXPECT_EQ(FormatInt(LLONG_MIN), "-9223372036854775808");
    // The width counts digits without the sign, so -5 at width 2 has three characters. Longer
    // numbers are not cut.
    struct Case { int v, width; const char* text; } cases[] = {
        {5, 2, "05"}, {-5, 2, "-05"}, {123, 2, "123"}, {0, 2, "00"}, {7, 0, "7"}, {7, -3, "7"},
        {42, 5, "00042"}, {INT_MIN, 2, "-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatPadded(c.v, c.width), c.text) << c.v << " D" << c.width;
}

TEST_F(FormatTest, ShortestRoundTrip) {
    // Plain digits run from 0.0001 up to 1e8; 0.00001 and 1e9 switch to an exponent with a sign
    // and at least two digits.
    struct Case { float v; const char* text; } cases[] = {
        {1.5f, "1.5"},       {2.0f, "2"},          {0.1f, "0.1"},        {-0.25f, "-0.25"},
        {0.0f, "0"},         {-0.0f, "0"},         {-60.0f, "-60"},      {1234.5f, "1234.5"},
        {16777216.0f, "16777216"}, {1e8f, "100000000"}, {1e9f, "1E+09"}, {1.5e10f, "1.5E+10"},
        {0.0001f, "0.0001"}, {0.00001f, "1E-05"},  {1.25e-5f, "1.25E-05"}, {3.4028235e38f, "3.4028235E+38"},
        {0.3f, "0.3"},       {1.0f / 3.0f, "0.33333334"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatShortest(c.v), c.text) << c.text;
}

TEST_F(FormatTest, ShortestReadsBackExactly) {
    for (float v : {0.1f, 1.0f / 3.0f, 123.456f, 7e-3f, 65504.1f, 1.17549435e-38f}) {
        const std::string text = FormatShortest(v);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    }
}

TEST_F(FormatTest, DecimalSeparatorApplies) {
    Culture::decimalSeparator.assign(1, ',');
    EXPECT_EQ(FormatFixed(1.5, 2), "1,50");
    EXPECT_EQ(FormatFixed(3.0, 0), "3");
    EXPECT_EQ(FormatShortest(0.5f), "0,5");
    EXPECT_EQ(FormatShortest(1.5e10f), "1,5E+10");
    EXPECT_EQ(FormatShortest(2.0f), "2");
    // The integer has no grouping mark, whatever the separator.
    EXPECT_EQ(FormatInt(1000), "1000");
}
