// The phone's local clock as the game sees it, and the one text form dates are stored in.
//
// `Clock::Now()` is the local civil date-time the phone would show: a settable date-time plus
// the simulated real time (`Time::unscaledTime`) that has passed since it was set. It runs on
// while the game is paused or its time scale is 0, it is deterministic, and nothing here reads
// the wall clock. Setting it back, as a player may do on the phone, is allowed. Until set, it
// reads `Clock::kDefaultStart` at real time 0. Tests set it after they make their host (a new
// host starts the simulated time at 0 again); the host or the app may set it likewise.
//
// `DateTime` is a zone-less local date-time with millisecond resolution, years 1 to 9999.
// Its text form is "yyyy-MM-dd HH:mm:ss" in every culture (no month names, no AM/PM, no
// culture separators), so a stored time reads back after the phone's language changes.
// Parsing takes exactly that form and tells why when it cannot.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/statics.hpp"

namespace platform {

class DateTime {
public:
    // 0001-01-01 00:00:00.
    constexpr DateTime() = default;
    // Throws std::invalid_argument for a date or time that does not exist.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

    static constexpr std::int64_t kMillisPerDay = 86'400'000;

    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>(msOfDay() / 3'600'000); }
    int minute() const { return static_cast<int>(msOfDay() / 60'000 % 60); }
    int second() const { return static_cast<int>(msOfDay() / 1000 % 60); }
    int millisecond() const { return static_cast<int>(msOfDay() % 1000); }

    // Moved by whole milliseconds (rounded); held within years 1 to 9999.
    DateTime AddSeconds(double seconds) const;
    DateTime AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
    // Fractional hours from `earlier` to this one; negative when `earlier` is later.
    double HoursSince(DateTime earlier) const { return static_cast<double>(ms_ - earlier.ms_) / 3'600'000.0; }

    // "yyyy-MM-dd HH:mm:ss"; milliseconds are dropped.
    std::string ToText() const;
    // Reads the form ToText writes. On failure gives nothing and, when asked, the reason.
    static std::optional<DateTime> Parse(std::string_view text, std::string* error = nullptr);

    auto operator<=>(const DateTime&) const = default;

private:
    std::int64_t msOfDay() const { return ms_ % kMillisPerDay; }
    std::int64_t ms_ = 0;  // since 0001-01-01 00:00:00
};

class Clock {
public:
    static inline const DateTime kDefaultStart{2026, 1, 1};

    // The local date-time the phone shows now.
    static DateTime Now();
    // The phone's clock reads `now` at this moment of simulated real time, then runs on.
    static void SetNow(DateTime now);
    // Back to kDefaultStart at real time 0.
    static void Reset();
    static inline const StaticReset reset_{Lifetime::Host, &Clock::Reset};
};

}  // namespace platform
