// Spline paths in world space, evaluated by arc length.
//
// A path runs through its control points as a uniform Catmull-Rom curve (end points doubled so
// the curve starts and ends on them) or as straight segments; a closed path joins the last point
// back to the first. Positions are addressed by percent of arc length, so equal steps in percent
// are equal distances however unevenly the points are spaced: every change of points, type or
// closure rebuilds a table of samples (32 per curved segment, 1 per straight one) with their
// cumulative lengths. Points repeated in a row count once (a doubled point would otherwise make
// the curve loop back). Percents are clamped to 0..1. Degenerate paths (no point, one point,
// all points coincident) have length 0 and evaluate to their first point (zero without points) with
// direction forward; nothing returns NaN.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math.hpp"

namespace platform {

class SplinePath {
public:
    enum class Type { CatmullRom, Linear };
    static constexpr int kSamplesPerCurvedSegment = 32;

    SplinePath() = default;
    explicit SplinePath(std::vector<Vector3> points, Type type = Type::CatmullRom, bool closed = false);

    void SetPoints(std::vector<Vector3> points);
    // The same, handing the old points back in `points`, so that a path rebuilt again and again
    // reuses its storage.
    void SwapPoints(std::vector<Vector3>& points);
    const std::vector<Vector3>& points() const { return points_; }
    int pointCount() const { return static_cast<int>(points_.size()); }
    void SetType(Type type);
    Type type() const { return type_; }
    void SetClosed(bool closed);
    bool closed() const { return closed_; }

    double Length() const { return cumulative_.empty() ? 0.0 : cumulative_.back(); }
    Vector3 EvaluatePosition(double percent) const;
    // Unit forward along the path.
    Vector3 EvaluateDirection(double percent) const;
    // Looks along EvaluateDirection with the given up.
    Quaternion EvaluateRotation(double percent, Vector3 up = Vector3::up()) const;
    // Position, direction and rotation at one percent, the segment found once: each equal to
    // what EvaluatePosition, EvaluateDirection and EvaluateRotation give there.
    struct Frame {
        Vector3 position;
        Vector3 direction;
        Quaternion rotation;
    };
    Frame Evaluate(double percent, Vector3 up = Vector3::up()) const;
    // The same, with the rotation of `last` (a frame evaluated with the same up) kept when the
    // direction is the same to the bit: a path runs straight for long stretches, and the
    // rotation depends on nothing else.
    Frame Evaluate(double percent, const Frame& last, Vector3 up = Vector3::up()) const;
    // Percent of the point nearest to `point` among those between percents from and to
    // (given either way round); on ties the earlier one.
    double Project(Vector3 point, double from = 0.0, double to = 1.0) const;
    // A projection kept for projecting the same point again onto ranges inside its own: where on
    // the path (and on which chord) the point's nearest spot within the range lies.
    struct Projection {
        double percent = 0;  // what Project returns for the range
        Vector3 point;
        double from = 0, to = 0;
        std::uint64_t revision = 0;  // the path's samples it was found on
        int chord = -1;              // none: no chord of the range has a length
        float distanceSq = INFINITY;
        double along = 0;  // arc distance of the nearest spot
    };
    Projection ProjectKept(Vector3 point, double from = 0.0, double to = 1.0) const;
    // The same as Project(point, from, to), read from `wider` (a projection of the same point onto
    // a range holding this one, on the path as it is now) when its nearest spot lies well inside
    // the range, so only the range's two end chords are tested; else found anew.
    double Project(Vector3 point, double from, double to, const Projection& wider) const;
    // Percent reached after moving `distance` (negative: backwards) from fromPercent, clamped
    // at the path's ends.
    double TravelPercent(double fromPercent, float distance) const;

private:
    // Position and direction at one percent (the rotation is left as it is).
    Frame Place(double percent) const;
    int SegmentCount() const;
    int SamplesPerSegment() const { return type_ == Type::Linear ? 1 : kSamplesPerCurvedSegment; }
    const Vector3& ControlPoint(int i) const;
    Vector3 CurvePoint(int segment, float u) const;
    Vector3 CurveDerivative(int segment, float u) const;
    // Sample interval holding the arc distance and the curve parameter there.
    void Locate(double percent, int& interval, int& segment, float& u) const;
    Vector3 DirectionAt(int interval, int segment, float u) const;
    // `made`: the path is being made, and may take sample tables worked out before for the same curve.
    void Rebuild(bool made = false);
    // The range's chord spot nearest to `point`, as Project weighs it (squared distance and arc
    // distance), or false when the chord has no length.
    bool ChordSpot(int chord, Vector3 point, double dFrom, double dTo, float& distanceSq, double& along) const;
    // The first and last chords with a part between the distances dFrom and dTo along the path.
    std::pair<int, int> ChordsBetween(double dFrom, double dTo) const;
    // The last range ChordsBetween was asked, with its answer: the pieces one steering frame
    // projects all ask the same range.
    mutable int lastInterval_ = 0;  // Locate's last answer
    mutable double chordsFrom_ = NAN, chordsTo_ = NAN;
    mutable std::pair<int, int> chords_{0, -1};

    std::vector<Vector3> points_;
    std::vector<Vector3> curve_;      // points_ without repeats in a row
    Type type_ = Type::CatmullRom;
    bool closed_ = false;
    std::vector<Vector3> samples_;    // positions at equal parameter steps
    std::vector<double> cumulative_;  // arc length up to each sample
    std::vector<float> speeds_;       // a curve's speed at the start and end of each interval
    std::uint64_t revision_ = 0;      // new at each rebuild of the samples, unique in the process
    // A sphere round each run of kBlockChords chords, so a projection passes over the runs that
    // lie further off than a spot it has already found.
    static constexpr int kBlockChords = 8;
    struct Block {
        Vector3 centre;
        float radius = 0;
    };
    std::vector<Block> blocks_;

public:
    struct Tables;  // the tables of a curve, kept for the next path made from it
};

}  // namespace platform
