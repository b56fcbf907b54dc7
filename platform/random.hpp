// The one seedable source of random numbers, with the engine's range conventions.
//
// The generator is xoshiro128** seeded through splitmix32, so a seed gives the same sequence on
// every compiler and standard library (no std distributions). Integer ranges exclude the upper
// bound and accept reversed bounds; float ranges include both ends. Before any InitState the
// source starts from a fixed seed, never from the clock. Main-thread only.
#pragma once

#include <cstdint>

#include "platform/math.hpp"
#include "platform/statics.hpp"

namespace platform {

class Random {
public:
    static void InitState(int seed);
    // [min, max) for min < max; (max, min] for min > max; min when equal.
    static int Range(int min, int max);
    // Between min and max inclusive, in either order.
    static float Range(float min, float max);
    // In [0, 1], both ends included.
    static float value();
    // A point inside or on the unit circle.
    static Vector2 insideUnitCircle();
    // A point on the unit sphere (length 1).
    static Vector3 onUnitSphere();

private:
    static std::uint32_t Next();
    static std::uint32_t Below(std::uint32_t bound);  // uniform in [0, bound), bound > 0
    static std::uint32_t state_[4];
    // All zero: the next draw starts over from the fixed seed.
    static inline const StaticReset reset_{Lifetime::Host, [] { state_[0] = state_[1] = state_[2] = state_[3] = 0; }};
};

}  // namespace platform
