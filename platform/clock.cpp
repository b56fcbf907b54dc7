/*
 * Converts between calendar dates and milliseconds counted from the start of year 1, and runs a
 * settable clock on top. Dates pass through day numbers relative to 1970, shifted by `kEpochDays`
 * so that stored counts begin at zero. The constructor and `Parse` share one range check, which
 * the first turns into an exception and the second into an error text. The clock holds no running
 * time: `g_base` is the reading at unscaled time zero, and `Now` adds the elapsed seconds to it.
 */
#include "platform/clock.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/time.hpp"

namespace platform {

namespace {

// Proleptic Gregorian day arithmetic (days since 1970-01-01), valid far beyond years 1..9999.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps it out of the month formula.
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are shifted first to round down:
    // -1 gives era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month, counted from March: March gives 0, April 155 / 5 = 31, May 308 / 5 =
    // 61.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days. For 1970-01-01 the era is 4 and `doe` 135080, so 584388 + 135080
    // - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: 146096 must give year 399, and without it would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Undoes the March-based year: day 0 yields month 1 of 1969, which becomes 1970 here.
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Needs a month in 1..12, since it indexes the table directly.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Constants, so that a date-time made during static initialisation sees them.
constexpr std::int64_t kEpochDays = DaysFromCivil(1, 1, 1);
// The last millisecond of 9999-12-31: one day past it, less one.
constexpr std::int64_t kMaxMs = (DaysFromCivil(9999, 12, 31) - kEpochDays + 1) * DateTime::kMillisPerDay - 1;

// Returns null when all parts are valid, else a literal naming the first fault. The month must be
// tested before the day, because `DaysInMonth` indexes by it.
const char* CheckParts(int year, int month, int day, int hour, int minute, int second, int ms) {
    if (year < 1 || year > 9999) return "year outside 1..9999";
    if (month < 1 || month > 12) return "month outside 1..12";
    if (day < 1 || day > DaysInMonth(year, month)) return "no such day in that month";
    if (hour < 0 || hour > 23) return "hour outside 0..23";
    if (minute < 0 || minute > 59) return "minute outside 0..59";
    if (second < 0 || second > 59) return "second outside 0..59";
    if (ms < 0 || ms > 999) return "millisecond outside 0..999";
    return nullptr;
}

// Exactly `width` ASCII digits at `at`.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t width) {
    int v = 0;
    // No bounds check here: the caller must have made sure that `at + width` lies within the text.
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

// Real time 0 of the simulated clock reads this date-time.
DateTime g_base = Clock::kDefaultStart;

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (const char* why = CheckParts(year, month, day, hour, minute, second, millisecond))
        throw std::invalid_argument(std::string("DateTime: ") + why);
    // Midnight on 0001-01-01 becomes 0, and half past midnight 1800000.
    ms_ = (DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochDays) * kMillisPerDay +
          ((hour * 60LL + minute) * 60LL + second) * 1000LL + millisecond;
}

// The constructor and `AddSeconds` produce no negative count, so this division rounds down to the
// whole day.
int DateTime::year() const { return CivilFromDays(ms_ / kMillisPerDay + kEpochDays).year; }
int DateTime::month() const { return CivilFromDays(ms_ / kMillisPerDay + kEpochDays).month; }
int DateTime::day() const { return CivilFromDays(ms_ / kMillisPerDay + kEpochDays).day; }

DateTime DateTime::AddSeconds(double seconds) const {
    DateTime out;
    // Rounds to whole milliseconds: 1.2346 seconds adds 1235. The largest count is far below 2^53,
    // so the double holds it exactly.
    const double target = static_cast<double>(ms_) + std::round(seconds * 1000.0);
    // The limits are tested before the cast, as converting an out-of-range double to an integer is
    // undefined. NaN needs its own test because it fails both comparisons.
    if (std::isnan(target) || target <= 0)
        out.ms_ = 0;
    else if (target >= static_cast<double>(kMaxMs))
        out.ms_ = kMaxMs;
    else
        out.ms_ = static_cast<std::int64_t>(target);
    return out;
}

// Milliseconds are left out, so a value parsed back from this text can be up to 999 ms earlier.
std::string DateTime::ToText() const {
    const Civil c = CivilFromDays(ms_ / kMillisPerDay + kEpochDays);
    char buf[80];  // room for any int in every field, so no date is ever cut short
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, hour(), minute(), second());
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<DateTime> {
        if (error) *error = "\"" + std::string(text) + "\" is not a date-time of the form yyyy-MM-dd HH:mm:ss: " + why;
        return std::nullopt;
    };
    static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    // Must come first: the loop and `Digits` index the text without checking its length.
    if (text.size() != kShape.size()) return fail("wrong length");
    for (std::size_t i = 0; i < kShape.size(); ++i)
        if (kShape[i] != 'd' && text[i] != kShape[i]) return fail(std::string("expected '") + kShape[i] + "' at position " + std::to_string(i));
    const auto y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
    const auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return fail("a non-digit where a digit belongs");
    // Checked before constructing, so a bad date such as 2023-02-29 returns empty instead of
    // throwing.
    if (const char* why = CheckParts(*y, *mo, *d, *h, *mi, *s, 0)) return fail(why);
    return DateTime(*y, *mo, *d, *h, *mi, *s);
}

DateTime Clock::Now() { return g_base.AddSeconds(Time::unscaledTime); }

// Stores the date-time that time zero would have read. Setting 12:00:00 at unscaled time 30 stores
// 11:59:30, so at time 40 `Now` gives 12:00:10.
void Clock::SetNow(DateTime now) { g_base = now.AddSeconds(-Time::unscaledTime); }

// Restores only the base; unscaled time runs on, so `Now` reads the default start plus whatever
// has elapsed.
void Clock::Reset() { g_base = kDefaultStart; }

}  // namespace platform
