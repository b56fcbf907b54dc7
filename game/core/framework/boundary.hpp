// Axis-aligned 2D and 3D bounds with a test and an in-place clamp. Bounds are inclusive; the
// sphere and the circle are tested and clamped per axis, as cubes and squares of half-size
// `radius`.
#pragma once

namespace TARNWICK {

namespace detail {
// A negative half leaves an empty range and NaN fails the comparisons, so both answer false.
inline bool Within(float v, float centre, float half) { return centre - half <= v && v <= centre + half; }
// Uses the same edge expressions as Within, so a clamped value passes that test as long as half is
// not negative. A value already inside, or NaN, is left untouched.
inline void ClampInto(float& v, float centre, float half) {
    if (v < centre - half) v = centre - half;
    else if (v > centre + half) v = centre + half;
}
}  // namespace detail

class RectangleBoundary {
public:
    // Width and height are full extents, halved at each use: centerX 10 with width 4 spans 8 to
    // 12, both included.
    float width = 0, height = 0, centerX = 0, centerY = 0;
    RectangleBoundary(float centerX_, float centerY_, float width_, float height_)
        : width(width_), height(height_), centerX(centerX_), centerY(centerY_) {}
    bool Validate(float x, float y) const {
        return detail::Within(x, centerX, width / 2) && detail::Within(y, centerY, height / 2);
    }
    // Overwrites the caller's variables, each axis on its own, so a point beyond a corner lands on
    // that corner.
    void Clamp(float& x, float& y) const {
        detail::ClampInto(x, centerX, width / 2);
        detail::ClampInto(y, centerY, height / 2);
    }
};

class CubicBoundary {
public:
    // Width goes with x, height with y and length with z, all as full extents.
    float width = 0, height = 0, length = 0, centerX = 0, centerY = 0, centerZ = 0;
    CubicBoundary(float centerX_, float centerY_, float centerZ_, float width_, float height_, float length_)
        : width(width_), height(height_), length(length_), centerX(centerX_), centerY(centerY_), centerZ(centerZ_) {}
    bool Validate(float x, float y, float z) const {
        return detail::Within(x, centerX, width / 2) && detail::Within(y, centerY, height / 2) &&
               detail::Within(z, centerZ, length / 2);
    }
    void Clamp(float& x, float& y, float& z) const {
        detail::ClampInto(x, centerX, width / 2);
        detail::ClampInto(y, centerY, height / 2);
        detail::ClampInto(z, centerZ, length / 2);
    }
};

class SphereBoundary {
public:
    // The radius is used as it stands, not halved like the extents above, so the box is two radii
    // across.
    float radius = 0, centerX = 0, centerY = 0, centerZ = 0;
    SphereBoundary(float centerX_, float centerY_, float centerZ_, float radius_)
        : radius(radius_), centerX(centerX_), centerY(centerY_), centerZ(centerZ_) {}
    // With radius 1 around the origin, (0.9, 0.9, 0.9) passes although it lies about 1.56 away.
    bool Validate(float x, float y, float z) const {
        return detail::Within(x, centerX, radius) && detail::Within(y, centerY, radius) && detail::Within(z, centerZ, radius);
    }
    void Clamp(float& x, float& y, float& z) const {
        detail::ClampInto(x, centerX, radius);
        detail::ClampInto(y, centerY, radius);
        detail::ClampInto(z, centerZ, radius);
    }
};

class CircleBoundary {
public:
    float radius = 0, centerX = 0, centerY = 0;
    CircleBoundary(float centerX_, float centerY_, float radius_) : radius(radius_), centerX(centerX_), centerY(centerY_) {}
    // With radius 1 around the origin, (3, 4) becomes (1, 1), about 1.41 from the centre, while
    // (0.5, 4) becomes (0.5, 1).
    void Clamp(float& x, float& y) const {
        detail::ClampInto(x, centerX, radius);
        detail::ClampInto(y, centerY, radius);
    }
};

}  // namespace TARNWICK
