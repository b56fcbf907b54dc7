// Physics step: body integration, the broad phase kept between steps, exact overlap tests,
// contact bookkeeping and delivery, and ray casts.
#include "platform/physics.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/event.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"
#include "platform/world.hpp"

namespace platform {

namespace detail {
struct Shape3 {
    enum Kind { Box, Sphere, Capsule } kind = Sphere;
    Vector3 center;
    Vector3 axis[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    Vector3 half;      // box half sizes along `axis`
    Quaternion turn;   // the rotation a box's axes were worked out from
    float radius = 0;  // sphere and capsule
    Vector3 a, b;      // capsule segment
};
struct Shape2 {
    enum Kind { Box, Circle } kind = Circle;
    Vector2 center;
    Vector2 u{1, 0}, v{0, 1};
    Vector2 half;
    float radius = 0;
};
}  // namespace detail

using detail::Shape2;
using detail::Shape3;

namespace {

std::uint32_t g_nextSerial = 0;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxComponent(Vector3 v) { return std::max(v.x, std::max(v.y, v.z)); }

Aabb BoxOf(const Shape3& s) {
    switch (s.kind) {
        case Shape3::Box: {
            Vector3 e;
            for (int i = 0; i < 3; ++i) e += Abs(s.axis[i]) * s.half[i];
            return {s.center - e, s.center + e};
        }
        case Shape3::Sphere: {
            Vector3 r{s.radius, s.radius, s.radius};
            return {s.center - r, s.center + r};
        }
        case Shape3::Capsule: {
            Vector3 r{s.radius, s.radius, s.radius};
            Vector3 lo{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::min(s.a.z, s.b.z)};
            Vector3 hi{std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y), std::max(s.a.z, s.b.z)};
            return {lo - r, hi + r};
        }
    }
    return {};
}

Aabb BoxOf(const Shape2& s) {
    Vector2 e = s.kind == Shape2::Box
                    ? Vector2{std::fabs(s.u.x) * s.half.x + std::fabs(s.v.x) * s.half.y,
                              std::fabs(s.u.y) * s.half.x + std::fabs(s.v.y) * s.half.y}
                    : Vector2{s.radius, s.radius};
    return {Vector3{s.center.x - e.x, s.center.y - e.y, 0}, Vector3{s.center.x + e.x, s.center.y + e.y, 0}};
}

// ---- 3D geometry ----

Vector3 ClosestOnBox(const Shape3& s, Vector3 p) {
    Vector3 d = p - s.center;
    Vector3 q = s.center;
    for (int i = 0; i < 3; ++i) q += s.axis[i] * Mathf::Clamp(Vector3::Dot(d, s.axis[i]), -s.half[i], s.half[i]);
    return q;
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    if (len2 <= 0) return a;
    return a + ab * Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
}

// Squared distance between segments p1q1 and p2q2 (closest points by clamped parameters).
float SegmentSegmentSqr(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = Vector3::Dot(d2, r);
    float s = 0, t = 0;
    const float eps = 1e-12f;
    if (a <= eps && e <= eps) return r.sqrMagnitude();
    if (a <= eps) {
        t = Mathf::Clamp01(f / e);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= eps) {
            s = Mathf::Clamp01(-c / a);
        } else {
            float b = Vector3::Dot(d1, d2);
            float denom = a * e - b * b;
            s = denom > eps ? Mathf::Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Mathf::Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Mathf::Clamp01((b - c) / a);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).sqrMagnitude();
}

Vector3 ClosestOnShape(const Shape3& s, Vector3 p) {
    Vector3 core = s.center;
    switch (s.kind) {
        case Shape3::Box: return ClosestOnBox(s, p);
        case Shape3::Sphere: core = s.center; break;
        case Shape3::Capsule: core = ClosestOnSegment(s.a, s.b, p); break;
    }
    Vector3 d = p - core;
    float m = d.magnitude();
    if (m <= s.radius) return p;
    return core + d * (s.radius / m);
}

float BoxDistanceSqr(const Shape3& box, Vector3 p) { return (ClosestOnBox(box, p) - p).sqrMagnitude(); }

// The distance from a point moving along a segment to a convex box is convex in the segment
// parameter, so a golden-section search finds its minimum.
bool CapsuleBox(const Shape3& cap, const Shape3& box) {
    const float r2 = cap.radius * cap.radius;
    if (BoxDistanceSqr(box, cap.a) <= r2 || BoxDistanceSqr(box, cap.b) <= r2) return true;
    const float g = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    auto f = [&](float t) { return BoxDistanceSqr(box, Vector3::LerpUnclamped(cap.a, cap.b, t)); };
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 40; ++i) {
        if (std::min(f1, f2) <= r2) return true;
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = f(x2);
        }
    }
    return std::min(f1, f2) <= r2;
}

// Separating-axis test of two oriented boxes (face axes and edge cross products).
bool BoxBox(const Shape3& A, const Shape3& B) {
    float R[3][3], AbsR[3][3];
    const float eps = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vector3::Dot(A.axis[i], B.axis[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + eps;
        }
    Vector3 d = B.center - A.center;
    float t[3] = {Vector3::Dot(d, A.axis[0]), Vector3::Dot(d, A.axis[1]), Vector3::Dot(d, A.axis[2])};
    const Vector3& a = A.half;
    const Vector3& b = B.half;
    for (int i = 0; i < 3; ++i) {
        float ra = a[i], rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j], rb = b[j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool Overlap(const Shape3& A, const Shape3& B) {
    if (A.kind > B.kind) return Overlap(B, A);  // Box < Sphere < Capsule
    switch (A.kind) {
        case Shape3::Box:
            if (B.kind == Shape3::Box) return BoxBox(A, B);
            if (B.kind == Shape3::Sphere) return BoxDistanceSqr(A, B.center) <= B.radius * B.radius;
            return CapsuleBox(B, A);
        case Shape3::Sphere: {
            float r = A.radius + B.radius;
            Vector3 q = B.kind == Shape3::Sphere ? B.center : ClosestOnSegment(B.a, B.b, A.center);
            return (q - A.center).sqrMagnitude() <= r * r;
        }
        case Shape3::Capsule: {
            float r = A.radius + B.radius;
            return SegmentSegmentSqr(A.a, A.b, B.a, B.b) <= r * r;
        }
    }
    return false;
}

// ---- 3D rays ----

struct RayResult {
    float t;
    Vector3 normal;
};

std::optional<RayResult> RaySphere(Vector3 o, Vector3 d, Vector3 c, float r) {
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d);
    float k = m.sqrMagnitude() - r * r;
    if (k <= 0 || b > 0) return std::nullopt;  // inside, or pointing away
    float disc = b * b - k;
    if (disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    return RayResult{t, ((o + d * t) - c).normalized()};
}

std::optional<RayResult> RayBox(Vector3 o, Vector3 d, const Shape3& s) {
    Vector3 m = o - s.center;
    float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
    Vector3 normal;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        float oi = Vector3::Dot(m, s.axis[i]), di = Vector3::Dot(d, s.axis[i]), h = s.half[i];
        if (std::fabs(oi) > h) inside = false;
        if (std::fabs(di) < 1e-9f) {
            if (std::fabs(oi) > h) return std::nullopt;
            continue;
        }
        float t1 = (-h - oi) / di, t2 = (h - oi) / di;
        float sign = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            normal = s.axis[i] * sign;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    if (inside || tmin < 0) return std::nullopt;
    return RayResult{tmin, normal};
}

std::optional<RayResult> RayCapsule(Vector3 o, Vector3 d, const Shape3& s) {
    float r = s.radius;
    if ((ClosestOnSegment(s.a, s.b, o) - o).sqrMagnitude() <= r * r) return std::nullopt;
    std::optional<RayResult> best = RaySphere(o, d, s.a, r);
    auto consider = [&](std::optional<RayResult> h) {
        if (h && (!best || h->t < best->t)) best = h;
    };
    consider(RaySphere(o, d, s.b, r));
    Vector3 ab = s.b - s.a;
    float len = ab.magnitude();
    if (len > 1e-7f) {
        Vector3 n = ab / len;
        Vector3 m = o - s.a;
        Vector3 dd = d - n * Vector3::Dot(d, n), mm = m - n * Vector3::Dot(m, n);
        float A = dd.sqrMagnitude(), B = Vector3::Dot(mm, dd), C = mm.sqrMagnitude() - r * r;
        float disc = B * B - A * C;
        if (A > 1e-12f && disc >= 0) {
            float t = (-B - std::sqrt(disc)) / A;
            float along = Vector3::Dot(m + d * t, n);
            if (t >= 0 && along >= 0 && along <= len) {
                Vector3 p = o + d * t;
                consider(RayResult{t, (p - (s.a + n * along)).normalized()});
            }
        }
    }
    return best;
}

std::optional<RayResult> RayShape(const Ray& ray, const Shape3& s) {
    switch (s.kind) {
        case Shape3::Box: return RayBox(ray.origin, ray.direction, s);
        case Shape3::Sphere: return RaySphere(ray.origin, ray.direction, s.center, s.radius);
        case Shape3::Capsule: return RayCapsule(ray.origin, ray.direction, s);
    }
    return std::nullopt;
}

// ---- 2D geometry ----

float Dot2(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

Vector2 ClosestOnBox2(const Shape2& s, Vector2 p) {
    Vector2 d = p - s.center;
    return s.center + s.u * Mathf::Clamp(Dot2(d, s.u), -s.half.x, s.half.x) +
           s.v * Mathf::Clamp(Dot2(d, s.v), -s.half.y, s.half.y);
}

bool Overlap(const Shape2& A, const Shape2& B) {
    if (A.kind == Shape2::Circle && B.kind == Shape2::Circle) {
        float r = A.radius + B.radius;
        return (A.center - B.center).sqrMagnitude() <= r * r;
    }
    if (A.kind == Shape2::Circle) return Overlap(B, A);
    if (B.kind == Shape2::Circle) return (ClosestOnBox2(A, B.center) - B.center).sqrMagnitude() <= B.radius * B.radius;
    Vector2 d = B.center - A.center;
    const Vector2 axes[4] = {A.u, A.v, B.u, B.v};
    for (Vector2 ax : axes) {
        float ra = A.half.x * std::fabs(Dot2(A.u, ax)) + A.half.y * std::fabs(Dot2(A.v, ax));
        float rb = B.half.x * std::fabs(Dot2(B.u, ax)) + B.half.y * std::fabs(Dot2(B.v, ax));
        if (std::fabs(Dot2(d, ax)) > ra + rb + 1e-6f) return false;
    }
    return true;
}

bool Contains(const Shape2& s, Vector2 p) {
    if (s.kind == Shape2::Circle) return (p - s.center).sqrMagnitude() <= s.radius * s.radius;
    Vector2 d = p - s.center;
    return std::fabs(Dot2(d, s.u)) <= s.half.x && std::fabs(Dot2(d, s.v)) <= s.half.y;
}

Vector3 CenterOf(const Shape3& s) { return s.kind == Shape3::Capsule ? (s.a + s.b) * 0.5f : s.center; }

PhysicsWorld* Physics3(bool create) {
    World* w = World::Current();
    if (!w) return nullptr;
    return create ? &w->GetSystem<PhysicsWorld>() : w->FindSystem<PhysicsWorld>();
}

int SafeLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

bool IsLive(const Component* c) { return c && !c->destroyRequested() && c->isActiveAndEnabled(); }


}  // namespace

// ---- components ----

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    const float m = std::max(mass, 1e-7f);
    switch (mode) {
        case ForceMode::Force: pendingAcceleration_ += force / m; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        case ForceMode::Impulse: velocity_ += force / m; break;
        case ForceMode::VelocityChange: velocity_ += force; break;
    }
}

// A switched-off body still carries its colliders, so the colliders hear of it at its arrival.
void Rigidbody::Awake() { World::Current()->GetSystem<PhysicsWorld>().BodyArrived(this); }
void Rigidbody::OnEnable() { World::Current()->GetSystem<PhysicsWorld>().Add(this); }
void Rigidbody::OnDisable() {
    if (auto* p = Physics3(false)) p->Remove(this);
}
Rigidbody::~Rigidbody() {
    if (slot_ >= 0)
        if (auto* p = Physics3(false)) p->Remove(this);
}

ColliderCore::ColliderCore(bool flat) : serial_(++g_nextSerial), flat_(flat) {}

void ColliderCore::ShapeChanged() {
    if (proxy_ >= 0)
        if (auto* p = Physics3(false)) p->MarkChanged(this, false);
}

template <class Self, class Shape>
ColliderBase<Self, Shape>::ColliderBase() : ColliderCore(std::is_same_v<Self, Collider2D>) {}
template <class Self, class Shape>
void ColliderBase<Self, Shape>::OnEnable() {
    World::Current()->GetSystem<PhysicsWorld>().Add(static_cast<Self*>(this));
}
template <class Self, class Shape>
void ColliderBase<Self, Shape>::OnDisable() {
    if (auto* p = Physics3(false)) p->Remove(this);
}
template <class Self, class Shape>
ColliderBase<Self, Shape>::~ColliderBase() {
    // Only a world torn down without callbacks gets here with the collider still listed, and
    // then its transform may already be gone.
    if (slot_ >= 0 || proxy_ >= 0)
        if (auto* p = Physics3(false)) p->Remove(this, true);
}

template <class Self, class Shape>
Bounds ColliderBase<Self, Shape>::bounds() const {
    Shape s;
    computeShape(s);
    Aabb b = BoxOf(s);
    return {(b.min + b.max) * 0.5f, (b.max - b.min) * 0.5f};
}

template class ColliderBase<Collider, Shape3>;
template class ColliderBase<Collider2D, Shape2>;

std::optional<RaycastHit> Collider::Raycast(Ray ray, float maxDistance) const {
    ray.direction = ray.direction.normalized();
    if (ray.direction.sqrMagnitude() == 0) return std::nullopt;
    Shape3 s;
    computeShape(s);
    auto r = RayShape(ray, s);
    if (!r || r->t > maxDistance) return std::nullopt;
    return RaycastHit{ray.GetPoint(r->t), r->normal, r->t, const_cast<Collider*>(this)};
}

Vector3 Collider::ClosestPoint(Vector3 point) const {
    Shape3 s;
    computeShape(s);
    return ClosestOnShape(s, point);
}

void BoxCollider::computeShape(Shape3& out) const {
    Transform* t = transform();
    const Quaternion q = t->rotation();
    out.kind = Shape3::Box;
    out.center = t->TransformPoint(center);
    // Most boxes that move keep their rotation: the axes are worked out again only when it
    // changed by a bit (a fresh shape's identity rotation goes with its unit axes).
    if (std::memcmp(&q, &out.turn, sizeof q) != 0) {
        out.turn = q;
        out.axis[0] = q * Vector3::right();
        out.axis[1] = q * Vector3::up();
        out.axis[2] = q * Vector3::forward();
    }
    out.half = Abs(Vector3::Scale(size, t->lossyScale())) * 0.5f;
}

void SphereCollider::computeShape(Shape3& out) const {
    Transform* t = transform();
    out.kind = Shape3::Sphere;
    out.center = t->TransformPoint(center);
    out.radius = std::fabs(radius) * MaxComponent(Abs(t->lossyScale()));
}

void CapsuleCollider::computeShape(Shape3& out) const {
    Transform* t = transform();
    const int axis = direction.get() < 0 || direction.get() > 2 ? 1 : direction.get();
    Vector3 scale = Abs(t->lossyScale());
    float radial = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) radial = std::max(radial, scale[i]);
    Vector3 localAxis;
    localAxis[axis] = 1;
    out.kind = Shape3::Capsule;
    out.center = t->TransformPoint(center);
    out.radius = std::fabs(radius) * radial;
    float halfLine = std::max(0.0f, std::fabs(height) * scale[axis] * 0.5f - out.radius);
    Vector3 w = t->rotation() * localAxis;
    out.a = out.center - w * halfLine;
    out.b = out.center + w * halfLine;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    Shape2 s;
    computeShape(s);
    return Contains(s, point);
}

void BoxCollider2D::computeShape(Shape2& out) const {
    Transform* t = transform();
    Vector3 c = t->TransformPoint(Vector3{offset.x, offset.y, 0});
    Vector3 right = t->rotation() * Vector3::right();
    Vector2 u = Vector2{right.x, right.y}.normalized();
    if (u.sqrMagnitude() == 0) u = {1, 0};
    Vector3 s = Abs(t->lossyScale());
    out.kind = Shape2::Box;
    out.center = {c.x, c.y};
    out.u = u;
    out.v = {-u.y, u.x};
    out.half = {std::fabs(size.x) * s.x * 0.5f, std::fabs(size.y) * s.y * 0.5f};
}

void CircleCollider2D::computeShape(Shape2& out) const {
    Transform* t = transform();
    Vector3 c = t->TransformPoint(Vector3{offset.x, offset.y, 0});
    Vector3 s = Abs(t->lossyScale());
    out.kind = Shape2::Circle;
    out.center = {c.x, c.y};
    out.radius = std::fabs(radius) * std::max(s.x, s.y);
}

// ---- the broad phase ----

namespace {

// Transforms with colliders at or below them that changed since the last refit.
std::vector<Transform*> g_movedTransforms;
const StaticReset g_movedReset{Lifetime::Host, [] { g_movedTransforms.clear(); }};

constexpr std::uint32_t kQuietSteps = 32;  // after this many steps unmoved, a box joins the still tree
// The still tree is laid out afresh once it has taken in this many boxes, and a quarter of its
// size, since it was last: often enough that a level built in a batch is walked compactly, and
// seldom enough that the layout's cost stays in proportion to the inserts.
constexpr int kCompactAfter = 64;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

// Grown a little all round, and eight last moves ahead, so that a collider moving steadily leaves
// its box, and is moved in the tree and searches the trees again, only every eighth step or so: a
// move and a search cost more than the few more close pairs a longer box keeps. Further ahead, a
// crowd moving in step (a thousand boxes a metre apart) pairs with so many more that the pair
// lists outgrow the room they keep. The reach ahead is held to a few sizes of the collider: a
// jump (a runner put back at the start, a copy taken from the pool) says nothing of the next
// move, and a box stretched over the whole way back would pair with everything along it.
Aabb Fatten(const Aabb& tight, Vector3 displacement) {
    const Vector3 half = (tight.max - tight.min) * 0.5f;
    const float m = 0.05f + 0.1f * MaxComponent(half);
    const float reach = 1 + 12 * MaxComponent(half);
    Aabb fat{tight.min - Vector3{m, m, m}, tight.max + Vector3{m, m, m}};
    for (int i = 0; i < 3; ++i) {
        const float d = Mathf::Clamp(8 * displacement[i], -reach, reach);
        if (d < 0)
            fat.min[i] += d;
        else
            fat.max[i] += d;
    }
    return fat;
}

}  // namespace

namespace detail {
void PhysicsTransformMoved(Transform* t, bool) { g_movedTransforms.push_back(t); }
void PhysicsTransformGone(Transform* t) { std::erase(g_movedTransforms, t); }

// The physics world's fields on a transform.
struct PhysicsAccess {
    static void setInPhysics(Component* c, bool value) { c->inPhysics_ = value; }
    static bool takesContacts(const Component* c) { return c->takesContacts_; }
    static int& below(Transform* t) { return t->physicsBelow_; }
    static int& first(Transform* t) { return t->physicsFirst_; }
    static bool& queued(Transform* t) { return t->physicsQueued_; }
    static bool& rebind(Transform* t) { return t->physicsRebind_; }
    static void queue(Transform* t, bool rebind) { t->queueForPhysics(rebind); }
};
}  // namespace detail
using detail::PhysicsAccess;

// One dimension's colliders: their proxies (shape, boxes, body), the two trees and the pairs of
// close boxes kept between steps, sorted by pair key (the creation order of the colliders).
template <class C, class Shape>
struct Space {
    // What a pair search, a pair test and a delivery read of a collider that stays put comes
    // first, in one cache line, and the shape (a box's parts) in the next, since in a big level
    // each trigger a mover reaches has been out of the cache since the mover last passed. So the
    // collider's and its object's fields that a pair test needs are kept here too, each brought
    // up to date by whatever changes it: the trigger flag and the layer by their setters (at
    // the next refit, which comes before any step or query), the destroy request at once. A
    // collider is in the world only between its `OnEnable` and `OnDisable`, so it is active and
    // enabled while here, unless it came in while its object was being switched off.
    struct alignas(64) Proxy {
        Aabb box;  // tight
        GameObject* object = nullptr;
        C* collider = nullptr;  // null while the slot is free
        std::uint32_t changedAt = 0;  // the step (its low half) that first sees its present shape
        std::uint32_t serial = 0;     // 0 while the slot is free
        int leaf = -1;
        std::uint32_t epoch = 0;  // the collider's `physicsEpoch` while here
        int pairs = 0;
        std::uint8_t layer = 0;
        bool hasBody = false;
        bool still = false;  // in the still tree
        bool trigger : 1 = false;
        bool due : 1 = false;        // destruction requested
        bool unsure : 1 = false;     // came in while not active and enabled: ask the collider
        bool receivers : 1 = false;  // a component on the object may take contact callbacks
        bool dirty : 1 = false, rebind : 1 = false, query : 1 = false;
        Shape shape;
        ObjectId body;
        int movingSlot = -1;
        std::uint32_t movedAt = 0;  // the step (its low half) that first saw its present fattened box
        int nextOnObject = -1;
    };
    static_assert(offsetof(Proxy, shape) == 64);
    static_assert(sizeof(Proxy) <= 192, "three cache lines a collider");

    static bool live(const Proxy& p) { return !p.due && (!p.unsure || IsLive(p.collider)); }
    // Whether the slot still holds the collider a contact was found for, in the world and live.
    bool present(int slot, std::uint32_t serial, std::uint32_t epoch) const {
        const Proxy& p = proxies[static_cast<std::size_t>(slot)];
        return p.serial == serial && p.epoch == epoch && live(p);
    }
    struct Pair {
        std::uint64_t key;
        int a, b;  // a has the lower serial
        bool contact = false, trigger = false, touching = false;
        std::uint64_t testedAt = 0;
    };

    std::vector<Proxy> proxies;
    std::vector<int> freeSlots;
    AabbTree stillTree, movingTree;
    std::vector<int> dirty, query, moving, found;
    std::vector<Pair> pairs, next, fresh;
    int stillInserts = 0;  // since the still tree was last laid out

    AabbTree& treeOf(const Proxy& p) { return p.still ? stillTree : movingTree; }
    const Aabb& fatOf(const Proxy& p) const { return (p.still ? stillTree : movingTree).box(p.leaf); }

    void leaveMoving(Proxy& p) {
        if (p.movingSlot < 0) return;
        const int last = moving.back();
        moving[p.movingSlot] = last;
        proxies[last].movingSlot = p.movingSlot;
        moving.pop_back();
        p.movingSlot = -1;
    }
    void joinMoving(int i) {
        Proxy& p = proxies[i];
        if (p.movingSlot >= 0) return;
        p.movingSlot = static_cast<int>(moving.size());
        moving.push_back(i);
    }
    void markDirty(int i, bool rebind) {
        Proxy& p = proxies[i];
        p.rebind = p.rebind || rebind;
        if (p.dirty) return;
        p.dirty = true;
        dirty.push_back(i);
    }
    void markQuery(int i) {
        Proxy& p = proxies[i];
        if (p.query) return;
        p.query = true;
        query.push_back(i);
    }

    // The body the contacts go by; one destroyed since it was looked up is looked up again.
    Rigidbody* bodyOf(Proxy& p) {
        if (!p.hasBody) return nullptr;
        auto* b = static_cast<Rigidbody*>(ObjectRegistry::Resolve(p.body));
        if (b && !b->destroyRequested()) return b;
        bind(p);
        return p.hasBody ? static_cast<Rigidbody*>(ObjectRegistry::Resolve(p.body)) : nullptr;
    }
    static void bind(Proxy& p) {
        Rigidbody* b = p.collider->template GetComponentInParent<Rigidbody>();
        p.body = b ? b->id() : ObjectId{};
        p.hasBody = b != nullptr;
    }

    int add(C* c) {
        int i;
        if (!freeSlots.empty()) {
            i = freeSlots.back();
            freeSlots.pop_back();
        } else {
            i = static_cast<int>(proxies.size());
            proxies.emplace_back();
            if (freeSlots.capacity() < proxies.capacity()) keepRoom();
        }
        Proxy& p = proxies[i];
        p = Proxy{};
        p.collider = c;
        p.object = c->gameObject();
        p.serial = c->serial();
        p.epoch = c->physicsEpoch();
        p.due = c->destroyRequested();
        p.unsure = !c->isActiveAndEnabled();
        for (std::size_t k = 0; k < p.object->componentCount(); ++k)
            p.receivers = p.receivers || PhysicsAccess::takesContacts(p.object->componentAt(k));
        refreshCopies(p);
        markDirty(i, true);
        return i;
    }

    // The lists that hold each proxy at most once get room for all of them as the proxies grow,
    // the pair lists as much (about a pair for each) and both trees room for every collider, so
    // that a level's first steps, when its colliders settle and meet, grow none of them.
    void keepRoom() {
        const std::size_t n = proxies.capacity();
        for (std::vector<int>* list : {&freeSlots, &dirty, &query, &moving, &found}) list->reserve(n);
        for (std::vector<Pair>* list : {&pairs, &next, &fresh}) list->reserve(n);
        stillTree.Reserve(n, true);
        movingTree.Reserve(n, false);
    }

    // Drops the proxy and, without a word, every pair naming it.
    void remove(int i) {
        Proxy& p = proxies[i];
        if (p.pairs > 0) {
            std::erase_if(pairs, [&](const Pair& e) {
                if (e.a != i && e.b != i) return false;
                --proxies[e.a].pairs;
                --proxies[e.b].pairs;
                return true;
            });
        }
        if (p.leaf >= 0) treeOf(p).Remove(p.leaf);
        leaveMoving(p);
        p = Proxy{};
        freeSlots.push_back(i);
    }

    static void refreshCopies(Proxy& p) {
        p.trigger = p.collider->isTrigger;
        p.layer = static_cast<std::uint8_t>(SafeLayer(p.object->layer));
    }

    // Shape, box and copied flags afresh; a box that left its fattened box is put back in the
    // moving tree and looked up for new pairs.
    void refit(int i, std::uint64_t step) {
        Proxy& p = proxies[i];
        p.dirty = false;
        if (!p.collider) return;
        refreshCopies(p);
        if (p.rebind) {
            p.rebind = false;
            bind(p);
            markQuery(i);
        }
        const Vector3 before = (p.box.min + p.box.max) * 0.5f;
        p.collider->computeShape(p.shape);
        p.box = BoxOf(p.shape);
        p.changedAt = static_cast<std::uint32_t>(step);
        if (p.leaf < 0) {
            // A new collider without a body is most likely a still piece of the level.
            p.still = !p.hasBody;
            p.leaf = treeOf(p).Insert(Fatten(p.box, {}), i);
            stillInserts += p.still;
            if (!p.still) joinMoving(i);
            p.movedAt = static_cast<std::uint32_t>(step);
            markQuery(i);
            return;
        }
        if (fatOf(p).Contains(p.box)) return;
        const Aabb fat = Fatten(p.box, (p.box.min + p.box.max) * 0.5f - before);
        if (p.still) {
            stillTree.Remove(p.leaf);
            p.still = false;
            p.leaf = movingTree.Insert(fat, i);
            joinMoving(i);
        } else {
            movingTree.Move(p.leaf, fat);
        }
        p.movedAt = static_cast<std::uint32_t>(step);
        markQuery(i);
    }

    void refitDirty(std::uint64_t step) {
        for (std::size_t k = 0; k < dirty.size(); ++k) refit(dirty[k], step);
        dirty.clear();
        compactStill();
    }

    void compactStill() {
        if (stillInserts < kCompactAfter || stillInserts * 4 < stillTree.leafCount()) return;
        stillInserts = 0;
        stillTree.Compact([&](int i, int leaf) { proxies[i].leaf = leaf; });
    }

    // Boxes that have not moved for a while join the still tree.
    void settle(std::uint64_t step) {
        for (std::size_t k = 0; k < moving.size();) {
            Proxy& p = proxies[moving[k]];
            if (static_cast<std::uint32_t>(step) - p.movedAt < kQuietSteps) {
                ++k;
                continue;
            }
            const Aabb fat = movingTree.box(p.leaf);
            const int i = moving[k];
            movingTree.Remove(p.leaf);
            p.leaf = stillTree.Insert(fat, i);
            p.still = true;
            ++stillInserts;
            leaveMoving(p);  // moves the last one into slot k
        }
        compactStill();
    }

    // Whether two colliders could ever touch as they are bound now: not on one object, not on
    // one body, and a body on at least one side.
    bool mayPair(Proxy& a, Proxy& b) {
        if (a.object == b.object) return false;
        Rigidbody* ba = bodyOf(a);
        Rigidbody* bb = bodyOf(b);
        return (ba || bb) && ba != bb;
    }

    // New pairs of close boxes for every proxy whose fattened box moved, merged into the kept
    // pairs in key order.
    void findNewPairs() {
        fresh.clear();
        for (std::size_t k = 0; k < query.size(); ++k) {
            const int i = query[k];
            Proxy& p = proxies[i];
            if (!p.query) continue;
            p.query = false;
            if (!p.collider || p.leaf < 0) continue;
            const Aabb fat = fatOf(p);
            // The candidates' proxies are asked for while the walk goes on and looked at after it,
            // so that the cold ones of a big level arrive together instead of one after another.
            found.clear();
            auto visit = [&](int j) {
                if (j == i) return;
                const char* at = reinterpret_cast<const char*>(&proxies[static_cast<std::size_t>(j)]);
                __builtin_prefetch(at);
                __builtin_prefetch(at + 64);
                found.push_back(j);
            };
            stillTree.Query(fat, visit);
            movingTree.Query(fat, visit);
            for (const int j : found) {
                Proxy& q = proxies[static_cast<std::size_t>(j)];
                // A candidate still waiting for its own search finds this one there (the boxes
                // overlap both ways), so the pair is taken once: movers in step are many at once.
                if (q.query || !mayPair(p, q)) continue;
                const bool lower = p.serial < q.serial;
                fresh.push_back({PairKey(lower ? p.serial : q.serial, lower ? q.serial : p.serial), lower ? i : j,
                                 lower ? j : i});
            }
        }
        query.clear();
        if (fresh.empty()) return;
        std::sort(fresh.begin(), fresh.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        next.clear();
        std::size_t p = 0, q = 0;
        while (p < pairs.size() || q < fresh.size()) {
            if (q == fresh.size() || (p < pairs.size() && pairs[p].key < fresh[q].key)) {
                next.push_back(pairs[p++]);
                continue;
            }
            const std::uint64_t key = fresh[q].key;
            if (p < pairs.size() && pairs[p].key == key) {
                next.push_back(pairs[p++]);
            } else {
                next.push_back(fresh[q]);
                ++proxies[fresh[q].a].pairs;
                ++proxies[fresh[q].b].pairs;
            }
            while (q < fresh.size() && fresh[q].key == key) ++q;
        }
        pairs.swap(next);
    }
};

struct PhysicsWorld::Spaces {
    Space<Collider, Shape3> s3;
    Space<Collider2D, Shape2> s2;
    std::uint64_t step = 1;  // the step that the next refit prepares
};

namespace {

// Every pair's contact this step, in key order, against what it was: enter, stay, exit or a
// collision, as in the engine the game was written for.
template <class Space, class Contacts, class Mask>
void FindContacts(Space& space, std::uint64_t step, Contacts& contacts, bool is2D, const Mask& layersCollide) {
    using Kind = PhysicsWorld::ContactKind;
    // Nothing to search, test or settle (the 2D space of a 3D level, all of a menu's steps).
    if (space.query.empty() && space.pairs.empty() && space.moving.empty()) return;
    space.findNewPairs();
    auto& pairs = space.pairs;
    const auto stamp = static_cast<std::uint32_t>(step);
    std::size_t keep = 0;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        auto e = pairs[k];
        auto& A = space.proxies[e.a];
        auto& B = space.proxies[e.b];
        auto contact = [&](Kind kind, Vector3 point = {}) {
            contacts.push_back({kind, e.a, e.b, A.serial, B.serial, A.epoch, B.epoch, is2D, point});
        };
        bool kept = true, now = false, trigger = false;
        if (A.due || B.due) {
            kept = false;  // about to go: forgotten without an exit
            e.contact = false;
        } else if (!space.fatOf(A).Overlaps(space.fatOf(B)) || !space.mayPair(A, B)) {
            kept = false;
        } else if (!Space::live(A) || !Space::live(B)) {
            // Its object went off without telling it: out of touch without an exit, and the pair
            // kept for when the object is on again.
            e.contact = false;
        } else {
            trigger = A.trigger || B.trigger;
            Rigidbody* ba = space.bodyOf(A);
            Rigidbody* bb = space.bodyOf(B);
            const bool dynamic = (ba && !ba->isKinematic) || (bb && !bb->isKinematic);
            // 2D solids report nothing; two solids need a body that is not kinematic.
            const bool eligible = (trigger || (!is2D && dynamic)) && layersCollide(A.layer, B.layer);
            if (eligible) {
                if (e.testedAt + 1 != step || A.changedAt == stamp || B.changedAt == stamp)
                    e.touching = A.box.Overlaps(B.box) && Overlap(A.shape, B.shape);
                e.testedAt = step;
                now = e.touching;
            }
        }
        if (!now) {
            if (e.contact && e.trigger) contact(Kind::Exit);
        } else if (e.contact && e.trigger == trigger) {
            if (trigger) contact(Kind::Stay);
        } else {
            if (e.contact && e.trigger) contact(Kind::Exit);
            if (trigger) {
                contact(Kind::Enter);
            } else {
                Vector3 point;
                if constexpr (std::is_same_v<decltype(A.shape), Shape3>)
                    point = (ClosestOnShape(A.shape, CenterOf(B.shape)) + ClosestOnShape(B.shape, CenterOf(A.shape))) * 0.5f;
                contact(Kind::Collision, point);
            }
        }
        e.contact = now;
        e.trigger = trigger;
        if (kept) {
            pairs[keep++] = e;
        } else {
            --A.pairs;
            --B.pairs;
        }
    }
    pairs.resize(keep);
    space.settle(step);
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : spaces_(std::make_shared<Spaces>()) {
    std::fill(std::begin(collideMask_), std::end(collideMask_), ~0u);
    bodies_.reserve(256);  // a level's bodies, so that those spawned as it plays need no room
    world.AddHook(Phase::Physics, [this] { Step(Time::fixedDeltaTime); });
}

void PhysicsWorld::SetIgnoreLayerCollision(int a, int b, bool ignore) {
    a = SafeLayer(a);
    b = SafeLayer(b);
    if (ignore) {
        collideMask_[a] &= ~(1u << b);
        collideMask_[b] &= ~(1u << a);
    } else {
        collideMask_[a] |= 1u << b;
        collideMask_[b] |= 1u << a;
    }
}
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !LayersCollide(a, b); }
bool PhysicsWorld::LayersCollide(int a, int b) const { return (collideMask_[SafeLayer(a)] >> SafeLayer(b)) & 1u; }

std::size_t PhysicsWorld::contactPairCount() const {
    std::size_t n = 0;
    for (const auto& e : spaces_->s3.pairs) n += e.contact;
    for (const auto& e : spaces_->s2.pairs) n += e.contact;
    return n;
}
std::size_t PhysicsWorld::broadPhasePairCount() const { return spaces_->s3.pairs.size() + spaces_->s2.pairs.size(); }

template <class T>
void PhysicsWorld::addTo(std::vector<T*>& list, T* item) {
    if (item->slot_ >= 0) return;
    item->slot_ = static_cast<int>(list.size());
    list.push_back(item);
}

template <class T, class Item>
void PhysicsWorld::removeFrom(std::vector<T*>& list, Item* item) {
    const int slot = item->slot_;
    if (slot < 0 || slot >= static_cast<int>(list.size()) || list[slot] != item) return;
    T* last = list.back();
    list[slot] = last;
    last->slot_ = slot;
    list.pop_back();
    item->slot_ = -1;
}

namespace {

// A proxy handle on a transform's list: its index and its dimension.
int Handle(int proxy, bool flat) { return proxy * 2 + (flat ? 1 : 0); }

template <class Spaces>
int& NextOnObject(Spaces& spaces, int handle) {
    return (handle & 1) ? spaces.s2.proxies[handle >> 1].nextOnObject : spaces.s3.proxies[handle >> 1].nextOnObject;
}

// Calls `visit(space, slot)` for each of the colliders on `t`'s object, in either dimension.
template <class Spaces, class F>
void ForEachProxyOn(Spaces& spaces, Transform* t, F&& visit) {
    for (int h = PhysicsAccess::first(t); h >= 0; h = NextOnObject(spaces, h)) {
        if (h & 1)
            visit(spaces.s2, h >> 1);
        else
            visit(spaces.s3, h >> 1);
    }
}

template <class Spaces, class Space, class C>
void Join(Spaces& spaces, Space& space, C* c, bool flat, int& proxySlot) {
    if (proxySlot >= 0) return;
    const int i = space.add(c);
    proxySlot = i;
    PhysicsAccess::setInPhysics(c, true);
    Transform* t = c->transform();
    space.proxies[i].nextOnObject = PhysicsAccess::first(t);
    PhysicsAccess::first(t) = Handle(i, flat);
    for (Transform* a = t; a; a = a->parent()) ++PhysicsAccess::below(a);
    (void)spaces;
}

// Off the transform's list and counts (unless the world is going and the transform with it),
// then out of the broad phase.
template <class Spaces, class Space>
void Leave(Spaces& spaces, Space& space, ColliderCore* c, bool flat, bool worldGoing, int& proxySlot) {
    const int i = proxySlot;
    if (i < 0) return;
    proxySlot = -1;
    PhysicsAccess::setInPhysics(c, false);
    if (!worldGoing) {
        Transform* t = c->transform();
        const int h = Handle(i, flat);
        for (int* link = &PhysicsAccess::first(t); *link >= 0; link = &NextOnObject(spaces, *link))
            if (*link == h) {
                *link = NextOnObject(spaces, h);
                break;
            }
        for (Transform* a = t; a; a = a->parent()) --PhysicsAccess::below(a);
    }
    space.remove(i);
}

}  // namespace

void PhysicsWorld::Add(Collider* c) {
    addTo(colliders_, c);
    Join(*spaces_, spaces_->s3, c, false, c->proxy_);
    keepContactRoom();
}
void PhysicsWorld::Add(Collider2D* c) {
    addTo(colliders2D_, c);
    Join(*spaces_, spaces_->s2, c, true, c->proxy_);
    keepContactRoom();
}
// As much room as the pair lists keep, taken as the colliders join (mostly while a scene
// loads) rather than in the step that first finds that many contacts.
void PhysicsWorld::keepContactRoom() { contacts_.reserve(spaces_->s3.pairs.capacity() + spaces_->s2.pairs.capacity()); }
void PhysicsWorld::Remove(ColliderBase<Collider, Shape3>* c, bool worldGoing) {
    if (c->slot_ >= 0) ++c->epoch_;
    removeFrom(colliders_, c);
    Leave(*spaces_, spaces_->s3, c, false, worldGoing, c->proxy_);
}
void PhysicsWorld::Remove(ColliderBase<Collider2D, Shape2>* c, bool worldGoing) {
    if (c->slot_ >= 0) ++c->epoch_;
    removeFrom(colliders2D_, c);
    Leave(*spaces_, spaces_->s2, c, true, worldGoing, c->proxy_);
}

void PhysicsWorld::Add(Rigidbody* b) {
    addTo(bodies_, b);
    BodyArrived(b);
}
void PhysicsWorld::BodyArrived(Rigidbody* b) {
    // Colliders below may go by this body from now on.
    if (Transform* t = b->transform(); PhysicsAccess::below(t) > 0) PhysicsAccess::queue(t, true);
}
void PhysicsWorld::Remove(Rigidbody* b) { removeFrom(bodies_, b); }

void PhysicsWorld::MarkChanged(ColliderCore* c, bool rebind) {
    if (c->proxy_ < 0) return;
    if (c->flat_)
        spaces_->s2.markDirty(c->proxy_, rebind);
    else
        spaces_->s3.markDirty(c->proxy_, rebind);
}

void PhysicsWorld::LayerChanged(Transform* t) {
    ForEachProxyOn(*spaces_, t, [](auto& space, int slot) { space.markDirty(slot, false); });
}

void PhysicsWorld::ReceiverArrived(Transform* t) {
    ForEachProxyOn(*spaces_, t, [](auto& space, int slot) { space.proxies[static_cast<std::size_t>(slot)].receivers = true; });
}

void PhysicsWorld::ColliderDue(ColliderCore* c) {
    if (c->proxy_ < 0) return;
    if (c->flat_)
        spaces_->s2.proxies[c->proxy_].due = true;
    else
        spaces_->s3.proxies[c->proxy_].due = true;
}

namespace detail {
void PhysicsLayerChanged(Transform* t) {
    if (PhysicsAccess::first(t) < 0) return;
    if (auto* p = Physics3(false)) p->LayerChanged(t);
}
void PhysicsReceiverArrived(Transform* t) {
    if (auto* p = Physics3(false)) p->ReceiverArrived(t);
}
void PhysicsColliderDue(Component* c) {
    if (auto* p = Physics3(false)) p->ColliderDue(static_cast<ColliderCore*>(c));
}
}  // namespace detail

namespace {
template <class Spaces>
void MarkSubtree(Spaces& spaces, Transform* t, bool rebind) {
    // The count at each transform says how many colliders are still to be found below, so the
    // walk stops at the last of them instead of looking through every child after it.
    int left = PhysicsAccess::below(t);
    ForEachProxyOn(spaces, t, [rebind, &left](auto& space, int slot) {
        space.markDirty(slot, rebind);
        --left;
    });
    for (Transform* child : t->children()) {
        if (left <= 0) break;
        if (const int below = PhysicsAccess::below(child); below > 0) {
            MarkSubtree(spaces, child, rebind);
            left -= below;
        }
    }
}
}  // namespace

void PhysicsWorld::Sync() {
    Spaces& s = *spaces_;
    for (Transform* t : g_movedTransforms) {
        const bool rebind = PhysicsAccess::rebind(t);
        PhysicsAccess::queued(t) = PhysicsAccess::rebind(t) = false;
        if (PhysicsAccess::below(t) > 0) MarkSubtree(s, t, rebind);
    }
    g_movedTransforms.clear();
    s.s3.refitDirty(s.step);
    s.s2.refitDirty(s.step);
}

void PhysicsWorld::Step(float dt) {
    integrate(dt);
    contacts_.clear();
    Sync();
    Spaces& s = *spaces_;
    auto layers = [this](int a, int b) { return LayersCollide(a, b); };
    keepContactRoom();  // in case the pair lists grew past their room
    FindContacts(s.s3, s.step, contacts_, false, layers);
    FindContacts(s.s2, s.step, contacts_, true, layers);
    ++s.step;
    deliver();
}

void PhysicsWorld::integrate(float dt) {
    using RC = RigidbodyConstraints;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        if (!IsLive(b)) continue;
        Vector3 accel = b->pendingAcceleration_;
        b->pendingAcceleration_ = {};
        if (b->isKinematic) continue;
        if (b->useGravity) accel += Physics::gravity;
        Vector3 v = b->velocity_ + accel * dt;
        if (HasFlag(b->constraints, RC::FreezePositionX)) v.x = 0;
        if (HasFlag(b->constraints, RC::FreezePositionY)) v.y = 0;
        if (HasFlag(b->constraints, RC::FreezePositionZ)) v.z = 0;
        Vector3 w = b->angularVelocity_;
        if (HasFlag(b->constraints, RC::FreezeRotationX)) w.x = 0;
        if (HasFlag(b->constraints, RC::FreezeRotationY)) w.y = 0;
        if (HasFlag(b->constraints, RC::FreezeRotationZ)) w.z = 0;
        b->velocity_ = v;
        b->angularVelocity_ = w;
        Transform* t = b->transform();
        if (v.sqrMagnitude() > 0) t->SetPosition(t->position() + v * dt);
        float speed = w.magnitude();
        if (speed > 0) t->SetRotation(Quaternion::AngleAxis(speed * dt * Mathf::Rad2Deg, w) * t->rotation());
    }
}

// ---- queries ----

std::optional<RaycastHit> PhysicsWorld::Raycast(Ray ray, float maxDistance, int layerMask, bool hitTriggers) {
    Sync();
    auto& space = spaces_->s3;
    std::optional<RaycastHit> best;
    std::uint32_t bestSerial = 0;
    float reach = maxDistance;
    auto visit = [&](int i, float& maxT) {
        auto& p = space.proxies[i];
        Collider* c = p.collider;
        if (p.trigger && !hitTriggers) return;
        if (!(static_cast<std::uint32_t>(layerMask) & (1u << p.layer))) return;
        // Asked of the collider itself: a query may come while an object is being switched off.
        if (!IsLive(c)) return;
        auto r = RayShape(ray, p.shape);
        if (!r || r->t > maxDistance) return;
        // Equal distances go to the older collider, so the answer never depends on tree order.
        if (best && (r->t > best->distance || (r->t == best->distance && p.serial > bestSerial))) return;
        best = RaycastHit{ray.GetPoint(r->t), r->normal, r->t, c};
        bestSerial = p.serial;
        maxT = r->t;
    };
    space.stillTree.RayCast(ray.origin, ray.direction, reach, visit);
    reach = best ? best->distance : maxDistance;
    space.movingTree.RayCast(ray.origin, ray.direction, reach, visit);
    return best;
}

Collider2D* PhysicsWorld::OverlapPoint(Vector2 point, int layerMask) {
    Sync();
    auto& space = spaces_->s2;
    Collider2D* best = nullptr;
    std::uint32_t bestSerial = 0;
    const Aabb at{{point.x, point.y, 0}, {point.x, point.y, 0}};
    auto visit = [&](int i) {
        auto& p = space.proxies[i];
        if (!(static_cast<std::uint32_t>(layerMask) & (1u << p.layer))) return;
        if (!IsLive(p.collider)) return;
        if (best && p.serial > bestSerial) return;
        if (!Contains(p.shape, point)) return;
        best = p.collider;
        bestSerial = p.serial;
    };
    space.stillTree.Query(at, visit);
    space.movingTree.Query(at, visit);
    return best;
}

std::optional<RaycastHit> Physics::Raycast(Ray ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* p = Physics3(false);
    if (!p) return std::nullopt;
    ray.direction = ray.direction.normalized();
    if (ray.direction.sqrMagnitude() == 0) return std::nullopt;
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return p->Raycast(ray, maxDistance, layerMask, hitTriggers);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Debug::LogError("Layer numbers must be between 0 and 31");
        return;
    }
    if (auto* p = Physics3(true)) p->SetIgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* p = Physics3(false);
    return p && p->GetIgnoreLayerCollision(layer1, layer2);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    PhysicsWorld* p = Physics3(false);
    return p ? p->OverlapPoint(point, layerMask) : nullptr;
}

namespace {

// Calls `call(component, other)` on every awoken component of `self`'s object while both
// colliders stay live; returns false once one of them is gone. Both are asked through their
// proxies, whose copies are kept up to date, so an object that takes no contacts costs no look
// at it. Nothing is freed before the destroy flush, so the colliders stay readable for the whole
// delivery; a handler may add colliders, so slots are looked up afresh each time.
template <class Space, class F>
bool SendToObject(const Space& space, int self, std::uint32_t selfSerial, std::uint32_t selfEpoch, int other,
                  std::uint32_t otherSerial, std::uint32_t otherEpoch, F&& call) {
    auto live = [&] { return space.present(self, selfSerial, selfEpoch) && space.present(other, otherSerial, otherEpoch); };
    if (!live()) return false;
    if (!space.proxies[static_cast<std::size_t>(self)].receivers) return true;
    auto* selfCollider = space.proxies[static_cast<std::size_t>(self)].collider;
    auto* otherCollider = space.proxies[static_cast<std::size_t>(other)].collider;
    GameObject* go = selfCollider->gameObject();
    const std::size_t n = go->componentCount();
    for (std::size_t i = 0; i < n; ++i) {
        if (!live()) return false;
        Component* target = go->componentAt(i);
        if (!target->awoken() || target->destroyRequested()) continue;
        try {
            call(target, otherCollider);
        } catch (...) {
            detail::ReportCallbackError("trigger callback", std::current_exception());
        }
    }
    return live();
}

template <class C, class Space>
void DeliverPair(const Space& space, const PhysicsWorld::Contact& c) {
    using Kind = PhysicsWorld::ContactKind;
    auto call = [&](Component* target, C* o) {
        if constexpr (std::is_same_v<C, Collider>) {
            switch (c.kind) {
                case Kind::Enter: target->OnTriggerEnter(o); break;
                case Kind::Stay: target->OnTriggerStay(o); break;
                case Kind::Exit: target->OnTriggerExit(o); break;
                case Kind::Collision: target->OnCollisionEnter(Collision{o, o->gameObject(), c.point}); break;
            }
        } else {
            switch (c.kind) {
                case Kind::Enter: target->OnTriggerEnter2D(o); break;
                case Kind::Stay: target->OnTriggerStay2D(o); break;
                case Kind::Exit: target->OnTriggerExit2D(o); break;
                case Kind::Collision: break;  // 2D solids report no collisions
            }
        }
    };
    if (SendToObject(space, c.slotA, c.serialA, c.epochA, c.slotB, c.serialB, c.epochB, call))
        SendToObject(space, c.slotB, c.serialB, c.epochB, c.slotA, c.serialA, c.epochA, call);
}

}  // namespace

void PhysicsWorld::deliver() {
    // Handlers never run a physics step, so the list stays as it is while it is walked.
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        const Contact c = contacts_[i];
        if (c.is2D)
            DeliverPair<Collider2D>(spaces_->s2, c);
        else
            DeliverPair<Collider>(spaces_->s3, c);
    }
}

}  // namespace platform
