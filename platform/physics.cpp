// Physics step: body integration, sort-and-sweep pair search, exact overlap tests, contact
// bookkeeping and delivery, and ray casts.
#include "platform/physics.hpp"

#include <algorithm>
#include <cmath>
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

struct Aabb {
    Vector3 min, max;
};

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

bool AabbOverlap(const Aabb& a, const Aabb& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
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

Vector3 ClosestOnShape(const Shape2& s, Vector2 p) {
    if (s.kind == Shape2::Box) return ClosestOnBox2(s, p);
    Vector2 d = p - s.center;
    float m = d.magnitude();
    return m <= s.radius ? p : s.center + d * (s.radius / m);
}

Vector3 CenterOf(const Shape3& s) { return s.kind == Shape3::Capsule ? (s.a + s.b) * 0.5f : s.center; }

PhysicsWorld* Physics3(bool create) {
    World* w = World::Current();
    if (!w) return nullptr;
    return create ? &w->GetSystem<PhysicsWorld>() : w->FindSystem<PhysicsWorld>();
}

int SafeLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

bool IsLive(const Component* c) { return c && !c->destroyRequested() && c->isActiveAndEnabled(); }

template <class C>
C* ResolveAs(ObjectId id) {
    return static_cast<C*>(ObjectRegistry::Resolve(id));
}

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

void Rigidbody::OnEnable() { World::Current()->GetSystem<PhysicsWorld>().Add(this); }
void Rigidbody::OnDisable() {
    if (auto* p = Physics3(false)) p->Remove(this);
}
Rigidbody::~Rigidbody() {
    if (slot_ >= 0)
        if (auto* p = Physics3(false)) p->Remove(this);
}

template <class Self, class Shape>
ColliderBase<Self, Shape>::ColliderBase() : serial_(++g_nextSerial) {}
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
    if (slot_ >= 0)
        if (auto* p = Physics3(false)) p->Remove(this);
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
    Quaternion q = t->rotation();
    out.kind = Shape3::Box;
    out.center = t->TransformPoint(center);
    out.axis[0] = q * Vector3::right();
    out.axis[1] = q * Vector3::up();
    out.axis[2] = q * Vector3::forward();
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
    const int axis = direction < 0 || direction > 2 ? 1 : direction;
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

// ---- queries ----

std::optional<RaycastHit> Physics::Raycast(Ray ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* p = Physics3(false);
    if (!p) return std::nullopt;
    ray.direction = ray.direction.normalized();
    if (ray.direction.sqrMagnitude() == 0) return std::nullopt;
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    std::optional<RaycastHit> best;
    std::uint32_t bestSerial = 0;
    Shape3 s;
    for (Collider* c : p->colliders()) {
        if (!IsLive(c)) continue;
        if (c->isTrigger && !hitTriggers) continue;
        if (!(static_cast<std::uint32_t>(layerMask) & (1u << SafeLayer(c->gameObject()->layer)))) continue;
        c->computeShape(s);
        auto r = RayShape(ray, s);
        if (!r || r->t > maxDistance) continue;
        // Equal distances go to the older collider, so the answer never depends on list order.
        if (best && (r->t > best->distance || (r->t == best->distance && c->serial() > bestSerial))) continue;
        best = RaycastHit{ray.GetPoint(r->t), r->normal, r->t, c};
        bestSerial = c->serial();
    }
    return best;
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
    if (!p) return nullptr;
    Collider2D* best = nullptr;
    for (Collider2D* c : p->colliders2D()) {
        if (!IsLive(c)) continue;
        if (!(static_cast<std::uint32_t>(layerMask) & (1u << SafeLayer(c->gameObject()->layer)))) continue;
        if (best && c->serial() > best->serial()) continue;
        if (c->OverlapPoint(point)) best = c;
    }
    return best;
}

// ---- the system ----

struct SweepState {
    std::vector<std::pair<float, int>> order;  // box start on the sweep axis, proxy index
    int axis = -1;
    bool dirty = true;  // the collider list changed: sort afresh
    std::vector<Aabb> boxes;  // live boxes in sweep order
    std::vector<int> index;   // their proxies
};

struct PhysicsWorld::Scratch {
    template <class Shape, class C>
    struct Proxy {
        C* collider;
        Shape shape;
        Aabb box;
        Rigidbody* body;
        bool dynamic;
        bool trigger;
        int layer;
        std::uint32_t serial;
        GameObject* object;
        bool live;
    };
    struct Candidate {
        Pair pair;
        int ia, ib;
    };
    std::vector<Proxy<Shape3, Collider>> proxies3;
    std::vector<Proxy<Shape2, Collider2D>> proxies2;
    SweepState sweep3, sweep2;
    std::vector<int> active;
    std::vector<Candidate> candidates;
    std::vector<Pair> next;
};

PhysicsWorld::PhysicsWorld(World& world) : scratch_(std::make_shared<Scratch>()) {
    std::fill(std::begin(collideMask_), std::end(collideMask_), ~0u);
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

template <class C>
void PhysicsWorld::forget(std::vector<Pair>& pairs, C* c) {
    const std::uint32_t s = c->serial();
    std::erase_if(pairs, [s](const Pair& p) {
        return static_cast<std::uint32_t>(p.key >> 32) == s || static_cast<std::uint32_t>(p.key) == s;
    });
}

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

void PhysicsWorld::Add(Collider* c) {
    if (c->slot_ < 0) scratch_->sweep3.dirty = true;
    addTo(colliders_, c);
}
void PhysicsWorld::Remove(ColliderBase<Collider, Shape3>* c) {
    if (c->slot_ >= 0) {
        ++c->epoch_;
        scratch_->sweep3.dirty = true;
    }
    removeFrom(colliders_, c);
    forget(pairs3_, c);
}
void PhysicsWorld::Add(Collider2D* c) {
    if (c->slot_ < 0) scratch_->sweep2.dirty = true;
    addTo(colliders2D_, c);
}
void PhysicsWorld::Remove(ColliderBase<Collider2D, Shape2>* c) {
    if (c->slot_ >= 0) {
        ++c->epoch_;
        scratch_->sweep2.dirty = true;
    }
    removeFrom(colliders2D_, c);
    forget(pairs2_, c);
}
void PhysicsWorld::Add(Rigidbody* b) { addTo(bodies_, b); }
void PhysicsWorld::Remove(Rigidbody* b) { removeFrom(bodies_, b); }

void PhysicsWorld::Step(float dt) {
    integrate(dt);
    contacts_.clear();
    findContacts3();
    findContacts2();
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

namespace {

// Sorts along the axis where the boxes spread widest and sweeps, calling `visit(i, j)` for each
// pair of live proxies whose boxes overlap. The order of the last step is kept and repaired by
// insertion, which is close to linear while things move a little from step to step.
template <class P, class F>
void SweepAndPrune(const std::vector<P>& proxies, SweepState& state, std::vector<int>& active, F&& visit) {
    const std::size_t n = proxies.size();
    Vector3 mean, sq;
    std::size_t live = 0;
    for (const P& p : proxies) {
        if (!p.live) continue;
        Vector3 c = (p.box.min + p.box.max) * 0.5f;
        mean += c;
        sq += Vector3::Scale(c, c);
        ++live;
    }
    if (live < 2) return;
    mean = mean / static_cast<float>(live);
    Vector3 var = sq / static_cast<float>(live) - Vector3::Scale(mean, mean);
    const int axis = var.x >= var.y ? (var.x >= var.z ? 0 : 2) : (var.y >= var.z ? 1 : 2);
    auto& order = state.order;
    const bool reuse = !state.dirty && state.axis == axis && order.size() == n;
    if (reuse) {
        for (auto& e : order) e.first = proxies[e.second].box.min[axis];
        std::size_t moves = 0;
        const std::size_t budget = 8 * n + 64;
        for (std::size_t i = 1; i < n && moves <= budget; ++i) {
            auto e = order[i];
            std::size_t j = i;
            for (; j > 0 && e < order[j - 1]; --j, ++moves) order[j] = order[j - 1];
            order[j] = e;
        }
        if (moves > budget) std::sort(order.begin(), order.end());  // a big jump: start afresh
    } else {
        order.resize(n);
        for (std::size_t i = 0; i < n; ++i) order[i] = {proxies[i].box.min[axis], static_cast<int>(i)};
        std::sort(order.begin(), order.end());
    }
    state.axis = axis;
    state.dirty = false;
    // The sweep reads boxes laid out in sweep order, which keeps it within the cache.
    auto& boxes = state.boxes;
    auto& index = state.index;
    boxes.clear();
    index.clear();
    for (auto [start, i] : order)
        if (proxies[i].live) {
            boxes.push_back(proxies[i].box);
            index.push_back(i);
        }
    active.clear();
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const Aabb& bk = boxes[k];
        const float start = bk.min[axis];
        std::size_t keep = 0;
        for (int j : active)
            if (boxes[j].max[axis] >= start) active[keep++] = j;
        active.resize(keep);
        for (int j : active)
            if (AabbOverlap(bk, boxes[j])) visit(index[j], index[k]);
        active.push_back(static_cast<int>(k));
    }
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

}  // namespace

template <class Shape, class C, class Proxies, class Cands, class Pairs, class Contacts, class Mask>
static void FindContacts(const std::vector<C*>& colliders, Proxies& proxies, Cands& cands, Pairs& next,
                         SweepState& order, std::vector<int>& active, Pairs& pairs, Contacts& contacts,
                         bool is2D, const Mask& layersCollide) {
    using Kind = PhysicsWorld::ContactKind;
    // One proxy per listed collider, so that the kept sweep order stays valid between steps.
    proxies.resize(colliders.size());
    for (std::size_t k = 0; k < colliders.size(); ++k) {
        C* c = colliders[k];
        auto& p = proxies[k];
        p.live = IsLive(c);
        if (!p.live) continue;
        p.collider = c;
        c->computeShape(p.shape);
        p.box = BoxOf(p.shape);
        p.body = c->attachedRigidbody();
        p.dynamic = p.body && !p.body->isKinematic;
        p.trigger = c->isTrigger;
        p.layer = c->gameObject()->layer;
        p.serial = c->serial();
        p.object = c->gameObject();
    }
    cands.clear();
    SweepAndPrune(proxies, order, active, [&](int i, int j) {
        const auto& a = proxies[i];
        const auto& b = proxies[j];
        if (a.object == b.object || (a.body && a.body == b.body)) return;
        const bool trigger = a.trigger || b.trigger;
        if (is2D && !trigger) return;  // 2D solids report nothing
        if (trigger ? !(a.body || b.body) : !(a.dynamic || b.dynamic)) return;
        if (!layersCollide(a.layer, b.layer)) return;
        if (!Overlap(a.shape, b.shape)) return;
        if (a.serial > b.serial) std::swap(i, j);
        const auto& lo = proxies[i];
        const auto& hi = proxies[j];
        cands.push_back({{PairKey(lo.serial, hi.serial), lo.collider->id(), hi.collider->id(), trigger}, i, j});
    });
    std::sort(cands.begin(), cands.end(), [](const auto& x, const auto& y) { return x.pair.key < y.pair.key; });

    auto contactPoint = [&](int ia, int ib) {
        const auto& a = proxies[ia];
        const auto& b = proxies[ib];
        Vector3 ca, cb;
        if constexpr (std::is_same_v<Shape, Shape3>) {
            ca = CenterOf(a.shape);
            cb = CenterOf(b.shape);
            return (ClosestOnShape(a.shape, cb) + ClosestOnShape(b.shape, ca)) * 0.5f;
        } else {
            return (ClosestOnShape(a.shape, b.shape.center) + ClosestOnShape(b.shape, a.shape.center)) * 0.5f;
        }
    };
    auto stillThere = [](ObjectId id) { return IsLive(ResolveAs<C>(id)); };

    next.clear();
    const std::size_t first = contacts.size();
    std::size_t p = 0, q = 0;
    while (p < pairs.size() || q < cands.size()) {
        if (q == cands.size() || (p < pairs.size() && pairs[p].key < cands[q].pair.key)) {
            // Apart now. Only a pair whose colliders are both still live separated for real;
            // the others were switched off or destroyed and are forgotten without a word.
            const auto& old = pairs[p++];
            if (old.trigger && stillThere(old.a) && stillThere(old.b))
                contacts.push_back({Kind::Exit, old.a, old.b, 0, 0, is2D, {}});
            continue;
        }
        const auto& c = cands[q++];
        const bool existed = p < pairs.size() && pairs[p].key == c.pair.key;
        const bool wasTrigger = existed && pairs[p].trigger;
        if (existed) ++p;
        if (existed && wasTrigger == c.pair.trigger) {
            if (c.pair.trigger) contacts.push_back({Kind::Stay, c.pair.a, c.pair.b, 0, 0, is2D, {}});
        } else {
            if (existed && wasTrigger) contacts.push_back({Kind::Exit, c.pair.a, c.pair.b, 0, 0, is2D, {}});
            if (c.pair.trigger)
                contacts.push_back({Kind::Enter, c.pair.a, c.pair.b, 0, 0, is2D, {}});
            else
                contacts.push_back({Kind::Collision, c.pair.a, c.pair.b, 0, 0, is2D, contactPoint(c.ia, c.ib)});
        }
        next.push_back(c.pair);
    }
    pairs.swap(next);
    for (std::size_t i = first; i < contacts.size(); ++i) {
        auto& k = contacts[i];
        k.epochA = ResolveAs<C>(k.a)->physicsEpoch();
        k.epochB = ResolveAs<C>(k.b)->physicsEpoch();
    }
}

void PhysicsWorld::findContacts3() {
    Scratch& s = *scratch_;
    FindContacts<Shape3>(colliders_, s.proxies3, s.candidates, s.next, s.sweep3, s.active, pairs3_, contacts_, false,
                         [this](int a, int b) { return LayersCollide(a, b); });
}

void PhysicsWorld::findContacts2() {
    Scratch& s = *scratch_;
    FindContacts<Shape2>(colliders2D_, s.proxies2, s.candidates, s.next, s.sweep2, s.active, pairs2_, contacts_, true,
                         [this](int a, int b) { return LayersCollide(a, b); });
}

namespace {

// Calls `call(component)` on every awoken component of `self`'s object while both colliders
// stay live; returns false once one of them is gone. Nothing is freed before the destroy flush,
// so the colliders resolved here stay readable for the whole delivery.
template <class C, class F>
bool SendToObject(ObjectId selfId, std::uint32_t selfEpoch, ObjectId otherId, std::uint32_t otherEpoch, F&& call) {
    C* self = ResolveAs<C>(selfId);
    C* other = ResolveAs<C>(otherId);
    if (!self || !other) return false;
    auto live = [&] {
        return IsLive(self) && self->physicsEpoch() == selfEpoch && IsLive(other) && other->physicsEpoch() == otherEpoch;
    };
    GameObject* go = self->gameObject();
    const std::size_t n = go->componentCount();
    for (std::size_t i = 0; i < n; ++i) {
        if (!live()) return false;
        Component* target = go->componentAt(i);
        if (!target->awoken() || target->destroyRequested()) continue;
        try {
            call(target, other);
        } catch (...) {
            detail::ReportCallbackError("trigger callback", std::current_exception());
        }
    }
    return live();
}

template <class C>
void DeliverPair(const PhysicsWorld::Contact& c) {
    using Kind = PhysicsWorld::ContactKind;
    auto send = [&](ObjectId self, std::uint32_t selfEpoch, ObjectId other, std::uint32_t otherEpoch) {
        return SendToObject<C>(self, selfEpoch, other, otherEpoch, [&](Component* target, C* o) {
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
        });
    };
    if (send(c.a, c.epochA, c.b, c.epochB)) send(c.b, c.epochB, c.a, c.epochA);
}

}  // namespace

void PhysicsWorld::deliver() {
    // Handlers never run a physics step, so the list stays as it is while it is walked.
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        const Contact c = contacts_[i];
        if (c.is2D)
            DeliverPair<Collider2D>(c);
        else
            DeliverPair<Collider>(c);
    }
}

}  // namespace platform
