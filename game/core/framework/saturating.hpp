// Arithmetic on amounts, counters and levels that stops at the ends of int instead of wrapping.
//
// Stored values live for the life of an installation and a gate's product grows fast, so a sum
// or a product may pass the top of int; wrapped, it would turn a fortune negative or fail a run
// (and signed overflow is undefined behaviour). These saturate instead: the largest value stays
// the largest value.
#pragma once

#include <limits>

namespace saturating {

inline constexpr int kMax = std::numeric_limits<int>::max();
inline constexpr int kMin = std::numeric_limits<int>::min();

constexpr int Add(int a, int b) {
    int r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
    return r;
}

constexpr int Sub(int a, int b) {
    int r = 0;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kMax : kMin;
    return r;
}

constexpr int Mul(int a, int b) {
    int r = 0;
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) == (b < 0) ? kMax : kMin;
    return r;
}

}  // namespace saturating
