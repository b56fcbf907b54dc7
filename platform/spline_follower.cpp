/*
 * Keeps a world-space path in step with its control points and moves an object along it by
 * percent. Queries go through `path()`, which refreshes the cached path only when the points or,
 * for local points, the object's transform changed. Each frame `movingPath` decides whether there
 * is motion, `Update` turns speed into a new percent, and `apply` evaluates the path there and
 * writes the result to the transform. Each placement after the first also passes the previous
 * direction and rotation into the evaluation.
 */
#include "platform/spline_follower.hpp"

#include <cmath>

#include "platform/time.hpp"

namespace platform {

SplineComputer::SplineComputer(std::vector<Vector3> points, Space space, SplinePath::Type type, bool closed)
    : points_(std::move(points)), space_(space) {
    path_.SetType(type);
    path_.SetClosed(closed);
}

void SplineComputer::SetPoints(std::vector<Vector3> points, Space space) {
    points_ = std::move(points);
    space_ = space;
    dirty_ = true;
}

void SplineComputer::SetType(SplinePath::Type type) { path_.SetType(type); }
void SplineComputer::SetClosed(bool closed) { path_.SetClosed(closed); }

const SplinePath& SplineComputer::path() const {
    refresh();
    return path_;
}

void SplineComputer::refresh() const {
    if (space_ == Space::World) {
        if (dirty_) path_.SetPoints(points_);
        dirty_ = false;
        return;
    }
    Transform* t = transform();
    // With no transform the path keeps its old points and stays dirty, so a later query tries
    // again.
    if (!t) return;
    const Vector3 p = t->position();
    const Quaternion r = t->rotation();
    const Vector3 s = t->lossyScale();
    if (!dirty_ && p == frameP_ && r == frameR_ && s == frameS_) return;
    worldPoints_.clear();
    for (const Vector3& local : points_) worldPoints_.push_back(t->TransformPoint(local));
    // The swap leaves the path's former points in `worldPoints_`; the clear above drops them at
    // the next rebuild.
    path_.SwapPoints(worldPoints_);
    frameP_ = p;
    frameR_ = r;
    frameS_ = s;
    dirty_ = false;
}

void SplineFollower::SetPercent(double percent) {
    // NaN is caught first because clamp would pass it through.
    percent_ = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 1.0);
    if (percent_ < 1.0) endRaised_ = false;
    apply();
}

void SplineFollower::Rebuild() { apply(); }

const SplinePath* SplineFollower::movingPath() const {
    if (!follow || followSpeed == 0 || !isActiveAndEnabled() || destroyRequested()) return nullptr;
    SplineComputer* s = spline();
    if (!s) return nullptr;
    const SplinePath& path = s->path();
    if (path.Length() <= 0) return nullptr;
    if (wrapMode != Wrap::Loop && !(followSpeed > 0 ? percent_ < 1.0 : percent_ > 0.0)) return nullptr;
    return &path;
}

bool SplineFollower::isMoving() const { return movingPath() != nullptr; }

float SplineFollower::currentSpeed() const { return isMoving() ? followSpeed : 0.0f; }

void SplineFollower::Start() { apply(); }

void SplineFollower::Update() {
    // The spline's path is brought up to date once for the whole frame: nothing between here
    // and the move can change it.
    const SplinePath* moving = movingPath();
    if (!moving) return;
    const SplinePath& path = *moving;
    const double length = path.Length();
    const double distance = static_cast<double>(followSpeed) * Time::deltaTime;
    if (wrapMode == Wrap::Loop) {
        double p = percent_ + distance / length;
        // Floor wraps both ways: 0.9 + 0.3 gives 0.2, and 0.1 - 0.2 gives 0.9.
        p -= std::floor(p);
        percent_ = p;
        apply(path);
        return;
    }
    percent_ = path.TravelPercent(percent_, static_cast<float>(distance));
    if (percent_ < 1.0) endRaised_ = false;
    apply(path);
    if (percent_ >= 1.0 && !endRaised_) {
        // Latched before the call, so a handler that sets the percent back re-arms the event and
        // it stays re-armed.
        endRaised_ = true;
        onEndReached.Invoke();
    }
}

void SplineFollower::apply() {
    if (SplineComputer* s = spline()) apply(s->path());
}

void SplineFollower::apply(const SplinePath& path) {
    Transform* t = transform();
    if (!t) return;
    const SplinePath::Frame frame =
        placed_ ? path.Evaluate(percent_, SplinePath::Frame{{}, result_.direction, result_.rotation}) : path.Evaluate(percent_);
    placed_ = true;
    result_.percent = percent_;
    result_.direction = frame.direction;
    result_.rotation = frame.rotation;
    result_.position = frame.position + result_.rotation * offset;
    t->SetPosition(result_.position);
    if (applyRotation) t->SetRotation(result_.rotation);
}

}  // namespace platform
