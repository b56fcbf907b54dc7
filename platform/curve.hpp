// Editor-set animation curves: keyframes with tangents, evaluated by the game code.
//
// Between two keys the value follows a cubic Hermite spline built from the left key's out
// tangent and the right key's in tangent (slopes in value per unit time). Outside the key range
// the curve holds the first or last key's value. No keys evaluates to 0, one key to its value.
// An infinite tangent holds the left key's value up to the next key (a stepped curve). Keys are
// kept sorted by time; evaluation never returns NaN for finite keys.
#pragma once

#include <vector>

namespace platform {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1), held beyond its ends.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    // Flat at both keys: slow start, slow end.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace platform
