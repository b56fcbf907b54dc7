// Sampling and lookup for SplinePath. Curve parameter g runs 0..segments; sample i sits at
// g = i / samplesPerSegment. Arc distance maps to g inside a sample interval by taking the speed
// as changing linearly across it, which keeps steps within a fraction of a percent of even.
#include "platform/spline.hpp"

#include "platform/statics.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {
namespace {

double Clamp01(double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }  // NaN -> 0

constexpr float kSamePointSq = 1e-10f;  // points closer than 1e-5 count as one

// Revisions are never reused, so a kept projection cannot be read on another path's samples.
std::atomic<std::uint64_t> lastRevision{0};

}  // namespace

SplinePath::SplinePath(std::vector<Vector3> points, Type type, bool closed)
    : points_(std::move(points)), type_(type), closed_(closed) {
    Rebuild(true);
}

void SplinePath::SetPoints(std::vector<Vector3> points) {
    points_ = std::move(points);
    Rebuild();
}

void SplinePath::SwapPoints(std::vector<Vector3>& points) {
    points_.swap(points);
    Rebuild();
}

void SplinePath::SetType(Type type) {
    type_ = type;
    Rebuild();
}

void SplinePath::SetClosed(bool closed) {
    closed_ = closed;
    Rebuild();
}

int SplinePath::SegmentCount() const {
    int n = static_cast<int>(curve_.size());
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

// Point i of the collapsed curve: wrapped on a closed path, clamped to the ends otherwise.
const Vector3& SplinePath::ControlPoint(int i) const {
    const int n = static_cast<int>(curve_.size());
    if (closed_) return curve_[static_cast<size_t>(((i % n) + n) % n)];
    return curve_[static_cast<size_t>(std::clamp(i, 0, n - 1))];
}

Vector3 SplinePath::CurvePoint(int segment, float u) const {
    auto at = [this](int i) -> const Vector3& { return ControlPoint(i); };
    const Vector3& p1 = at(segment);
    const Vector3& p2 = at(segment + 1);
    if (type_ == Type::Linear) return Vector3::LerpUnclamped(p1, p2, u);
    const Vector3& p0 = at(segment - 1);
    const Vector3& p3 = at(segment + 2);
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) * 0.5f;
}

Vector3 SplinePath::CurveDerivative(int segment, float u) const {
    auto at = [this](int i) -> const Vector3& { return ControlPoint(i); };
    const Vector3& p1 = at(segment);
    const Vector3& p2 = at(segment + 1);
    if (type_ == Type::Linear) return p2 - p1;
    const Vector3& p0 = at(segment - 1);
    const Vector3& p3 = at(segment + 2);
    return ((p2 - p0) + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * (2.0f * u) +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * (3.0f * u * u)) * 0.5f;
}

// Sample tables already worked out, by the curve they were worked out for: a level's paths are
// made again each time the level loads, from the same points, and sampling is a function of the
// curve alone, so a copy of the tables is what sampling again would give, bit for bit. Only
// made paths use it (a path rebuilt in place keeps its storage and takes no memory).
struct SplinePath::Tables {
    Type type;
    bool closed;
    std::vector<Vector3> curve, samples;
    std::vector<double> cumulative;
    std::vector<float> speeds;
    std::vector<Block> blocks;
};

namespace {
constexpr std::size_t kKeptTables = 64;
std::mutex g_tablesMutex;  // hosts may run on more than one thread
std::vector<std::unique_ptr<SplinePath::Tables>> g_tables;
const StaticReset g_tablesReset{Lifetime::Host, [] {
                                    const std::lock_guard lock(g_tablesMutex);
                                    g_tables.clear();
                                }};

bool SameCurve(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)) == 0);
}
}  // namespace

void SplinePath::Rebuild(bool made) {
    chordsFrom_ = chordsTo_ = NAN;
    revision_ = lastRevision.fetch_add(1, std::memory_order_relaxed) + 1;
    samples_.clear();
    cumulative_.clear();
    speeds_.clear();
    // A point repeated in a row would make a zero-length segment, and Catmull-Rom would loop
    // backwards around it; the curve keeps one of each run.
    curve_.clear();
    for (const Vector3& p : points_)
        if (curve_.empty() || (p - curve_.back()).sqrMagnitude() > kSamePointSq) curve_.push_back(p);
    if (closed_ && curve_.size() > 1 && (curve_.back() - curve_.front()).sqrMagnitude() <= kSamePointSq)
        curve_.pop_back();
    int segments = SegmentCount();
    if (segments == 0) return;
    if (made) {
        const std::lock_guard lock(g_tablesMutex);
        for (const auto& t : g_tables)
            if (t->type == type_ && t->closed == closed_ && SameCurve(t->curve, curve_)) {
                samples_ = t->samples;
                cumulative_ = t->cumulative;
                speeds_ = t->speeds;
                blocks_ = t->blocks;
                return;
            }
    }
    int per = SamplesPerSegment();
    samples_.reserve(static_cast<size_t>(segments * per + 1));
    cumulative_.reserve(samples_.capacity());
    double total = 0.0;
    for (int s = 0; s < segments; ++s) {
        for (int k = 0; k < per; ++k) {
            Vector3 p = CurvePoint(s, static_cast<float>(k) / per);
            if (!samples_.empty()) total += Vector3::Distance(samples_.back(), p);
            samples_.push_back(p);
            cumulative_.push_back(total);
        }
    }
    Vector3 last = CurvePoint(segments - 1, 1.0f);
    total += Vector3::Distance(samples_.back(), last);
    samples_.push_back(last);
    cumulative_.push_back(total);
    // The curve's speed at both ends of each sample interval, as Locate weighs an interval.
    const int intervals = static_cast<int>(cumulative_.size()) - 1;
    if (type_ == Type::CatmullRom) {
        speeds_.reserve(static_cast<size_t>(2 * intervals));
        for (int i = 0; i < intervals; ++i) {
            const int segment = std::min(i / per, segments - 1);
            const double k = i - static_cast<double>(segment) * per;
            speeds_.push_back(CurveDerivative(segment, static_cast<float>(k / per)).magnitude());
            speeds_.push_back(CurveDerivative(segment, static_cast<float>((k + 1.0) / per)).magnitude());
        }
    }
    blocks_.clear();
    const std::size_t chords = samples_.size() - 1;
    for (std::size_t first = 0; first < chords; first += kBlockChords) {
        const std::size_t end = std::min(chords, first + kBlockChords);  // the block's last sample
        Vector3 lo = samples_[first], hi = samples_[first];
        for (std::size_t i = first + 1; i <= end; ++i) {
            const Vector3& q = samples_[i];
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
        }
        Block block{(lo + hi) * 0.5f, 0.0f};
        for (std::size_t i = first; i <= end; ++i) block.radius = std::max(block.radius, Vector3::Distance(samples_[i], block.centre));
        blocks_.push_back(block);
    }
    if (made) {
        const std::lock_guard lock(g_tablesMutex);
        if (g_tables.size() >= kKeptTables) g_tables.erase(g_tables.begin());
        g_tables.push_back(std::make_unique<Tables>(Tables{type_, closed_, curve_, samples_, cumulative_, speeds_, blocks_}));
    }
}

void SplinePath::Locate(double percent, int& interval, int& segment, float& u) const {
    const int intervals = static_cast<int>(cumulative_.size()) - 1;
    const double length = Length();
    const double d = Clamp01(percent) * length;
    // Last sample at or before d; zero-length intervals are skipped over. What is asked is most
    // often where the last answer was or the interval after it (a follower moving on): those two
    // are tried before the halving, which finds the same interval.
    auto holds = [&](int i) {
        return i >= 0 && i < intervals && cumulative_[static_cast<size_t>(i)] <= d && d < cumulative_[static_cast<size_t>(i) + 1];
    };
    if (holds(lastInterval_)) {
        interval = lastInterval_;
    } else if (holds(lastInterval_ + 1)) {
        interval = lastInterval_ + 1;
    } else {
        auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
        interval = std::clamp(static_cast<int>(it - cumulative_.begin()) - 1, 0, intervals - 1);
    }
    lastInterval_ = interval;
    double span = cumulative_[static_cast<size_t>(interval) + 1] - cumulative_[static_cast<size_t>(interval)];
    double frac = span > 0.0 ? std::clamp((d - cumulative_[static_cast<size_t>(interval)]) / span, 0.0, 1.0) : 0.0;
    if (length <= 0.0) frac = 0.0;
    const int per = SamplesPerSegment();
    segment = std::min(interval / per, SegmentCount() - 1);
    double k = interval - static_cast<double>(segment) * per;  // sample index inside the segment
    if (type_ == Type::CatmullRom && frac > 0.0 && frac < 1.0) {
        // Speed changes across the interval; taking it as linear in the parameter, the arc
        // fraction is (v0 s + (v1 - v0) s^2 / 2) / ((v0 + v1) / 2). Solve that for s.
        double v0 = speeds_[2 * static_cast<size_t>(interval)];
        double v1 = speeds_[2 * static_cast<size_t>(interval) + 1];
        double a = (v1 - v0) * 0.5, b = v0, target = frac * (v0 + v1) * 0.5;
        if (std::fabs(a) > 1e-9 * (v0 + v1)) {
            double disc = b * b + 4.0 * a * target;
            if (disc >= 0.0) frac = std::clamp((-b + std::sqrt(disc)) / (2.0 * a), 0.0, 1.0);
        }
    }
    u = static_cast<float>((k + frac) / per);
}

Vector3 SplinePath::EvaluatePosition(double percent) const {
    if (points_.empty()) return Vector3::zero();
    if (SegmentCount() == 0) return points_.front();
    int interval, segment;
    float u;
    Locate(percent, interval, segment, u);
    return CurvePoint(segment, u);
}

Vector3 SplinePath::EvaluateDirection(double percent) const {
    if (SegmentCount() == 0 || Length() <= 0.0) return Vector3::forward();
    int interval, segment;
    float u;
    Locate(percent, interval, segment, u);
    return DirectionAt(interval, segment, u);
}

Vector3 SplinePath::DirectionAt(int interval, int segment, float u) const {
    Vector3 dir = CurveDerivative(segment, u).normalized();
    if (dir.sqrMagnitude() > 0.0f) return dir;
    // Stalled on coincident points: take the nearest chord that moves, ahead first.
    const int intervals = static_cast<int>(samples_.size()) - 1;
    for (int i = interval; i < intervals; ++i) {
        Vector3 c = (samples_[static_cast<size_t>(i) + 1] - samples_[static_cast<size_t>(i)]).normalized();
        if (c.sqrMagnitude() > 0.0f) return c;
    }
    for (int i = interval - 1; i >= 0; --i) {
        Vector3 c = (samples_[static_cast<size_t>(i) + 1] - samples_[static_cast<size_t>(i)]).normalized();
        if (c.sqrMagnitude() > 0.0f) return c;
    }
    return Vector3::forward();
}

Quaternion SplinePath::EvaluateRotation(double percent, Vector3 up) const {
    return Quaternion::LookRotation(EvaluateDirection(percent), up);
}

SplinePath::Frame SplinePath::Place(double percent) const {
    Frame f;
    if (SegmentCount() == 0) {
        f.position = points_.empty() ? Vector3::zero() : points_.front();
        f.direction = Vector3::forward();
    } else {
        int interval, segment;
        float u;
        Locate(percent, interval, segment, u);
        f.position = CurvePoint(segment, u);
        f.direction = Length() <= 0.0 ? Vector3::forward() : DirectionAt(interval, segment, u);
    }
    return f;
}

SplinePath::Frame SplinePath::Evaluate(double percent, Vector3 up) const {
    Frame f = Place(percent);
    f.rotation = Quaternion::LookRotation(f.direction, up);
    return f;
}

SplinePath::Frame SplinePath::Evaluate(double percent, const Frame& last, Vector3 up) const {
    Frame f = Place(percent);
    f.rotation = Vector3::SameBits(f.direction, last.direction) ? last.rotation : Quaternion::LookRotation(f.direction, up);
    return f;
}

inline bool SplinePath::ChordSpot(int chord, Vector3 point, double dFrom, double dTo, float& distanceSq, double& along) const {
    const double c0 = cumulative_[static_cast<size_t>(chord)];
    const double c1 = cumulative_[static_cast<size_t>(chord) + 1];
    const double span = c1 - c0;
    if (span <= 0.0) return false;
    // Part of this chord inside the range, as chord fractions.
    const double lo = std::max(0.0, (dFrom - c0) / span);
    const double hi = std::min(1.0, (dTo - c0) / span);
    const Vector3 a = samples_[static_cast<size_t>(chord)];
    const Vector3 ab = samples_[static_cast<size_t>(chord) + 1] - a;
    double s = Vector3::Dot(point - a, ab) / ab.sqrMagnitude();
    s = std::clamp(s, lo, hi);
    distanceSq = (a + ab * static_cast<float>(s) - point).sqrMagnitude();
    along = c0 + s * span;
    return true;
}

std::pair<int, int> SplinePath::ChordsBetween(double dFrom, double dTo) const {
    // NaN never compares equal, so a range is only reused after it was found on these samples.
    if (dFrom == chordsFrom_ && dTo == chordsTo_) return chords_;
    const int intervals = static_cast<int>(samples_.size()) - 1;
    const int first =
        static_cast<int>(std::lower_bound(cumulative_.begin() + 1, cumulative_.end(), dFrom) - cumulative_.begin()) - 1;
    const int last =
        std::min(intervals, static_cast<int>(std::upper_bound(cumulative_.begin(), cumulative_.end(), dTo) - cumulative_.begin())) - 1;
    chordsFrom_ = dFrom;
    chordsTo_ = dTo;
    chords_ = {first, last};
    return chords_;
}

double SplinePath::Project(Vector3 point, double from, double to) const { return ProjectKept(point, from, to).percent; }

SplinePath::Projection SplinePath::ProjectKept(Vector3 point, double from, double to) const {
    from = Clamp01(from);
    to = Clamp01(to);
    if (from > to) std::swap(from, to);
    Projection kept;
    kept.percent = from;
    kept.point = point;
    kept.from = from;
    kept.to = to;
    kept.revision = revision_;
    const double length = Length();
    if (length <= 0.0) return kept;
    const double dFrom = from * length, dTo = to * length;
    double bestDistance = dFrom;
    float bestSq = INFINITY;
    // Distances only grow along the path: the range's chords lie in one run, found by halving, so
    // a short range costs its own chords, not the whole path's.
    const auto [first, last] = ChordsBetween(dFrom, dTo);
    // A block that lies wholly further off than a spot already found holds neither the nearest
    // spot nor one as near, so the scan below, in order, passes over it and still ends on the
    // first of the nearest, as a scan of every chord would. The guess is the spot of the block
    // whose centre lies nearest (any spot of the range would do; a near one passes over more).
    float guessSq = INFINITY;
    // The guess's chords as found, for the scan to read back instead of working them out again.
    int guessFrom = 0, guessTo = -1;
    float guessChordSq[kBlockChords] = {};
    double guessAlong[kBlockChords] = {};
    bool guessHas[kBlockChords] = {};
    const int firstBlock = first / kBlockChords, lastBlock = last / kBlockChords;
    if (last >= first && lastBlock - firstBlock >= 2 && static_cast<int>(blocks_.size()) > lastBlock) {
        int nearest = firstBlock;
        float nearestSq = INFINITY;
        for (int b = firstBlock; b <= lastBlock; ++b) {
            const float sq = (point - blocks_[static_cast<size_t>(b)].centre).sqrMagnitude();
            if (sq < nearestSq) {
                nearestSq = sq;
                nearest = b;
            }
        }
        guessFrom = std::max(first, nearest * kBlockChords);
        guessTo = std::min(last, nearest * kBlockChords + kBlockChords - 1);
        for (int i = guessFrom; i <= guessTo; ++i) {
            const int k = i - guessFrom;
            guessHas[k] = ChordSpot(i, point, dFrom, dTo, guessChordSq[k], guessAlong[k]);
            if (guessHas[k]) guessSq = std::min(guessSq, guessChordSq[k]);
        }
    }
    // A block is passed over when its centre lies further than its radius, the guess's distance
    // and a margin for rounding (0.01 and a hundred-thousandth of the sizes involved) beyond
    // the point; compared squared, so a block costs no square root.
    const float guess = std::sqrt(guessSq);
    const float sizes = 1e-5f * point.magnitude();
    for (int i = first; i <= last;) {
        if (guessSq < INFINITY && i % kBlockChords == 0) {
            const Block& block = blocks_[static_cast<size_t>(i / kBlockChords)];
            const float reach = (block.radius * (1.0f + 1e-5f) + 0.01f + sizes + guess) / (1.0f - 1e-5f);
            if ((point - block.centre).sqrMagnitude() > reach * reach) {
                i += kBlockChords;
                continue;
            }
        }
        float sq;
        double along;
        bool has;
        if (i >= guessFrom && i <= guessTo) {
            const int k = i - guessFrom;
            has = guessHas[k];
            sq = guessChordSq[k];
            along = guessAlong[k];
        } else {
            // Inside a block that is not passed over, a chord is passed over the same way: its
            // midpoint further than half its length, the guess and the margin off.
            if (guessSq < INFINITY) {
                const Vector3& a = samples_[static_cast<size_t>(i)];
                const Vector3& b = samples_[static_cast<size_t>(i) + 1];
                const float half = 0.5f * static_cast<float>(cumulative_[static_cast<size_t>(i) + 1] -
                                                             cumulative_[static_cast<size_t>(i)]);
                const float reach = (half * (1.0f + 1e-5f) + 0.01f + sizes + guess) / (1.0f - 1e-5f);
                if ((point - (a + b) * 0.5f).sqrMagnitude() > reach * reach) {
                    ++i;
                    continue;
                }
            }
            has = ChordSpot(i, point, dFrom, dTo, sq, along);
        }
        if (has && sq < bestSq) {
            bestSq = sq;
            bestDistance = along;
            kept.chord = i;
        }
        ++i;
    }
    kept.distanceSq = bestSq;
    kept.along = bestDistance;
    kept.percent = std::clamp(bestDistance / length, from, to);
    return kept;
}

// The narrower range's scan meets the wider one's chords in the same order with the same
// figures, except at its two ends, which it clips: when the wider range's choice is a whole
// chord of the narrower one, it stays the choice unless an end chord comes as near (the first
// end, scanned before it, wins a tie; the last does not).
double SplinePath::Project(Vector3 point, double from, double to, const Projection& wider) const {
    from = Clamp01(from);
    to = Clamp01(to);
    if (from > to) std::swap(from, to);
    const double length = Length();
    const int intervals = static_cast<int>(samples_.size()) - 1;
    const int best = wider.chord;
    if (wider.revision == revision_ && best >= 0 && best < intervals && length > 0.0 && wider.from <= from &&
        to <= wider.to && Vector3::SameBits(wider.point, point)) {
        const double dFrom = from * length, dTo = to * length;
        if (cumulative_[static_cast<size_t>(best)] >= dFrom && cumulative_[static_cast<size_t>(best) + 1] <= dTo) {
            const auto [first, last] = ChordsBetween(dFrom, dTo);
            const auto takes = [&](int end) {
                float sq;
                double along;
                if (end == best || !ChordSpot(end, point, dFrom, dTo, sq, along)) return false;
                return end < best ? sq <= wider.distanceSq : sq < wider.distanceSq;
            };
            if (!takes(first) && !takes(last)) return std::clamp(wider.along / length, from, to);
        }
    }
    return Project(point, from, to);
}

double SplinePath::TravelPercent(double fromPercent, float distance) const {
    const double start = Clamp01(fromPercent);
    const double length = Length();
    if (length <= 0.0 || std::isnan(distance)) return start;
    return Clamp01((start * length + distance) / length);
}

}  // namespace platform
