// Scene objects, their transforms and their components.
//
// A `GameObject` owns its components; the `World` owns every game object. A component's
// lifecycle callbacks follow the engine the game was written for:
// - `Awake` once, when the component's object is first active in the hierarchy (at once for a
//   component added at run time to an active object; after the whole tree is built for a
//   template or a scene);
// - `OnEnable`/`OnDisable` whenever the component becomes (in)active-and-enabled;
// - `Start` once, at the start of the first frame in which it is active and enabled;
// - `Update`, `FixedUpdate`, `LateUpdate` while active and enabled;
// - `OnDestroy` at the destroy flush, for components whose `Awake` ran.
// A component's `enabled` flag is its own; deactivating its object also stops its routines,
// disabling only the component does not.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/block_store.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/routine.hpp"

namespace platform {

class GameObject;
class Transform;
namespace detail {
struct PhysicsAccess;
}
class Collider;
class Collider2D;
struct Collision;

using RoutineId = std::uint64_t;

namespace detail {
// The per-frame callbacks a component's own type overrides; the frame loop calls only those.
enum FrameCallback : std::uint8_t { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4, kAllFrameCallbacks = 7 };
template <class T>
constexpr std::uint8_t FrameCallbacksOf();
// Whether a component's type overrides a trigger or collision callback, so that the physics world
// can pass over objects that take none.
template <class T>
constexpr bool TakesContactsOf();
// Tell the physics world of a change it keeps a copy of: a component that takes contact
// callbacks joined an object with colliders, or an object's layer changed.
void PhysicsReceiverArrived(Transform* t);
void PhysicsLayerChanged(Transform* t);
// A small number per type within its family (component kinds, a world's systems), handed out
// at the type's first use and the same in every world, so lookups go by index, not type names.
enum class TypeFamily { Component, System, Count };
int NextTypeNumber(TypeFamily family);
template <TypeFamily F, class T>
int TypeNumber() {
    static const int number = NextTypeNumber(F);
    return number;
}
}  // namespace detail

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Routines: run at once up to the first wait, then from the frame loop.
    RoutineId StartCoroutine(Routine routine, std::string_view name = {});
    void StopCoroutine(RoutineId id);
    // Ends every routine of that name on this component.
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();
    bool IsRoutineRunning(RoutineId id) const;

    // Named delayed calls in game time. Every call schedules its own run; a call already
    // pending under the same name is neither cancelled nor moved.
    void Invoke(std::string_view name, float delaySeconds, std::function<void()> call);
    void InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    // Components live side by side in slabs by size (block_store.hpp), so that a frame's walk
    // over many of one kind reads memory in order.
    static void* operator new(std::size_t size) { return block_store::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { block_store::Give(p, size); }

protected:
    Component() = default;

public:
    // Engine callbacks. Public so that the engine and tests can reach them; game code does not
    // call them directly.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // The component's concrete type (see `detail::ComponentType`), -1 if it was made otherwise.
    int componentType() const { return type_; }
    // Creation order among the world's components.
    std::uint64_t creationOrder() const { return order_; }

private:
    friend class World;
    friend class GameObject;
    friend struct detail::PhysicsAccess;
    // The flags first, in the room the object's header leaves, so that the frame's walk finds
    // the one it reads beside the call it makes.
    std::uint8_t frameCallbacks_ : 3 = detail::kAllFrameCallbacks;
    bool isTransform_ : 1 = false;
    bool startQueued_ : 1 = false;
    bool takesContacts_ : 1 = true;  // see `detail::TakesContactsOf`; true unless known otherwise
    bool inPhysics_ : 1 = false;     // a collider in the physics world, which hears of its destroy
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // OnEnable delivered and OnDisable not yet
    // Started, enabled and active, and not due for destruction: what the frame's per-phase
    // walks test. Kept up to date where any of those changes.
    bool frameReady_ = false;
    GameObject* gameObject_ = nullptr;
    std::uint64_t order_ = 0;
    int type_ = -1;
};

class Transform final : public Component {
public:
    Transform();

    // The kept world values are read inline; only their first working out is a call.
    Vector3 position() const {
        if (!parent_) return localPosition_;
        return (cached_ & kWorldPosition) ? worldPosition_ : workOutPosition();
    }
    void SetPosition(Vector3 p);
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        changed(kWorldPosition);
    }
    Quaternion rotation() const {
        if (!parent_) return localRotation_;
        return (cached_ & kWorldRotation) ? worldRotation_ : workOutRotation();
    }
    void SetRotation(Quaternion q);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.normalized();
        changed(kRotationChange);
    }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::Euler(e);
        changed(kRotationChange);
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        changed(kWorldScale);
    }
    Vector3 lossyScale() const {
        if (!parent_) return localScale_;
        return (cached_ & kWorldScale) ? worldScale_ : workOutScale();
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return inverseRotation() * world; }
    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale by default, as the engine does.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const block_store::Vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Direct child by name, or a path "a/b/c" of names.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;

    ~Transform() override;
    const std::string& name() const override;

private:
    friend class World;
    friend class GameObject;
    friend class PhysicsWorld;
    friend struct detail::PhysicsAccess;
    // Colliders at or below this transform hear of every change, so that the physics world
    // refits only what moved.
    void touched() {
        if (physicsBelow_ > 0 && !physicsQueued_) queueForPhysics(false);
    }
    void queueForPhysics(bool rebind);

    // World position, rotation and scale are kept once worked out, each exactly as the walk up
    // the parents gives it, until this transform's own value or any parent's changes. A change
    // clears the value it affects here and every cached value below; the walk down skips
    // subtrees that hold nothing cached, so moving an object whose children are never read
    // costs nothing more.
    // The inverses of the world and the local rotation are kept the same way, for the moves
    // that set world values under a parent.
    static constexpr std::uint8_t kWorldPosition = 1, kWorldRotation = 2, kWorldScale = 4, kWorldInverse = 8,
                                  kLocalInverse = 16, kEverything = 31;
    static constexpr std::uint8_t kRotationChange = kWorldRotation | kWorldInverse | kLocalInverse;
    void changed(std::uint8_t own) {
        if (cachedBelow_) forget(own);
        touched();
    }
    void forget(std::uint8_t own);
    void remember(std::uint8_t what) const;
    Vector3 workOutPosition() const;
    Quaternion workOutRotation() const;
    Vector3 workOutScale() const;
    Quaternion inverseRotation() const {
        return (cached_ & kWorldInverse) ? worldInverse_ : workOutInverse();
    }
    Quaternion workOutInverse() const;
    Quaternion localInverse() const {
        return (cached_ & kLocalInverse) ? localInverse_ : workOutLocalInverse();
    }
    Quaternion workOutLocalInverse() const;
    // The parent's point `p` in this transform's own space.
    Vector3 inverseStep(Vector3 p) const;

    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_{1, 1, 1};
    mutable Quaternion worldInverse_;
    mutable Quaternion localInverse_;
    mutable std::uint8_t cached_ = 0;      // which of the five above hold
    mutable bool cachedBelow_ = false;     // something here or below is cached; true for every parent too

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    block_store::Vector<Transform*> children_;
    int physicsBelow_ = 0;       // colliders in the physics world at or below this transform
    int physicsFirst_ = -1;      // the first of this object's colliders there (the world's handle)
    bool physicsQueued_ = false;  // waiting for the physics world's next refit
    bool physicsRebind_ = false;  // ... with a change of parent
};

// An object's layer (0 to 31). It reads as an int; setting it tells the physics world, which keeps
// a copy beside each of the object's colliders.
class LayerSetting {
public:
    explicit LayerSetting(GameObject* owner) : owner_(owner) {}
    LayerSetting(const LayerSetting&) = delete;
    LayerSetting& operator=(const LayerSetting& other) { return *this = other.value_; }
    LayerSetting& operator=(int value);
    operator int() const { return value_; }

private:
    int value_ = 0;
    GameObject* owner_;
};

class GameObject final : public Object {
public:
    // A new, active object at the origin of the active scene (or under `parent`).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const override { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    std::string tag = "Untagged";
    LayerSetting layer{this};
    bool CompareTag(std::string_view t) const { return tag == t; }
    int sceneHandle() const { return sceneHandle_; }

    // The component is created, attached and - on an active object outside a build - awoken at once.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "the component store aligns no further");
        auto c = std::unique_ptr<T>(new T(std::forward<A>(args)...));
        T* raw = c.get();
        raw->type_ = detail::TypeNumber<detail::TypeFamily::Component, T>();
        raw->frameCallbacks_ = detail::FrameCallbacksOf<T>();
        raw->takesContacts_ = detail::TakesContactsOf<T>();
        attach(std::move(c));
        return raw;
    }
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    // The same walks as the lists above, in the same order, with no list made: for the searches a
    // frame runs. `f` must not add or remove components or children while it is called.
    template <class T, class F> void ForEachComponent(F&& f) const;
    template <class T, class F> void ForEachComponentInChildren(bool includeInactive, F&& f) const;
    std::size_t componentCount() const { return components_.size(); }
    Component* componentAt(std::size_t i) const { return components_[i].get(); }

    // In the store beside the components, so that a template made in a frame asks nothing of
    // the heap for its objects.
    static void* operator new(std::size_t size) { return block_store::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { block_store::Give(p, size); }

private:
    friend class World;
    friend class Transform;
    GameObject(std::string name);
    void attach(std::unique_ptr<Component> c);

    std::string name_;
    Transform* transform_ = nullptr;
    block_store::Vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    int sceneHandle_ = 0;
    long creationOrder_ = 0;
};

inline Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const { return gameObject_->GetComponentsInChildren<T>(inc); }

namespace detail {

template <class T>
constexpr std::uint8_t FrameCallbacksOf() {
    using Callback = void (Component::*)();
    // Naming a callback through `T` finds the nearest override; one never overridden is still
    // the component's own.
    return (std::is_same_v<decltype(&T::Update), Callback> ? 0 : kUpdate) |
           (std::is_same_v<decltype(&T::FixedUpdate), Callback> ? 0 : kFixedUpdate) |
           (std::is_same_v<decltype(&T::LateUpdate), Callback> ? 0 : kLateUpdate);
}

template <class T>
constexpr bool TakesContactsOf() {
    using With3 = void (Component::*)(Collider*);
    using With2 = void (Component::*)(Collider2D*);
    using WithCollision = void (Component::*)(const Collision&);
    return !std::is_same_v<decltype(&T::OnTriggerEnter), With3> || !std::is_same_v<decltype(&T::OnTriggerStay), With3> ||
           !std::is_same_v<decltype(&T::OnTriggerExit), With3> || !std::is_same_v<decltype(&T::OnTriggerEnter2D), With2> ||
           !std::is_same_v<decltype(&T::OnTriggerStay2D), With2> || !std::is_same_v<decltype(&T::OnTriggerExit2D), With2> ||
           !std::is_same_v<decltype(&T::OnCollisionEnter), WithCollision>;
}

// Whether a component is a `T`. The answer goes by its concrete type, so the cast is asked once
// per pair of types and a failing cast's name compares are not paid on every search. The answers
// sit in a fixed table, so that a frame's first search for a kind of component asks nothing of
// the heap; past the table's size a type is cast every time.
template <class T>
bool IsA(const Component* c) {
    static std::int8_t known[1024];  // by concrete type: 0 not asked yet, 1 no, 2 yes
    const int type = c->componentType();
    if (type < 0 || static_cast<std::size_t>(type) >= std::size(known)) return dynamic_cast<const T*>(c) != nullptr;
    std::int8_t& answer = known[type];
    if (answer == 0) answer = dynamic_cast<const T*>(c) != nullptr ? 2 : 1;
    return answer == 2;
}

// `c` as the `T` it is known to be.
template <class T>
T* As(Component* c) {
    if constexpr (requires { static_cast<T*>(c); })
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);  // an interface beside the component base
}

// The world's components by concrete type, each list in creation order (transforms excluded).
const std::vector<std::vector<Component*>>& ComponentsByType();
bool Findable(const Component* c, bool includeInactive);

}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyRequested() && detail::IsA<T>(c.get())) return detail::As<T>(c.get());
    return nullptr;
}

template <class T, class F>
void GameObject::ForEachComponent(F&& f) const {
    for (auto& c : components_)
        if (!c->destroyRequested() && detail::IsA<T>(c.get())) f(detail::As<T>(c.get()));
}

template <class T, class F>
void GameObject::ForEachComponentInChildren(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    ForEachComponent<T>(f);
    for (Transform* child : transform_->children()) child->gameObject()->ForEachComponentInChildren<T>(includeInactive, f);
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&](T* t) { out.push_back(t); });
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachComponentInChildren<T>(includeInactive, [&](T* t) { out.push_back(t); });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

// Destroys an object (with its children) or a single component at the end of the frame, or
// `delaySeconds` of game time later. Destroying something already due is a no-op.
void Destroy(Object* target, float delaySeconds = 0);
inline void Destroy(GameObject* target, float delaySeconds = 0) { Destroy(static_cast<Object*>(target), delaySeconds); }
// Keeps a root object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject* target);

// Every live active object's components, in creation order; the engine's object search.
std::vector<Component*> FindAllComponents(bool includeInactive);

// The searches walk only the lists of the concrete types that are a `T`, and copy nothing but
// what they return.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    Component* best = nullptr;
    for (const auto& list : detail::ComponentsByType()) {
        if (list.empty() || !detail::IsA<T>(list.front())) continue;
        for (Component* c : list) {
            if (best && c->creationOrder() > best->creationOrder()) break;
            if (!detail::Findable(c, includeInactive)) continue;
            best = c;
            break;
        }
    }
    return best ? detail::As<T>(best) : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    std::vector<Component*> found;
    int lists = 0;
    for (const auto& list : detail::ComponentsByType()) {
        if (list.empty() || !detail::IsA<T>(list.front())) continue;
        ++lists;
        for (Component* c : list)
            if (detail::Findable(c, includeInactive)) found.push_back(c);
    }
    if (lists > 1)
        std::sort(found.begin(), found.end(),
                  [](const Component* a, const Component* b) { return a->creationOrder() < b->creationOrder(); });
    out.reserve(found.size());
    for (Component* c : found) out.push_back(detail::As<T>(c));
    return out;
}
// First active object of that name (root or child).
GameObject* FindGameObject(std::string_view name);

}  // namespace platform
