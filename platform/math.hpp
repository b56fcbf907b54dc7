// Value types of the engine's maths: vectors, quaternion, colours and scalar helpers.
//
// Conventions follow the engine the game was written for: left-handed axes (x right, y up,
// z forward), Euler angles in degrees applied z, then x, then y, and a normalise of a vector
// shorter than 1e-5 yields zero rather than a division by a near-zero length.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace platform {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// This is the smallest normal float, not the gap between 1 and the next float, so it is no use as
// a general tolerance by itself.
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = INFINITY;

// A NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works for a descending range: a = 10, b = 0, v = 2.5 gives -7.5 / -10 = 0.75. Equal ends
// give 0 instead of a division by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Returns the target itself once it is within maxDelta, so repeated calls settle on it without
// overshooting. A negative maxDelta moves away from the target.
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// The tolerance scales with the larger operand: around 1000 it is about 0.001. Near zero that
// would shrink to nothing, so the Epsilon term sets a floor, which also lets 0 equal 0 under the
// strict comparison.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
// Using floor makes negative input wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp
// catches rounding that would land just outside the range. The length must not be zero.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Folds a sawtooth of twice the length into a triangle wave. With t = 5 and length 3, Repeat gives
// 5 and the result is 3 - |5 - 3| = 1.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Gives the shorter signed turn, in (-180, 180]. From 350 to 10, the difference of -340 repeats to
// 20; from 10 to 350 it is 340, which becomes -20.
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// 2.5 gives 2 and 3.5 gives 4. nearbyint follows the current floating-point rounding mode, which
// is to nearest even by default.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }  // halves to even, as the engine does
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
}  // namespace Mathf

#if defined(__SSE__)
namespace lanes {
// Single-precision lane arithmetic for the hot rotations: each lane runs the scalar formula's own
// operations in its order, so the results are those of the scalar code to the bit.
inline __m128 Load3(const float* p) {
    // Reads exactly three floats, two and then one, so nothing past p[2] is touched. Lane 3 comes
    // out zero, as Rotate wants for its vector.
    return _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)), _mm_load_ss(p + 2));
}
// Result lane 0 takes source lane A, lane 1 takes B and so on. _MM_SHUFFLE lists the highest lane
// first, hence the reversed arguments. Pick<1, 2, 0, 3> turns (x, y, z, w) into (y, z, x, w).
template <int A, int B, int C, int D>
inline __m128 Pick(__m128 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(D, C, B, A));
}
// q (x, y, z, w in lanes 0 to 3) turning v: v + 2w(q x v) + 2 q x (q x v), lane 3 left at zero
// when v's lane 3 is zero.
inline __m128 Rotate(__m128 q, __m128 v) {
    // A cross product a x b is a.yzx * b.zxy - a.zxy * b.yzx, so these two orderings of q serve
    // both products below.
    const __m128 qYzx = Pick<1, 2, 0, 3>(q), qZxy = Pick<2, 0, 1, 3>(q);
    const __m128 t = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(qYzx, Pick<2, 0, 1, 3>(v)), _mm_mul_ps(qZxy, Pick<1, 2, 0, 3>(v))),
                                _mm_set1_ps(2.0f));
    const __m128 c = _mm_sub_ps(_mm_mul_ps(qYzx, Pick<2, 0, 1, 3>(t)), _mm_mul_ps(qZxy, Pick<1, 2, 0, 3>(t)));
    // The additions run in the same order as the scalar v + t * w + cross. Regrouping them could
    // change the last bits of the result.
    return _mm_add_ps(_mm_add_ps(v, _mm_mul_ps(t, Pick<3, 3, 3, 3>(q))), c);
}
}  // namespace lanes
#endif

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares exactly, with no tolerance, so results of different calculations may differ by
    // rounding alone.
    constexpr bool operator==(const Vector2&) const = default;

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        float sq = v.sqrMagnitude();
        // Comparing squares avoids a square root for vectors already short enough, which are
        // returned untouched.
        return sq > maxLength * maxLength ? v.normalized() * maxLength : v;
    }
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Converts implicitly, since nothing is lost when z becomes 0. The way back is explicit
    // because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    // There is no range check: any index other than 0 or 1 reaches z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Operand order sets the sign: Cross(right, up) is forward, and Cross(up, right) is back.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Equal to the bit (0 and -0 apart): a value kept from before may stand in for a fresh one
    // only then, when results must come out exactly as the fresh work would give them.
    static bool SameBits(Vector3 a, Vector3 b) {
        // Comparing the bit patterns also lets a NaN match an identical NaN, which operator==
        // never does.
        return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
               std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
               std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.magnitude();
        // The zero test matters when maxDelta is negative: the first test then fails even at the
        // target, and d / m would divide by zero.
        if (m <= maxDelta || m == 0.0f) return target;
        return cur + d / m * maxDelta;
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float sq = v.sqrMagnitude();
        return sq > maxLength * maxLength ? v.normalized() * maxLength : v;
    }
    static float Angle(Vector3 a, Vector3 b) {
        float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        // Vectors too short to have a usable direction give 0 rather than a division by almost
        // nothing.
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the ratio for parallel vectors slightly past 1, where acos returns
        // NaN, so it is clamped first.
        return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Quaternion {
    // The SSE paths load and store these four floats as one block starting at x, so their order
    // and adjacency must stay as they are. The defaults make a new quaternion the identity.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    constexpr bool operator==(const Quaternion&) const = default;

    // The product applies the right operand first and then the left one, so parent * child turns
    // by the child's rotation before the parent's.
    Quaternion operator*(Quaternion r) const {
#if defined(__SSE__)
        // Four lanes at once. Lane w's subtractions are additions of the negated product, which
        // IEEE arithmetic makes the same to the bit (a - b is a + -b, and -(x r) is (-x) r).
        const __m128 q = _mm_loadu_ps(&x), o = _mm_loadu_ps(&r.x);
        // Negative zero has only its sign bit set, so the XOR negates lane 3 and leaves the other
        // lanes alone.
        const __m128 flipW = _mm_setr_ps(0.0f, 0.0f, 0.0f, -0.0f);
        const __m128 t1 = _mm_mul_ps(lanes::Pick<3, 3, 3, 3>(q), o);
        const __m128 t2 = _mm_mul_ps(_mm_xor_ps(lanes::Pick<0, 1, 2, 0>(q), flipW), lanes::Pick<3, 3, 3, 0>(o));
        const __m128 t3 = _mm_mul_ps(_mm_xor_ps(lanes::Pick<1, 2, 0, 1>(q), flipW), lanes::Pick<2, 0, 1, 1>(o));
        const __m128 t4 = _mm_mul_ps(lanes::Pick<2, 0, 1, 2>(q), lanes::Pick<1, 2, 0, 2>(o));
        Quaternion out;
        // Lane 3 adds up w * r.w, -x * r.x and -y * r.y, then subtracts z * r.z, matching the
        // scalar w term.
        _mm_storeu_ps(&out.x, _mm_sub_ps(_mm_add_ps(_mm_add_ps(t1, t2), t3), t4));
        return out;
#else
        return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
#endif
    }
    // Assumes a unit quaternion and does not normalise. For 90 degrees about y, q is about (0,
    // 0.707, 0, 0.707); forward gains (1, 0, 0) from the w term and (0, 0, -1) from the second
    // cross product, ending at right.
    Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
#if defined(__SSE__)
        // Three lanes at once, bit for bit the scalar form below.
        alignas(16) float out[4];
        _mm_store_ps(out, lanes::Rotate(_mm_loadu_ps(&x), _mm_setr_ps(v.x, v.y, v.z, 0.0f)));
        return {out[0], out[1], out[2]};
#else
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
#endif
    }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    Quaternion normalized() const {
        float m = std::sqrt(Dot(*this, *this));
        // A quaternion of almost no length holds no usable rotation, so it becomes identity rather
        // than zero.
        return m > 1e-5f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
    }
    // Dividing the conjugate by the squared length gives the true inverse even when q is not of
    // unit length. For a unit q the division changes nothing beyond rounding.
    static Quaternion Inverse(Quaternion q) {
        float n = Dot(q, q);
        if (n <= 0.0f) return identity();
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }
    // The axis may have any length above the normalising threshold; a shorter one gives identity.
    // A quaternion stores half the angle, so 90 degrees uses the sine and cosine of 45.
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 a = axis.normalized();
        if (a.sqrMagnitude() == 0.0f) return identity();
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Rotation about z, then x, then y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts first. eulerAngles() undoes this exact order, so the two must
        // change together.
        return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    Vector3 eulerAngles() const;
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    // The absolute value makes q and -q count as the same rotation, which keeps the result within
    // 0 to 180 degrees. Differences below roughly 0.16 degrees read as exactly 0, and
    // RotateTowards() relies on that to finish on its target.
    static float Angle(Quaternion a, Quaternion b) {
        float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
        return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
    }
};

// Declared ahead because Color::to32() names it as a return type; the body has to wait until
// Color32 is complete.
struct Color32;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    // Channels are stored as given, without clamping, so values outside 0 to 1 survive until
    // to32().
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.921568632f, 0.0156862754f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    Color32 to32() const;
};

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color32&) const = default;
    Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

inline Color32 Color::to32() const {
    // Clamping first keeps the rounded value within a byte. Rounding to nearest sends 0.5 to 127.5
    // and so to 128, and brings a byte converted by toColor() back to itself.
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {q(r), q(g), q(b), q(a)};
}

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    // The distance is in world units only while direction has unit length, which the struct does
    // not enforce.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    Vector3 center;
    // A center of 5 and an extent of 1 on an axis span 4 to 6, a size of 2.
    Vector3 extents;  // half size
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The low edges are inside and the high edges outside, so two rectangles sharing an edge do
    // not both claim a point on it. A width or height of zero contains nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

}  // namespace platform
