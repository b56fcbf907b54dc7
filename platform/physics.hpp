// Bodies, colliders, trigger and collision contacts, and ray casts.
//
// Guarantees:
// - Once per fixed step, after `FixedUpdate`, the physics system moves the dynamic bodies
//   (gravity, forces, velocity; frozen axes stay put), then finds the overlapping collider pairs
//   and delivers their contacts. Positions are read from the transforms every step, so objects
//   moved by code, tweens or followers touch like any other.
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
// - The pair search sorts bounding boxes along the axis of widest spread and sweeps, so cost
//   grows with the number of colliders and the pairs that really are close, not with its square.
// - 3D colliders pair with 3D colliders, 2D (xy plane) with 2D. Both use one layer matrix,
//   which belongs to the world (a new host starts with every layer touching every other).
// - Ray casts test the exact shapes (turned boxes included) of enabled colliders on active
//   objects, hit triggers unless told not to, and miss a collider the ray starts inside.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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

// What the 3D and the 2D colliders share: the trigger flag, the body their contacts go by, their
// place in the physics world while active and enabled (the component's `enabled` flag switches
// them on and off), and the box around their shape. `Self` is the dimension's collider base and
// `Shape` the shape record its kinds fill in.
template <class Self, class Shape>
class ColliderBase : public Component {
public:
    bool isTrigger = false;
    // World-space axis-aligned box around the collider (z extent 0 in 2D).
    Bounds bounds() const;
    // The body on this object or the nearest parent, if any.
    Rigidbody* attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

    void OnEnable() final;
    void OnDisable() final;
    ~ColliderBase() override;

    virtual void computeShape(Shape& out) const = 0;
    std::uint32_t serial() const { return serial_; }
    // Moves on each time the collider leaves the physics world (disabled, deactivated, destroyed).
    std::uint32_t physicsEpoch() const { return epoch_; }

protected:
    ColliderBase();

private:
    friend class PhysicsWorld;
    std::uint32_t serial_;
    std::uint32_t epoch_ = 0;
    int slot_ = -1;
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
    Vector3 center;
    Vector3 size{1, 1, 1};
    void computeShape(detail::Shape3& out) const override;
};

class SphereCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    void computeShape(detail::Shape3& out) const override;
};

class CapsuleCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2;  // end to end, caps included
    int direction = 1;  // 0 x, 1 y, 2 z (local axis)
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
    Vector2 offset;
    Vector2 size{1, 1};
    void computeShape(detail::Shape2& out) const override;
};

class CircleCollider2D final : public Collider2D {
public:
    Vector2 offset;
    float radius = 0.5f;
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
    std::size_t contactPairCount() const { return pairs3_.size() + pairs2_.size(); }

    // Membership, kept by the components' enable and disable callbacks. Removal takes the
    // shared base, since a collider's destructor leaves once its own kind is already gone.
    void Add(Collider* c);
    void Remove(ColliderBase<Collider, detail::Shape3>* c);
    void Add(Collider2D* c);
    void Remove(ColliderBase<Collider2D, detail::Shape2>* c);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);

    struct Pair {
        std::uint64_t key;  // lower serial in the high half
        ObjectId a, b;      // a has the lower serial
        bool trigger;
    };
    enum class ContactKind { Enter, Stay, Exit, Collision };
    struct Contact {
        ContactKind kind;
        ObjectId a, b;
        std::uint32_t epochA, epochB;  // a contact of a pair since forgotten is dropped
        bool is2D;
        Vector3 point;
    };

private:
    template <class T> static void addTo(std::vector<T*>& list, T* item);
    template <class T, class Item> static void removeFrom(std::vector<T*>& list, Item* item);
    template <class C> void forget(std::vector<Pair>& pairs, C* c);
    void integrate(float dt);
    void findContacts3();
    void findContacts2();
    void deliver();

    std::vector<Collider*> colliders_;
    std::vector<Collider2D*> colliders2D_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Pair> pairs3_, pairs2_;  // sorted by key
    std::vector<Contact> contacts_;
    std::uint32_t collideMask_[32];
    // Scratch kept between steps so that a steady step allocates nothing.
    struct Scratch;
    std::shared_ptr<Scratch> scratch_;
};

}  // namespace platform
