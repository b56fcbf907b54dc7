// Bodies, colliders, trigger and collision contacts, and ray casts.
//
// Guarantees:
// - Once per fixed step, after `FixedUpdate`, the physics system moves the dynamic bodies
//   (gravity, forces, velocity; frozen axes stay put), then finds the overlapping collider pairs
//   and delivers their contacts. Objects moved by code, tweens or followers touch like any
//   other: a transform that changes (or a parent of it) tells the physics world, which refits
//   just those colliders; a shape setting does the same when set.
// - A pair reports contacts only when at least one side has a body (on its object or a parent),
//   as in the engine the game was written for: two static pieces of level never touch. A pair
//   with a trigger gets enter, stay (once per step) and exit; two solid colliders get one
//   `OnCollisionEnter` when they first touch, if at least one side has a non-kinematic body.
//   Solid pairs are not pushed apart.
// - Contacts of a step are collected first and delivered after the overlap pass, ordered by the
//   creation order of the pair's colliders, to every awoken component on each collider's own
//   object (disabled components included, as the engine does). Before every single call both
//   colliders are checked again, so a handler may destroy or deactivate anything.
// - A collider that is disabled, deactivated or destroyed leaves its pairs at once and without
//   an exit; enabled again, whatever is still inside enters again.
// - The broad phase keeps each dimension's colliders in two bounding-volume trees of slightly
//   fattened boxes, one for those that stay put and one for those that moved lately. A step
//   searches the trees only for colliders whose box left its fattened box, and tests the kept
//   pairs of close boxes, so its cost grows with what moves and what is close, not with the
//   number of colliders. The still tree is laid out afresh after a batch of inserts, so that a
//   search in a big level touches few cache lines. Ray casts walk the same trees.
// - 3D colliders pair with 3D colliders, 2D (xy plane) with 2D. Both use one layer matrix,
//   which belongs to the world (a new host starts with every layer touching every other).
// - Ray casts test the exact shapes (turned boxes included) of enabled colliders on active
//   objects, hit triggers unless told not to, and miss a collider the ray starts inside.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/aabb_tree.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/statics.hpp"

namespace platform {

class World;
class Rigidbody;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & static_cast<int>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// A body the physics step moves. Kinematic bodies are moved only by their transform.
class Rigidbody final : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Vector3 velocity() const { return velocity_; }
    void set_velocity(Vector3 v) { velocity_ = v; }
    // Radians per second about world axes.
    Vector3 angularVelocity() const { return angularVelocity_; }
    void set_angularVelocity(Vector3 w) { angularVelocity_ = w; }
    // Force and Acceleration act over the next step; Impulse and VelocityChange change the
    // velocity at once. Ignored on a kinematic body.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;
    Vector3 velocity_;
    Vector3 angularVelocity_;
    Vector3 pendingAcceleration_;
    int slot_ = -1;
};

namespace detail {
struct Shape3;
struct Shape2;
}  // namespace detail

struct RaycastHit;
class ColliderCore;

namespace detail {
template <class T>
struct SettingValue {
    T value;
};
// Read-only views of a vector setting's parts, so that `box->size.x` reads as before while
// writes go through the whole value.
template <class T>
struct SettingParts {
    explicit SettingParts(const T&) {}
};
template <>
struct SettingParts<Vector2> {
    explicit SettingParts(const Vector2& v) : x(v.x), y(v.y) {}
    const float& x;
    const float& y;
};
template <>
struct SettingParts<Vector3> {
    explicit SettingParts(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    const float& x;
    const float& y;
    const float& z;
};
}  // namespace detail

// A collider's shape setting (centre, size, radius ...) or its trigger flag. It reads as its
// value; setting it has the physics world refit the collider (and take a fresh copy of the
// flag) before its next step or query, so that a collider that neither moves nor changes costs
// the step nothing.
template <class T>
class ShapeSetting : private detail::SettingValue<T>, public detail::SettingParts<T> {
public:
    ShapeSetting(ColliderCore* owner, T value)
        : detail::SettingValue<T>{value}, detail::SettingParts<T>(this->value), owner_(owner) {}
    ShapeSetting(const ShapeSetting&) = delete;
    ShapeSetting& operator=(const ShapeSetting& other) { return *this = other.get(); }
    ShapeSetting& operator=(const T& value);
    operator const T&() const { return this->value; }
    const T& get() const { return this->value; }

private:
    ColliderCore* owner_;
};

// What every collider shares: the trigger flag, its serial (creation order) and its place in the
// physics world while active and enabled (the component's `enabled` flag switches it on and off).
class ColliderCore : public Component {
public:
    ShapeSetting<bool> isTrigger{this, false};
    // The body on this object or the nearest parent, if any.
    Rigidbody* attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }
    std::uint32_t serial() const { return serial_; }
    // Moves on each time the collider leaves the physics world (disabled, deactivated, destroyed).
    std::uint32_t physicsEpoch() const { return epoch_; }
    // Tells the physics world that the shape changed in a way it cannot see (the shape settings
    // and transforms tell it themselves).
    void ShapeChanged();

protected:
    explicit ColliderCore(bool flat);

private:
    friend class PhysicsWorld;
    template <class, class> friend class ColliderBase;
    std::uint32_t serial_;
    std::uint32_t epoch_ = 0;
    int slot_ = -1;   // in the world's collider list
    int proxy_ = -1;  // in the broad phase
    bool flat_;
};

template <class T>
ShapeSetting<T>& ShapeSetting<T>::operator=(const T& value) {
    this->value = value;
    owner_->ShapeChanged();
    return *this;
}

// The 3D and 2D colliders' common base: `Self` is the dimension's collider base and `Shape` the
// shape record its kinds fill in.
template <class Self, class Shape>
class ColliderBase : public ColliderCore {
public:
    // World-space axis-aligned box around the collider (z extent 0 in 2D).
    Bounds bounds() const;

    void OnEnable() final;
    void OnDisable() final;
    ~ColliderBase() override;

    virtual void computeShape(Shape& out) const = 0;

protected:
    ColliderBase();
};

// Base of the 3D colliders.
class Collider : public ColliderBase<Collider, detail::Shape3> {
public:
    // This collider alone against a ray; a ray starting inside it misses.
    std::optional<RaycastHit> Raycast(Ray ray, float maxDistance) const;
    // The point of the collider nearest to `point` (the point itself when inside).
    Vector3 ClosestPoint(Vector3 point) const;
};

class BoxCollider final : public Collider {
public:
    ShapeSetting<Vector3> center{this, {}};
    ShapeSetting<Vector3> size{this, {1, 1, 1}};
    void computeShape(detail::Shape3& out) const override;
};

class SphereCollider final : public Collider {
public:
    ShapeSetting<Vector3> center{this, {}};
    ShapeSetting<float> radius{this, 0.5f};
    void computeShape(detail::Shape3& out) const override;
};

class CapsuleCollider final : public Collider {
public:
    ShapeSetting<Vector3> center{this, {}};
    ShapeSetting<float> radius{this, 0.5f};
    ShapeSetting<float> height{this, 2};  // end to end, caps included
    ShapeSetting<int> direction{this, 1};  // 0 x, 1 y, 2 z (local axis)
    void computeShape(detail::Shape3& out) const override;
};

// Base of the 2D colliders, which live in the xy plane (rotation about z only). They take
// their body, for the contact rule above, from the same `Rigidbody` component as 3D colliders.
class Collider2D : public ColliderBase<Collider2D, detail::Shape2> {
public:
    bool OverlapPoint(Vector2 point) const;
};

class BoxCollider2D final : public Collider2D {
public:
    ShapeSetting<Vector2> offset{this, {}};
    ShapeSetting<Vector2> size{this, {1, 1}};
    void computeShape(detail::Shape2& out) const override;
};

class CircleCollider2D final : public Collider2D {
public:
    ShapeSetting<Vector2> offset{this, {}};
    ShapeSetting<float> radius{this, 0.5f};
    void computeShape(detail::Shape2& out) const override;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Vector3 point;                     // where they touch (midway between the surfaces)
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct Physics {
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr Vector3 kDefaultGravity{0, -9.81f, 0};
    static inline Vector3 gravity = kDefaultGravity;
    // Whether ray casts hit triggers when a query says UseGlobal (the engine's default: yes).
    static inline bool queriesHitTriggers = true;
    static inline const StaticReset reset_{Lifetime::Host, [] {
        gravity = kDefaultGravity;
        queriesHitTriggers = true;
    }};

    // The nearest collider along the ray within `maxDistance`, on a layer in `layerMask`.
    static std::optional<RaycastHit> Raycast(Ray ray, float maxDistance = Mathf::Infinity,
                                             int layerMask = DefaultRaycastLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

struct Physics2D {
    // The first enabled 2D collider (creation order) containing the point.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = Physics::DefaultRaycastLayers);
};

// The per-world physics system; made on first use, it hooks the fixed step.
class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One physics step: bodies, then contacts. The fixed step calls it.
    void Step(float dt);

    void SetIgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool LayersCollide(int a, int b) const;

    const std::vector<Collider*>& colliders() const { return colliders_; }
    const std::vector<Collider2D*>& colliders2D() const { return colliders2D_; }
    // Pairs in contact after the last step (trigger and solid), for tests and diagnostics.
    std::size_t contactPairCount() const;
    // Broad-phase pairs kept between steps (boxes close enough to be tested each step).
    std::size_t broadPhasePairCount() const;

    // Membership, kept by the components' enable and disable callbacks. Removal takes the
    // shared base, since a collider's destructor leaves once its own kind is already gone.
    void Add(Collider* c);
    void Remove(ColliderBase<Collider, detail::Shape3>* c, bool worldGoing = false);
    void Add(Collider2D* c);
    void Remove(ColliderBase<Collider2D, detail::Shape2>* c, bool worldGoing = false);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);
    // A body came: the colliders at or below it look up the body they go by again.
    void BodyArrived(Rigidbody* b);
    // A collider's shape changed, or (`rebind`) the body it goes by may have.
    void MarkChanged(ColliderCore* c, bool rebind);
    // What the broad phase keeps a copy of changed: the layer of the object on `t`, a component
    // that takes contacts joined it, or a collider is due for destruction.
    void LayerChanged(Transform* t);
    void ReceiverArrived(Transform* t);
    void ColliderDue(ColliderCore* c);
    // Brings every moved or changed collider's shape and box up to date; queries call it first.
    void Sync();

    // The nearest live 3D collider along the ray (see `Physics::Raycast`).
    std::optional<RaycastHit> Raycast(Ray ray, float maxDistance, int layerMask, bool hitTriggers);
    Collider2D* OverlapPoint(Vector2 point, int layerMask);

    enum class ContactKind { Enter, Stay, Exit, Collision };
    // The pair's sides by their broad-phase slot, serial and epoch: a side that left since, or
    // left and came back, no longer matches, and its contact is dropped.
    struct Contact {
        ContactKind kind;
        int slotA, slotB;
        std::uint32_t serialA, serialB;
        std::uint32_t epochA, epochB;
        bool is2D;
        Vector3 point;
    };

private:
    template <class T> static void addTo(std::vector<T*>& list, T* item);
    template <class T, class Item> static void removeFrom(std::vector<T*>& list, Item* item);
    void integrate(float dt);
    void keepContactRoom();
    void deliver();

    std::vector<Collider*> colliders_;
    std::vector<Collider2D*> colliders2D_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Contact> contacts_;
    std::uint32_t collideMask_[32];
    // The broad phase of each dimension, kept between steps.
    struct Spaces;
    std::shared_ptr<Spaces> spaces_;
};

namespace detail {
// A transform with colliders at or below it moved (`rebind`: or changed parent); the physics
// world refits them at its next step or query.
void PhysicsTransformMoved(Transform* t, bool rebind);
void PhysicsTransformGone(Transform* t);
// A component in the physics world (a collider) is due for destruction.
void PhysicsColliderDue(Component* c);
}  // namespace detail

}  // namespace platform
