#include "platform/random.hpp"

#include <cmath>

namespace platform {

namespace {
constexpr std::uint32_t kDefaultSeed = 0x2545F491u;

std::uint32_t SplitMix32(std::uint32_t& x) {
    std::uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// 24 random bits over 2^24 - 1 steps: exactly representable, so 0 and 1 both occur.
float Unit(std::uint32_t bits) { return static_cast<float>(bits >> 8) / 16777215.0f; }
}  // namespace

std::uint32_t Random::state_[4] = {0, 0, 0, 0};

void Random::InitState(int seed) {
    std::uint32_t x = static_cast<std::uint32_t>(seed);
    for (auto& s : state_) s = SplitMix32(x);
}

std::uint32_t Random::Next() {
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) InitState(static_cast<int>(kDefaultSeed));
    const std::uint32_t result = Rotl(state_[1] * 5u, 7) * 9u;
    const std::uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 11);
    return result;
}

std::uint32_t Random::Below(std::uint32_t bound) {
    // Lemire's multiply-shift with rejection: unbiased, and the rejection is rare.
    std::uint64_t m = static_cast<std::uint64_t>(Next()) * bound;
    auto low = static_cast<std::uint32_t>(m);
    if (low < bound) {
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(Next()) * bound;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

int Random::Range(int min, int max) {
    if (min == max) return min;
    // Spans are taken in 64 bits: Range(INT_MIN, INT_MAX) must not overflow.
    const std::int64_t lo = min < max ? min : static_cast<std::int64_t>(max) + 1;
    const auto span = static_cast<std::uint32_t>(min < max ? static_cast<std::int64_t>(max) - min
                                                           : static_cast<std::int64_t>(min) - max);
    return static_cast<int>(lo + Below(span));
}

float Random::Range(float min, float max) {
    const float t = value();
    if (t == 1.0f) return max;
    // In double so that wide ranges do not overflow; clamped so rounding never leaves the range.
    const double v = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
    const float f = static_cast<float>(v);
    const float lo = min < max ? min : max, hi = min < max ? max : min;
    return f < lo ? lo : (f > hi ? hi : f);
}

float Random::value() { return Unit(Next()); }

// Squares are summed in double: products of 25-bit values are exact there, so a fused
// multiply-add on another machine cannot change which samples are rejected.
Vector2 Random::insideUnitCircle() {
    for (;;) {
        const float x = Unit(Next()) * 2.0f - 1.0f;
        const float y = Unit(Next()) * 2.0f - 1.0f;
        const double d = static_cast<double>(x) * x + static_cast<double>(y) * y;
        if (d <= 1.0) return {x, y};
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const float x = Unit(Next()) * 2.0f - 1.0f;
        const float y = Unit(Next()) * 2.0f - 1.0f;
        const float z = Unit(Next()) * 2.0f - 1.0f;
        const double d = static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z;
        if (d > 1e-6 && d <= 1.0) {
            const double len = std::sqrt(d);
            return {static_cast<float>(x / len), static_cast<float>(y / len), static_cast<float>(z / len)};
        }
    }
}

}  // namespace platform
