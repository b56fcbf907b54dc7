// Number-to-text helpers for what the game shows, following the engine runtime's formats.
//
// Fixed-point text rounds the shortest round-trip decimal form of the value, halves away from
// zero, so 0.125 gives "0.13" and 1.005 gives "1.01" (what a reader of the number expects,
// rather than the rounding of its binary neighbour 1.00499999...). Every fractional text uses
// Culture::decimalSeparator. A result that reads as zero carries no minus sign ("-0.00" never
// appears). Not-a-number and infinities print "NaN", "Infinity" and "-Infinity".
#pragma once

#include <string>

#include "platform/statics.hpp"

namespace platform {

struct Culture {
    static inline std::string decimalSeparator = ".";
    static inline const StaticReset reset_{Lifetime::Host, [] { decimalSeparator = "."; }};
};

// Like ToString("F<decimals>"); a negative count counts as 0.
std::string FormatFixed(double v, int decimals);
// Plain decimal integer, like ToString().
std::string FormatInt(long long v);
// At least `width` digits, zero-padded after the sign, like ToString("D<width>").
std::string FormatPadded(int v, int width);
// Shortest text that reads back as the same float, like float.ToString(): "1.5", "2", "0.1";
// scientific ("1E+10", "1.5E-05") beyond 9 integer digits or below 0.0001.
std::string FormatShortest(float v);

}  // namespace platform
