#include "platform/spline.hpp"
#include "support/expect_near.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace platform;

namespace {

using testing_support::ExpectNear;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A track-like curve: points closer at the start, far apart later (segments of 2 to 9 units;
// much more uneven spacing makes a uniform Catmull-Rom curve cusp).
SplinePath UnevenCurve() {
    return SplinePath({{0, 0, 0}, {0, 0, 2}, {1, 0, 4}, {4, 0, 10}, {9, 0, 13}, {10, 1, 22}});
}

}  // namespace

TEST(SplinePath, LinearLengths) {
    SplinePath line({{0, 0, 0}, {0, 0, 10}}, SplinePath::Type::Linear);
    EXPECT_NEAR(line.Length(), 10.0, 1e-6);
    ExpectNear(line.EvaluatePosition(0.25), {0, 0, 2.5f});
    ExpectNear(line.EvaluateDirection(0.5), Vector3::forward());

    SplinePath ell({{0, 0, 0}, {0, 0, 3}, {4, 0, 3}}, SplinePath::Type::Linear);
    EXPECT_NEAR(ell.Length(), 7.0, 1e-6);
    // The corner lies 3 of 7 along.
    ExpectNear(ell.EvaluatePosition(3.0 / 7.0), {0, 0, 3});
    ExpectNear(ell.EvaluatePosition(5.0 / 7.0), {2, 0, 3});
    ExpectNear(ell.EvaluateDirection(0.2), Vector3::forward());
    ExpectNear(ell.EvaluateDirection(0.8), Vector3::right());

    ell.SetClosed(true);  // back from (4,0,3) to the start: 5 more
    EXPECT_NEAR(ell.Length(), 12.0, 1e-5);
    ExpectNear(ell.EvaluatePosition(1.0), {0, 0, 0});
}

TEST(SplinePath, CatmullRomPassesThroughItsPoints) {
    std::vector<Vector3> pts{{0, 0, 0}, {0, 0, 2}, {2, 0, 4}, {2, 1, 8}};
    SplinePath path(pts);
    // A straight run of points gives a straight curve of the same length.
    SplinePath straight({{0, 0, 0}, {0, 0, 1}, {0, 0, 5}});
    EXPECT_NEAR(straight.Length(), 5.0, 1e-4);
    ExpectNear(path.EvaluatePosition(0.0), pts.front());
    ExpectNear(path.EvaluatePosition(1.0), pts.back());
    // Each interior point is reached somewhere along the path.
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        double p = path.Project(pts[i]);
        ExpectNear(path.EvaluatePosition(p), pts[i], 0.02f);
    }
    // Curved, so longer than the polyline's chords... and never shorter than start to end.
    EXPECT_GT(path.Length(), Vector3::Distance(pts.front(), pts.back()));
}

TEST(SplinePath, EqualPercentStepsAreEqualDistances) {
    // Straight but unevenly spaced: exact.
    SplinePath line({{0, 0, 0}, {0, 0, 0.5f}, {0, 0, 1}, {0, 0, 9}, {0, 0, 10}}, SplinePath::Type::Linear);
    for (int i = 0; i <= 10; ++i) ExpectNear(line.EvaluatePosition(i / 10.0), {0, 0, float(i)});
    // Curved and unevenly spaced: the arc covered by each step (summed over fine sub-steps) is
    // within half a percent of the even share.
    SplinePath path = UnevenCurve();
    const int steps = 200, sub = 20;
    const double expected = path.Length() / steps;
    for (int i = 0; i < steps; ++i) {
        double d = 0.0;
        for (int j = 0; j < sub; ++j) {
            double a = (i + double(j) / sub) / steps, b = (i + double(j + 1) / sub) / steps;
            d += Vector3::Distance(path.EvaluatePosition(a), path.EvaluatePosition(b));
        }
        EXPECT_NEAR(d, expected, expected * 0.005) << "step " << i;
    }
}

TEST(SplinePath, DirectionAndRotationFollowThePath) {
    SplinePath path = UnevenCurve();
    for (int i = 0; i <= 20; ++i) {
        double p = i / 20.0;
        Vector3 dir = path.EvaluateDirection(p);
        EXPECT_NEAR(dir.magnitude(), 1.0f, 1e-4f);
        // Matches the finite difference of positions.
        Vector3 a = path.EvaluatePosition(std::max(0.0, p - 1e-3)), b = path.EvaluatePosition(std::min(1.0, p + 1e-3));
        EXPECT_GT(Vector3::Dot(dir, (b - a).normalized()), 0.99f) << p;
        ExpectNear(path.EvaluateRotation(p) * Vector3::forward(), dir);
    }
    SplinePath right({{0, 0, 0}, {5, 0, 0}}, SplinePath::Type::Linear);
    ExpectNear(right.EvaluateRotation(0.5).eulerAngles(), {0, 90, 0}, 1e-3f);
}

TEST(SplinePath, ProjectFindsNearestPercent) {
    SplinePath ell({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, SplinePath::Type::Linear);
    struct Case { Vector3 point; double want; };
    const Case cases[] = {
        {{2, 0, 4}, 0.2},      // beside the first leg
        {{-3, 1, 5}, 0.25},    // other side and above
        {{5, 0, 12}, 0.75},    // beside the second leg
        {{0, 0, -5}, 0.0},     // before the start
        {{20, 0, 10}, 1.0},    // past the end
        {{0, 0, 10}, 0.5},     // on the corner
    };
    for (const auto& c : cases) EXPECT_NEAR(ell.Project(c.point), c.want, 1e-5) << c.point.x << "," << c.point.z;

    // Curved path: the projected point is nearer than any sampled point on the path.
    SplinePath path = UnevenCurve();
    Vector3 probe{3, 2, 11};
    Vector3 onPath = path.EvaluatePosition(path.Project(probe));
    float best = Vector3::Distance(probe, onPath);
    for (int i = 0; i <= 1000; ++i) EXPECT_GE(Vector3::Distance(probe, path.EvaluatePosition(i / 1000.0)), best - 1e-3f);
}

TEST(SplinePath, ProjectWithinRange) {
    // A U-turn: going out along z = 0, coming back along z = 2.
    SplinePath u({{0, 0, 0}, {10, 0, 0}, {10, 0, 2}, {0, 0, 2}}, SplinePath::Type::Linear);
    Vector3 probe{5, 0, 0.5f};  // nearest on the way out
    EXPECT_NEAR(u.Project(probe), 5.0 / 22.0, 1e-5);
    // Only the way back is allowed.
    EXPECT_NEAR(u.Project(probe, 0.6, 1.0), 17.0 / 22.0, 1e-5);
    // Range ends clamp the answer, either way round.
    EXPECT_NEAR(u.Project(probe, 0.0, 0.1), 0.1, 1e-9);
    EXPECT_NEAR(u.Project(probe, 0.1, 0.0), 0.1, 1e-9);
    EXPECT_NEAR(u.Project(probe, 0.3, 0.4), 0.3, 1e-9);
    EXPECT_NEAR(u.Project(probe, -5.0, 9.0), 5.0 / 22.0, 1e-5);
}

TEST(SplinePath, ProjectOnALongWindingPathFindsTheNearestInRange) {
    // A long track that winds back beside itself, so far runs of it come near the probes too.
    std::vector<Vector3> points;
    for (int i = 0; i < 120; ++i) {
        const float t = static_cast<float>(i);
        points.push_back({12.0f * std::sin(t * 0.35f), 0.5f * std::sin(t * 0.1f), 4.0f * t - 60.0f * std::sin(t * 0.05f)});
    }
    const SplinePath path(points);
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    for (int n = 0; n < 100; ++n) {
        const double from = next(), to = std::min(1.0, from + next() * 0.3);
        const Vector3 probe = path.EvaluatePosition(next()) + Vector3{static_cast<float>(next() * 80 - 40), 0,
                                                                      static_cast<float>(next() * 80 - 40)};
        const double p = path.Project(probe, from, to);
        ASSERT_GE(p, from);
        ASSERT_LE(p, to);
        const float got = Vector3::Distance(probe, path.EvaluatePosition(p));
        // Checked every 10 cm along the range.
        const int steps = std::max(1, static_cast<int>((to - from) * path.Length() / 0.1));
        for (int i = 0; i <= steps; ++i) {
            const double q = from + (to - from) * i / steps;
            ASSERT_GE(Vector3::Distance(probe, path.EvaluatePosition(q)), got - 1e-3f) << "probe " << n << " at " << q;
        }
    }
}

TEST(SplinePath, ProjectTiesGoToTheEarlierPassOnALongPath) {
    // Out along z = 0 and back along z = 2, each leg of 40 straight chords: a probe on z = 1 is
    // as near to both legs, and the way out is the answer wherever the search starts.
    std::vector<Vector3> points;
    for (int i = 0; i <= 40; ++i) points.push_back({static_cast<float>(i), 0, 0});
    for (int i = 40; i >= 0; --i) points.push_back({static_cast<float>(i), 0, 2});
    const SplinePath u(points, SplinePath::Type::Linear);
    const double length = u.Length();  // 40 + 2 + 40
    for (const float x : {3.5f, 20.25f, 36.0f}) {
        EXPECT_NEAR(u.Project({x, 0, 1}), x / length, 1e-6) << x;
        EXPECT_NEAR(u.Project({x, 0, 1.01f}), (82.0 - x) / length, 1e-6) << x;
    }
}

// A projection kept from a wider range answers every range inside it exactly as Project does,
// ties and clipped ends included, and is passed over once the path or the point is another.
TEST(SplinePath, AKeptProjectionAnswersEveryRangeInsideItAsProjectDoes) {
    std::vector<Vector3> winding;
    for (int i = 0; i < 60; ++i) {
        const float t = static_cast<float>(i);
        winding.push_back({12.0f * std::sin(t * 0.35f), 0.5f * std::sin(t * 0.1f), 4.0f * t - 60.0f * std::sin(t * 0.05f)});
    }
    std::vector<Vector3> hairpin;  // out and back 2 apart: probes between the legs tie
    for (int i = 0; i <= 20; ++i) hairpin.push_back({static_cast<float>(i), 0, 0});
    for (int i = 20; i >= 0; --i) hairpin.push_back({static_cast<float>(i), 0, 2});
    const SplinePath paths[] = {SplinePath(winding), SplinePath(hairpin, SplinePath::Type::Linear), UnevenCurve()};
    std::uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    for (const SplinePath& path : paths) {
        const double length = path.Length();
        for (int n = 0; n < 300; ++n) {
            // Probes off the path, on it, on a sample point (adjacent chords tie) and between legs.
            Vector3 probe = path.EvaluatePosition(next());
            if (n % 4 == 0) probe = probe + Vector3{static_cast<float>(next() * 30 - 15), 0, static_cast<float>(next() * 30 - 15)};
            if (n % 4 == 1) probe = path.EvaluatePosition(std::round(next() * 40) / 40);
            if (n % 4 == 2) probe = {static_cast<float>(std::round(next() * 40) / 2), 0, 1};
            const double a = next(), b = next();
            const SplinePath::Projection kept = path.ProjectKept(probe, std::min(a, b), std::max(a, b));
            ASSERT_EQ(kept.percent, path.Project(probe, std::min(a, b), std::max(a, b)));
            for (int m = 0; m < 8; ++m) {
                double from = kept.from + (kept.to - kept.from) * next(), to = from + (kept.to - from) * next();
                if (m == 0) from = std::round(from * length) / length;  // an end on a whole metre
                if (m == 1) std::swap(from, to);
                ASSERT_EQ(path.Project(probe, from, to, kept), path.Project(probe, from, to))
                    << "probe " << probe.x << "," << probe.y << "," << probe.z << " in " << from << ".." << to;
            }
            // A range reaching outside the kept one is answered anew.
            ASSERT_EQ(path.Project(probe, 0.0, 1.0, kept), path.Project(probe, 0.0, 1.0));
        }
    }

    // Kept on one path, then the path moved and another point asked: Project's own answers.
    SplinePath moved({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, SplinePath::Type::Linear);
    const SplinePath::Projection kept = moved.ProjectKept({2, 0, 4});
    EXPECT_EQ(moved.Project({2, 0, 4}, 0.1, 0.9, kept), moved.Project({2, 0, 4}, 0.1, 0.9));
    EXPECT_EQ(moved.Project({8, 0, 12}, 0.0, 1.0, kept), moved.Project({8, 0, 12}, 0.0, 1.0));
    moved.SetPoints({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    EXPECT_EQ(moved.Project({2, 0, 4}, 0.1, 0.9, kept), moved.Project({2, 0, 4}, 0.1, 0.9));
    EXPECT_NEAR(moved.Project({2, 0, 4}, 0.0, 1.0, kept), 0.1, 1e-6);
}

TEST(SplinePath, TravelPercentMovesByDistance) {
    SplinePath line({{0, 0, 0}, {0, 0, 20}}, SplinePath::Type::Linear);
    EXPECT_NEAR(line.TravelPercent(0.25, 5.0f), 0.5, 1e-9);
    EXPECT_NEAR(line.TravelPercent(0.5, -5.0f), 0.25, 1e-9);
    EXPECT_EQ(line.TravelPercent(0.9, 100.0f), 1.0);
    EXPECT_EQ(line.TravelPercent(0.1, -100.0f), 0.0);
    // On a curve, travelling a distance ends that far along the arc.
    SplinePath path = UnevenCurve();
    double p = 0.0;
    for (int i = 0; i < 10; ++i) p = path.TravelPercent(p, static_cast<float>(path.Length() / 20.0));
    EXPECT_NEAR(p, 0.5, 1e-6);
}

TEST(SplinePath, DegenerateInputsNeverNaN) {
    SplinePath empty;
    EXPECT_EQ(empty.Length(), 0.0);
    EXPECT_EQ(empty.pointCount(), 0);
    EXPECT_EQ(empty.EvaluatePosition(0.5), Vector3::zero());
    EXPECT_EQ(empty.EvaluateDirection(0.5), Vector3::forward());
    EXPECT_EQ(empty.Project({1, 2, 3}), 0.0);
    EXPECT_EQ(empty.TravelPercent(0.3, 5.0f), 0.3);

    SplinePath one({{1, 2, 3}}, SplinePath::Type::CatmullRom, true);
    EXPECT_EQ(one.Length(), 0.0);
    EXPECT_EQ(one.EvaluatePosition(0.7), Vector3(1, 2, 3));
    EXPECT_EQ(one.EvaluateDirection(0.7), Vector3::forward());

    for (auto type : {SplinePath::Type::CatmullRom, SplinePath::Type::Linear}) {
        SplinePath same({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, type);
        EXPECT_EQ(same.Length(), 0.0);
        ExpectNear(same.EvaluatePosition(0.5), {1, 1, 1});
        EXPECT_EQ(same.EvaluateDirection(0.5), Vector3::forward());
        EXPECT_EQ(same.Project({5, 5, 5}, 0.2, 0.8), 0.2);

        // Repeated points inside a real path: positions and directions stay sound.
        SplinePath repeats({{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}}, type);
        EXPECT_NEAR(repeats.Length(), 10.0, 1e-3);
        for (int i = 0; i <= 100; ++i) {
            double p = i / 100.0;
            Vector3 pos = repeats.EvaluatePosition(p);
            EXPECT_TRUE(Finite(pos));
            EXPECT_NEAR(pos.z, 10.0 * p, 1e-3);
            ExpectNear(repeats.EvaluateDirection(p), Vector3::forward());
            EXPECT_TRUE(std::isfinite(repeats.Project({1, 0, float(p * 10)})));
        }
    }
    // A closed loop whose last point repeats the first is the same loop.
    SplinePath square({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, SplinePath::Type::CatmullRom, true);
    SplinePath squareRepeat({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}, {0, 0, 0}}, SplinePath::Type::CatmullRom, true);
    EXPECT_NEAR(squareRepeat.Length(), square.Length(), 1e-6);
    EXPECT_EQ(squareRepeat.pointCount(), 5);

    // Out of range and NaN percents clamp.
    SplinePath line({{0, 0, 0}, {0, 0, 4}}, SplinePath::Type::Linear);
    ExpectNear(line.EvaluatePosition(-1.0), {0, 0, 0});
    ExpectNear(line.EvaluatePosition(2.0), {0, 0, 4});
    ExpectNear(line.EvaluatePosition(std::nan("")), {0, 0, 0});
}

TEST(SplinePath, ChangesRebuildTheTable) {
    SplinePath path({{0, 0, 0}, {0, 0, 2}}, SplinePath::Type::Linear);
    path.SetPoints({{0, 0, 0}, {0, 0, 6}, {8, 0, 6}});
    EXPECT_EQ(path.pointCount(), 3);
    EXPECT_EQ(path.points()[2], Vector3(8, 0, 6));
    EXPECT_NEAR(path.Length(), 14.0, 1e-6);
    path.SetClosed(true);
    EXPECT_NEAR(path.Length(), 24.0, 1e-5);
    path.SetType(SplinePath::Type::CatmullRom);
    EXPECT_EQ(path.type(), SplinePath::Type::CatmullRom);
    EXPECT_TRUE(path.closed());
    // Smoothing the closed triangle's corners makes it a loop ending where it began.
    ExpectNear(path.EvaluatePosition(1.0), {0, 0, 0});
    EXPECT_GT(path.Length(), 20.0);
}

TEST(SplinePath, OneEvaluationGivesExactlyWhatTheThreeSeparateOnesGive) {
    const std::vector<SplinePath> paths = {
        UnevenCurve(),
        SplinePath({{0, 0, 0}, {3, 0, 1}, {5, 2, 7}}, SplinePath::Type::Linear),
        SplinePath({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, SplinePath::Type::CatmullRom, true),
        SplinePath({{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}}),  // stalls on repeats
        SplinePath({{0, 0, 0}, {0, 5, 0}}),                                   // straight up
        SplinePath({{1, 1, 1}, {1, 1, 1}}),                                   // no length
        SplinePath({{1, 2, 3}}),
        SplinePath(),
        SplinePath({{0, 0, 0}, {0, 0, 4}, {3, 0, 8}}, SplinePath::Type::Linear),  // straight, then a turn
    };
    const Vector3 tilted = Vector3(0.3f, 1, 0).normalized();
    const auto bits = [](Quaternion q) {
        return std::vector<std::uint32_t>{std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
                                          std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
    };
    for (const SplinePath& path : paths) {
        for (Vector3 up : {Vector3::up(), tilted}) {
            // The frame before, as a follower keeps it: its rotation is taken over only where it
            // is the rotation this frame would have had anyway.
            SplinePath::Frame last = path.Evaluate(0.0, up);
            for (double p : {-0.5, 0.0, 1e-9, 0.013, 0.1, 0.2, 0.25, 0.5, 0.77777, 0.999999, 1.0, 3.0, std::nan("")}) {
                const SplinePath::Frame f = path.Evaluate(p, up);
                EXPECT_EQ(f.position, path.EvaluatePosition(p)) << p;
                EXPECT_EQ(f.direction, path.EvaluateDirection(p)) << p;
                EXPECT_EQ(f.rotation, path.EvaluateRotation(p, up)) << p;
                const SplinePath::Frame kept = path.Evaluate(p, last, up);
                EXPECT_EQ(kept.position, f.position) << p;
                EXPECT_EQ(kept.direction, f.direction) << p;
                EXPECT_EQ(bits(kept.rotation), bits(f.rotation)) << p;
                last = kept;
            }
        }
    }
}

// A path made from a curve made before takes the tables sampled then; it must read exactly as
// one sampled afresh, and a curve that differs by a bit, in type or in closure takes none of them.
TEST(SplinePath, APathMadeAgainReadsExactlyAsOneSampledAfresh) {
    std::vector<Vector3> points;
    for (int i = 0; i < 30; ++i) {
        const float t = static_cast<float>(i);
        points.push_back({6.0f * std::sin(t * 0.4f), 0.3f * t, 5.0f * t});
    }
    std::vector<Vector3> nudged = points;
    nudged[7].x = std::nextafter(nudged[7].x, 100.0f);
    auto afresh = [](const std::vector<Vector3>& p, SplinePath::Type type, bool closed) {
        SplinePath path;  // rebuilt in place, never from kept tables
        path.SetType(type);
        path.SetClosed(closed);
        path.SetPoints(p);
        return path;
    };
    auto sameReading = [](const SplinePath& a, const SplinePath& b) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(a.Length()), std::bit_cast<std::uint64_t>(b.Length()));
        for (int i = 0; i <= 200; ++i) {
            const double p = i / 200.0;
            EXPECT_EQ(a.EvaluatePosition(p), b.EvaluatePosition(p)) << p;
            EXPECT_EQ(a.EvaluateDirection(p), b.EvaluateDirection(p)) << p;
            const Vector3 probe = a.EvaluatePosition(p) + Vector3{1.5f, 0.2f, -0.7f};
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.Project(probe, 0.0, 1.0)),
                      std::bit_cast<std::uint64_t>(b.Project(probe, 0.0, 1.0)))
                << p;
        }
    };
    const SplinePath first(points);
    const SplinePath again(points);
    sameReading(again, afresh(points, SplinePath::Type::CatmullRom, false));
    sameReading(first, again);
    sameReading(SplinePath(nudged), afresh(nudged, SplinePath::Type::CatmullRom, false));
    sameReading(SplinePath(points, SplinePath::Type::Linear), afresh(points, SplinePath::Type::Linear, false));
    sameReading(SplinePath(points, SplinePath::Type::CatmullRom, true), afresh(points, SplinePath::Type::CatmullRom, true));
    // A path changed after it was made keeps its own tables: the next one made is unchanged.
    SplinePath changed(points);
    changed.SetPoints(nudged);
    sameReading(SplinePath(points), first);
}

// Where a place lies is first looked for beside the last one found: any order of asking,
// stalls on repeated points and steps past the ends included, gives what a first ask gives.
TEST(SplinePath, EvaluationsInAnyOrderGiveWhatAFirstEvaluationGives) {
    const std::vector<Vector3> points = {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {2, 0, 9}, {2, 0, 9}, {7, 1, 12}, {9, 0, 20}};
    SplinePath path(points);
    std::vector<double> asks;
    for (int i = 0; i <= 400; ++i) asks.push_back(i / 400.0);  // a follower moving on
    for (int i = 0; i <= 400; ++i) asks.push_back(1.0 - i / 400.0);  // and back
    std::uint32_t seed = 99;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1664525u + 1013904223u;
        asks.push_back(static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 1.2 - 0.1);
    }
    for (double p : asks) {
        const SplinePath first(points);
        EXPECT_EQ(path.EvaluatePosition(p), first.EvaluatePosition(p)) << p;
        EXPECT_EQ(path.EvaluateDirection(p), first.EvaluateDirection(p)) << p;
    }
}
