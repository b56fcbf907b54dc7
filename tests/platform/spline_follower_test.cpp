// The spline follower: constant speed over uneven points, quiet repositioning, the end event,
// stopping and resuming, and what a destroyed follower leaves behind.
#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/spline_follower.hpp"
#include "platform/time.hpp"

using namespace platform;

namespace {

// Unevenly spaced, gently curved: short hops next to long ones.
const std::vector<Vector3> kUneven{{0, 0, 0}, {0.5f, 0, 0.1f}, {1, 0, 0.25f}, {6, 0, 1.5f}, {14, 0, 2}, {14.5f, 0, 2}};

// A runner on the uneven curve, with a count of end events. Members initialise in declaration
// order, and each component needs the object or spline above it. The subscription captures this,
// so a rig must stay where it was built and not be copied.
struct FollowerRig {
    GameObject* track = GameObject::Create("Track");
    SplineComputer* spline = track->AddComponent<SplineComputer>(kUneven);
    GameObject* runner = GameObject::Create("Runner");
    SplineFollower* follower = runner->AddComponent<SplineFollower>(spline);
    int ends = 0;
    FollowerRig() { follower->onEndReached.Subscribe([this] { ++ends; }); }
    Vector3 pos() const { return runner->transform()->position(); }
};

TEST(SplineFollowerTest, MovesAtConstantSpeedOverUnevenPoints) {
    Host host;
    // Straight, so each frame's chord is its arc: hops of 0.1 next to hops of 8.
    GameObject* track = GameObject::Create("Track");
    auto* spline = track->AddComponent<SplineComputer>(
        std::vector<Vector3>{{0, 0, 0}, {0.1f, 0, 0}, {0.4f, 0, 0}, {8, 0, 0}, {8.1f, 0, 0}, {16, 0, 0}},
        SplineComputer::Space::World, SplinePath::Type::Linear);
    GameObject* runner = GameObject::Create("Runner");
    auto* f = runner->AddComponent<SplineFollower>(spline);
    f->followSpeed = 3;
    host.Step();
    // A default Host frame is 1/60 s, so speed 3 covers 0.05 units per frame.
    const float step = 3.0f / 60.0f;
    float last = runner->transform()->position().x;
    EXPECT_NEAR(last, step, 1e-5f);
    int frames = 1;
    // The frame limit keeps a follower that never arrives from hanging the test.
    while (f->percent() < 1.0 && frames < 1000) {
        host.Step();
        ++frames;
        const float now = runner->transform()->position().x;
        // The arriving frame is left out because clamping at the end may cut it short.
        if (f->percent() < 1.0) {
            EXPECT_NEAR(now - last, step, 1e-4f) << "frame " << frames;
        }
        last = now;
    }
    // 16 / 0.05 = 320 frames.
    EXPECT_EQ(frames, 320);  // 16 units at 3 per second
    EXPECT_EQ(runner->transform()->position(), Vector3(16, 0, 0));
}

TEST(SplineFollowerTest, CurvedPathIsTravelledByArcLength) {
    Host host;
    FollowerRig rig;
    rig.follower->followSpeed = 3;
    const double length = rig.spline->CalculateLength();
    for (int i = 1; i <= 120; ++i) {
        host.Step();
        // Percent is a share of arc length, so percent times length is the distance travelled: 3
        // units after 60 frames, 6 after 120. Comparing with the total each frame also catches
        // drift that builds up.
        EXPECT_NEAR(rig.follower->percent() * length, 3.0 * i / 60.0, 1e-3) << "frame " << i;
    }
}

TEST(SplineFollowerTest, FollowsGameTimeNotRealTime) {
    Host host;
    FollowerRig rig;
    rig.follower->followSpeed = 3;
    host.Step();
    const double p = rig.follower->percent();
    // With game time stopped, thirty frames must leave the percent exactly as it was.
    Time::timeScale = 0;
    host.RunFrames(30);
    EXPECT_EQ(rig.follower->percent(), p);
    Time::timeScale = 2;
    host.Step();
    // Speed 3 at double time for one frame: 3 * 2 / 60 = 0.1 units.
    EXPECT_NEAR((rig.follower->percent() - p) * rig.spline->CalculateLength(), 6.0 / 60.0, 1e-4);
}

TEST(SplineFollowerTest, SetPercentMovesAtOnceWithoutRaisingTheEnd) {
    Host host;
    FollowerRig rig;
    host.Step();
    rig.follower->SetPercent(0.5);
    // No frame has run since SetPercent, so the call itself must have moved the object.
    EXPECT_NEAR(Vector3::Distance(rig.pos(), rig.spline->EvaluatePosition(0.5)), 0.0f, 1e-5f);
    rig.follower->SetPercent(1.0);
    rig.follower->followSpeed = 5;
    // The follower was placed at the end and did not travel there, so trying to move on from it
    // raises nothing.
    host.RunFrames(10);
    EXPECT_EQ(rig.ends, 0);
    EXPECT_EQ(rig.follower->currentSpeed(), 0.0f);  // parked at the end
    // Out of range and NaN land on the path.
    rig.follower->SetPercent(7.0);
    EXPECT_EQ(rig.follower->percent(), 1.0);
    rig.follower->SetPercent(std::nan(""));
    EXPECT_EQ(rig.follower->percent(), 0.0);
}

TEST(SplineFollowerTest, EndReachedOnceInClampModeAndAgainAfterLeavingTheEnd) {
    Host host;
    FollowerRig rig;
    // Sixty frames at this speed ask for 40 units, far more than the path holds, so most of them
    // are spent parked at the end. The count of 1 shows that parking does not raise the event
    // again.
    rig.follower->followSpeed = 40;
    host.RunFrames(60);
    EXPECT_EQ(rig.ends, 1);
    EXPECT_EQ(rig.follower->percent(), 1.0);
    // Leaving the end arms the event again, so the second arrival counts.
    rig.follower->SetPercent(0.9);
    host.RunFrames(60);
    EXPECT_EQ(rig.ends, 2);
}

TEST(SplineFollowerTest, LoopModeWrapsAndNeverEnds) {
    Host host;
    FollowerRig rig;
    rig.follower->wrapMode = SplineFollower::Wrap::Loop;
    const double length = rig.spline->CalculateLength();
    rig.follower->followSpeed = static_cast<float>(length);  // one lap per second
    host.RunFrames(90);
    EXPECT_EQ(rig.ends, 0);
    // 90 frames are 1.5 laps, so the follower has passed the end once and stands halfway round.
    // The tolerance is 2% of a lap.
    EXPECT_NEAR(rig.follower->percent(), 0.5, 0.02);
}

TEST(SplineFollowerTest, DisablingStopsAndEnablingResumes) {
    Host host;
    FollowerRig rig;
    rig.follower->followSpeed = 2;
    host.RunFrames(5);
    EXPECT_EQ(rig.follower->currentSpeed(), 2.0f);
    rig.follower->set_enabled(false);
    const Vector3 stopped = rig.pos();
    host.RunFrames(20);
    EXPECT_EQ(rig.pos(), stopped);
    // The reported speed drops to zero while disabled, although followSpeed is still 2.
    EXPECT_EQ(rig.follower->currentSpeed(), 0.0f);
    rig.follower->set_enabled(true);
    host.Step();
    // One frame's travel, about 0.033 units. Catching up on the 20 disabled frames would have
    // added about 0.67.
    EXPECT_NEAR(Vector3::Distance(rig.pos(), stopped), 2.0f / 60.0f, 1e-3f);

    // A second way to stop: the component stays enabled but no longer moves its object.
    rig.follower->follow = false;
    const Vector3 held = rig.pos();
    host.RunFrames(5);
    EXPECT_EQ(rig.pos(), held);
}

TEST(SplineFollowerTest, DestroyedFollowerStopsAndItsHandleGoesEmpty) {
    Host host;
    FollowerRig rig;
    rig.follower->followSpeed = 2;
    host.RunFrames(5);
    // The handle is taken before Destroy, so it can be asked about the component afterwards.
    Ref<SplineFollower> handle = rig.follower;
    Destroy(rig.follower);
    const Vector3 at = rig.pos();
    EXPECT_EQ(handle.alive(), nullptr);  // due for destruction already counts as gone
    host.RunFrames(10);
    // Only the component went: the runner remains, held where it last stood.
    EXPECT_EQ(rig.pos(), at);
    EXPECT_EQ(handle.get(), nullptr);
    if (auto* f = handle.alive()) f->followSpeed = 9;  // the game's guarded write: nothing happens
    // Unguarded access through the handle throws instead of writing to a destroyed component.
    EXPECT_THROW(handle->followSpeed = 9, MissingReferenceError);
    EXPECT_NE(rig.runner->transform(), nullptr);  // the object stays
}

TEST(SplineFollowerTest, SwitchingSplinesByProjectionKeepsThePlace) {
    Host host;
    FollowerRig rig;
    GameObject* side = GameObject::Create("Side");
    auto* branch = side->AddComponent<SplineComputer>(std::vector<Vector3>{{0, 0, 1}, {20, 0, 1}}, SplineComputer::Space::World,
                                                      SplinePath::Type::Linear);
    rig.follower->SetPercent(0.3);
    host.Step();
    // Projected before the switch, because a percent is relative to its own path: 0.3 of the old
    // curve and 0.3 of the 20-unit branch are different places.
    const double p = branch->Project(rig.pos());
    rig.follower->SetSpline(branch);
    // Must come after SetSpline so that the percent is applied to the branch.
    rig.follower->SetPercent(p);
    rig.follower->Rebuild();
    EXPECT_NEAR(rig.pos().x, branch->EvaluatePosition(p).x, 1e-4f);
    // The whole branch lies at z = 1, so the runner can only have this z if it is on the branch.
    EXPECT_EQ(rig.pos().z, 1.0f);
    EXPECT_EQ(rig.ends, 0);
}

TEST(SplineFollowerTest, LocalPointsFollowTheirObjectAndOffsetIsInTheSplineFrame) {
    Host host;
    GameObject* track = GameObject::Create("Track");
    // Local points are read through the track's transform, so moving or turning the track carries
    // the path along.
    auto* spline = track->AddComponent<SplineComputer>(std::vector<Vector3>{{0, 0, 0}, {0, 0, 10}}, SplineComputer::Space::Local,
                                                       SplinePath::Type::Linear);
    track->transform()->SetPosition({5, 0, 0});
    GameObject* runner = GameObject::Create("Runner");
    auto* f = runner->AddComponent<SplineFollower>(spline);
    // Applied along the path's own axes: x is to the right of travel and y is up.
    f->offset = {1, 0.5f, 0};
    f->SetPercent(0.5);
    Vector3 p = runner->transform()->position();
    EXPECT_NEAR(p.x, 6.0f, 1e-4f);  // 5 from the object, 1 to the right of travel
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    EXPECT_NEAR(p.z, 5.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(runner->transform()->forward(), Vector3::forward()), 0.0f, 1e-4f);
    track->transform()->SetEulerAngles({0, 90, 0});  // the path now runs along +x from (5,0,0)
    // No frame runs in this test, so Rebuild is what places the runner again after the track has
    // turned.
    f->Rebuild();
    p = runner->transform()->position();
    // Halfway is 5 units along +x from x = 5, giving 10. The right of +x travel is -z, so the
    // offset of 1 gives z = -1.
    EXPECT_NEAR(p.x, 10.0f, 1e-3f);
    EXPECT_NEAR(p.z, -1.0f, 1e-3f);
}

TEST(SplineFollowerTest, WithoutASplineNothingHappens) {
    Host host;
    GameObject* runner = GameObject::Create("Runner");
    // Made without a spline: each call below must leave the object at the origin and not fail.
    auto* f = runner->AddComponent<SplineFollower>();
    f->followSpeed = 5;
    f->SetPercent(0.5);
    f->Rebuild();
    host.RunFrames(3);
    EXPECT_EQ(runner->transform()->position(), Vector3::zero());
    // A speed is set, but with no path to travel the reported speed stays zero.
    EXPECT_EQ(f->currentSpeed(), 0.0f);
}

}  // namespace
