// Float intervals with a membership test, a random pick and a clamp. `RangeBy` measures its
// bounds as distances below and above a centre `from`; the run's lateral lane is one.
#pragma once

namespace TARNWICK {

class Range {
public:
    float min = 0;
    float max = 0;

    Range() = default;
    Range(float min_, float max_) : min(min_), max(max_) {}
    virtual ~Range() = default;

    virtual bool Validate(float value) const;
    // Uniform in [min, max], both ends possible.
    virtual float RandomValue() const;
    virtual float Clamp(float value) const;
};

class RangeBy : public Range {
public:
    float from = 0;

    RangeBy() = default;
    RangeBy(float from_, float min_, float max_) : Range(min_, max_), from(from_) {}

    bool Validate(float value) const override;
    float RandomValue() const override;
    float Clamp(float value) const override;

private:
    float lo() const { return from - min; }
    float hi() const { return from + max; }
};

}  // namespace TARNWICK
