/*
 * Tests, picks and clamps floats against an interval whose bounds are read on each call, so
 * changed fields take effect at once.
 */
#include "game/core/framework/range.hpp"

#include <algorithm>

#include "platform/random.hpp"

namespace TARNWICK {

bool Range::Validate(float value) const { return min <= value && value <= max; }

float Range::RandomValue() const { return platform::Random::Range(min, max); }

float Range::Clamp(float value) const {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

bool RangeBy::Validate(float value) const { return lo() <= value && value <= hi(); }

float RangeBy::RandomValue() const { return platform::Random::Range(lo(), hi()); }

// With from 10, min 2 and max 3 the interval is 8 to 13: 7 gives 8 and 14 gives 13.
float RangeBy::Clamp(float value) const {
    if (value < lo()) return lo();
    return std::min(value, hi());
}

}  // namespace TARNWICK
