// Spline objects in the scene and the follower that carries an object along one.
//
// `SplineComputer` owns a `SplinePath` in world space. Its control points are given either in
// world space or in the local space of its own object; local points are carried through the
// object's transform, and the world path is rebuilt whenever that transform has moved since the
// last query, so a level template that is placed or moved after creation keeps a correct path.
//
// `SplineFollower` advances its percent by `followSpeed` units of arc length per second of game
// time, once per frame in `Update`, so the speed is constant however unevenly the points are
// spaced. It moves only while it is active and enabled, has a live spline and `follow` is set;
// a follower due for destruction gets no more updates, so destroying it stops the object where
// it is. In Clamp mode it stops at the end and raises `onEndReached` once; the latch is re-armed
// when the percent leaves the end (SetPercent, a negative speed). In Loop mode it wraps round.
#pragma once

#include <vector>

#include "platform/event.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline.hpp"

namespace platform {

class SplineComputer : public Component {
public:
    enum class Space { World, Local };

    SplineComputer() = default;
    explicit SplineComputer(std::vector<Vector3> points, Space space = Space::World,
                            SplinePath::Type type = SplinePath::Type::CatmullRom, bool closed = false);

    void SetPoints(std::vector<Vector3> points, Space space = Space::World);
    const std::vector<Vector3>& controlPoints() const { return points_; }
    Space space() const { return space_; }
    void SetType(SplinePath::Type type);
    void SetClosed(bool closed);

    // The path in world space, rebuilt first if the local frame moved.
    const SplinePath& path() const;
    double CalculateLength() const { return path().Length(); }
    Vector3 EvaluatePosition(double percent) const { return path().EvaluatePosition(percent); }
    Vector3 EvaluateDirection(double percent) const { return path().EvaluateDirection(percent); }
    Quaternion EvaluateRotation(double percent) const { return path().EvaluateRotation(percent); }
    double Project(Vector3 worldPoint, double from = 0.0, double to = 1.0) const {
        return path().Project(worldPoint, from, to);
    }

    // Samples the path at once, while the level loads, rather than at its first use in a frame.
    void Awake() override { refresh(); }

private:
    void refresh() const;

    std::vector<Vector3> points_;
    mutable std::vector<Vector3> worldPoints_;  // the path's points before its last rebuild
    Space space_ = Space::World;
    mutable SplinePath path_;
    mutable bool dirty_ = true;
    mutable Vector3 frameP_;
    mutable Quaternion frameR_;
    mutable Vector3 frameS_{1, 1, 1};
};

class SplineFollower : public Component {
public:
    enum class Wrap { Clamp, Loop };
    struct Result {
        Vector3 position;
        Vector3 direction = Vector3::forward();
        Quaternion rotation;
        double percent = 0;
    };

    float followSpeed = 0;        // units of arc length per second of game time; negative runs back
    bool follow = true;           // false: stays where it is
    bool applyRotation = true;    // face along the spline
    Wrap wrapMode = Wrap::Clamp;
    Vector3 offset;               // in the spline's frame at the current point (x right, y up)
    Event<> onEndReached;

    SplineFollower() = default;
    explicit SplineFollower(SplineComputer* spline) : spline_(spline) {}

    void SetSpline(SplineComputer* spline) { spline_ = spline; }
    SplineComputer* spline() const { return spline_.alive(); }
    double percent() const { return percent_; }
    // Moves to the percent (clamped to 0..1) and places the object there; raises nothing.
    void SetPercent(double percent);
    // Re-reads the spline and places the object at the current percent at once.
    void Rebuild();
    const Result& result() const { return result_; }
    // Speed of the motion this frame: followSpeed while moving, 0 when stopped or at the end.
    float currentSpeed() const;
    bool isMoving() const;

    void Start() override;
    void Update() override;

private:
    // The spline's path, up to date, while the follower moves along it; null when it does not.
    const SplinePath* movingPath() const;
    void apply();
    // The same on `path`, the spline's path as it is now.
    void apply(const SplinePath& path);

    Ref<SplineComputer> spline_;
    double percent_ = 0;
    bool endRaised_ = false;
    bool placed_ = false;  // result_ holds a frame of the path
    Result result_;
};

}  // namespace platform
