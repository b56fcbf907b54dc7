// Transforms, game objects and the component operations that forward to the world.
#include "platform/scene_object.hpp"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/world.hpp"

namespace platform {

namespace {
World& world() {
    World* w = World::Current();
    if (!w) throw std::logic_error("no world: scene objects need a running host");
    return *w;
}
// A zero divisor gives 0 on that axis instead of infinity or NaN, so an object flattened by a zero
// scale keeps finite coordinates: (6, 5, 8) by (2, 0, 4) is (3, 0, 2).
Vector3 SafeDivide(Vector3 a, Vector3 b) {
    auto d = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

// ---- Component ----

void Component::set_enabled(bool value) {
    // Setting the same value again does nothing, so the world hears of real changes only. A
    // transform cannot be disabled.
    if (enabled_ == value || isTransform_) return;
    enabled_ = value;
    world().OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    // The owner is tested before it is used, because a component has none until it is attached.
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyRequested();
}

RoutineId Component::StartCoroutine(Routine routine, std::string_view name) {
    return world().StartRoutine(this, std::move(routine), name);
}
void Component::StopCoroutine(RoutineId id) { world().StopRoutine(this, id); }
void Component::StopCoroutine(std::string_view name) { world().StopRoutines(this, name); }
void Component::StopAllCoroutines() { world().StopAllRoutines(this); }
bool Component::IsRoutineRunning(RoutineId id) const { return world().IsRoutineRunning(id); }

void Component::Invoke(std::string_view name, float delay, std::function<void()> call) {
    world().Invoke(this, name, delay, -1.0f, std::move(call));
}
void Component::InvokeRepeating(std::string_view name, float delay, float repeat, std::function<void()> call) {
    world().Invoke(this, name, delay, repeat, std::move(call));
}
void Component::CancelInvoke(std::string_view name) { world().CancelInvoke(this, name, false); }
void Component::CancelInvoke() { world().CancelInvoke(this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return world().IsInvoking(this, name); }

// ---- Transform ----

Transform::Transform() = default;

const std::string& Transform::name() const {
    static const std::string name = "Transform";
    return name;
}

Transform::~Transform() {
    if (physicsQueued_) detail::PhysicsTransformGone(this);
}

void Transform::queueForPhysics(bool rebind) {
    // Recorded even when already queued: a plain move followed by a change of parent in the same
    // batch must still end up as a rebind.
    physicsRebind_ = physicsRebind_ || rebind;
    if (physicsQueued_) return;
    physicsQueued_ = true;
    detail::PhysicsTransformMoved(this, rebind);
}

void Transform::forget(std::uint8_t own) {
    // `own` names the values of this transform that are stale; the others stay. Descendants lose
    // all of theirs, as world values depend on the whole chain above.
    cached_ &= static_cast<std::uint8_t>(~own);
    // Everything below hangs on this transform: all of it goes.
    auto below = [](auto& self, Transform* t) -> void {
        for (Transform* c : t->children_) {
            // A clear flag means that nothing in this child's subtree is cached, so the walk can
            // skip it whole.
            if (!c->cachedBelow_) continue;
            c->cached_ = 0;
            c->cachedBelow_ = false;
            self(self, c);
        }
    };
    below(below, this);
    // The subtree is now empty, so the flag depends on this transform's own values alone.
    // Ancestors may keep a set flag, which costs a needless visit but never leaves a stale value.
    cachedBelow_ = cached_ != 0;
}

void Transform::remember(std::uint8_t what) const {
    cached_ |= what;
    // Keeps the rule that `forget` relies on: a transform with something cached has the flag set
    // on itself and on all its ancestors. The climb stops at the first set flag, since those above
    // it are set already.
    for (const Transform* t = this; t && !t->cachedBelow_; t = t->parent_) t->cachedBelow_ = true;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
#if defined(__SSE__)
    // The point stays in lanes all the way up; each step is the scalar one's operations.
    __m128 v = _mm_setr_ps(p.x, p.y, p.z, 0.0f);
    // Each level scales, then rotates, then moves, from this transform up to the root. Without
    // rotation, point x = 3 at scale 2 and position 1 becomes 7; a unit-scale parent at 10 then
    // makes it 17.
    for (const Transform* t = this; t; t = t->parent_)
        v = _mm_add_ps(lanes::Rotate(_mm_loadu_ps(&t->localRotation_.x), _mm_mul_ps(lanes::Load3(&t->localScale_.x), v)),
                       lanes::Load3(&t->localPosition_.x));
    alignas(16) float out[4];
    _mm_store_ps(out, v);
    return {out[0], out[1], out[2]};
#else
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
#endif
}

Vector3 Transform::InverseTransformPoint(Vector3 w) const {
    // Root first, as the recursion down from the root works it out; a loop over the chain
    // gathered here, since hierarchies are shallow and the calls cost more than the steps.
    constexpr int kChain = 16;
    const Transform* chain[kChain];
    int n = 0;
    for (const Transform* t = this; t; t = t->parent_) {
        // The chain is longer than the array. The parent's call takes the point down to the
        // parent's space, and this transform's own step finishes it. With 17 levels the parent's
        // call handles 16, which fit.
        if (n == kChain) return inverseStep(parent_->InverseTransformPoint(w));
        chain[n++] = t;
    }
#if defined(__SSE__)
    __m128 v = _mm_setr_ps(w.x, w.y, w.z, 0.0f);
    while (n > 0) {
        const Transform* t = chain[--n];
        const Quaternion inverse = t->localInverse();
        // Undoes `TransformPoint` in reverse order: take off the position, undo the rotation, then
        // divide by the scale.
        v = lanes::Rotate(_mm_loadu_ps(&inverse.x), _mm_sub_ps(v, lanes::Load3(&t->localPosition_.x)));
        // Most transforms keep the unit scale, and a division by one changes nothing, bit for bit.
        if (t->localScale_ == Vector3{1, 1, 1}) continue;
        alignas(16) float out[4];
        _mm_store_ps(out, v);
        const Vector3 q = SafeDivide({out[0], out[1], out[2]}, t->localScale_);
        v = _mm_setr_ps(q.x, q.y, q.z, 0.0f);
    }
    alignas(16) float out[4];
    _mm_store_ps(out, v);
    return {out[0], out[1], out[2]};
#else
    Vector3 p = w;
    while (n > 0) p = chain[--n]->inverseStep(p);
    return p;
#endif
}

// Must give the same result as one turn of the lane loop above, since long chains mix the two.
Vector3 Transform::inverseStep(Vector3 p) const {
    const Vector3 v = localInverse() * (p - localPosition_);
    // Most transforms keep the unit scale, and a division by one changes nothing, bit for bit.
    return localScale_ == Vector3{1, 1, 1} ? v : SafeDivide(v, localScale_);
}

Vector3 Transform::workOutPosition() const {
    // Needs a parent. The local position is a point in the parent's space, so the parent's mapping
    // carries it to the world.
    worldPosition_ = parent_->TransformPoint(localPosition_);
    remember(kWorldPosition);
    return worldPosition_;
}

void Transform::SetPosition(Vector3 p) {
    // Only the local position is stored; the world one follows from it and the chain above.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    changed(kWorldPosition);
}

Quaternion Transform::workOutRotation() const {
    Quaternion q = localRotation_;
    // Ancestors multiply on the left, giving root * ... * parent * local. Swapping the factors
    // would apply the turns in the wrong order.
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    worldRotation_ = q;
    remember(kWorldRotation);
    return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
    // World is parent * local, so local is inverse(parent) * world. Normalising keeps rounding
    // errors from building up over repeated turns.
    localRotation_ = (parent_ ? parent_->inverseRotation() * q : q).normalized();
    changed(kRotationChange);
}

Quaternion Transform::workOutInverse() const {
    worldInverse_ = Quaternion::Inverse(rotation());
    remember(kWorldInverse);
    return worldInverse_;
}

Quaternion Transform::workOutLocalInverse() const {
    localInverse_ = Quaternion::Inverse(localRotation_);
    remember(kLocalInverse);
    return localInverse_;
}

Vector3 Transform::workOutScale() const {
    Vector3 s = localScale_;
    // Multiplies axis by axis and ignores rotations between levels, so under a rotated, unevenly
    // scaled parent it is only an approximation of the true shape.
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(t->localScale_, s);
    worldScale_ = s;
    remember(kWorldScale);
    return worldScale_;
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vector3 euler, bool worldSpace) {
    // Multiplying on the left turns about the world's axes, on the right about the object's own.
    Quaternion r = Quaternion::Euler(euler);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - position();
    // A target at this very position gives no direction, so the rotation is left as it is.
    if (d.sqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A loop in the parent links would make every walk to the root endless.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        Debug::LogError("Cannot parent '" + gameObject()->name() + "' under its own child '" +
                        newParent->gameObject()->name() + "'.");
        return;
    }
    // Read before any link changes: afterwards these would be worked out through the new parent.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    // The colliders below move to the new parent's count, and are refitted with their body
    // looked up again.
    for (Transform* t = parent_; t && physicsBelow_ > 0; t = t->parent_) t->physicsBelow_ -= physicsBelow_;
    parent_ = newParent;
    // Cached world values came through the old chain. If nothing here or below is cached, the walk
    // is spared.
    if (cachedBelow_) forget(kEverything);
    // Mirrors the subtraction above: with 3 colliders below, each old ancestor loses 3 and each
    // new one gains 3, so an ancestor common to both ends unchanged.
    for (Transform* t = parent_; t && physicsBelow_ > 0; t = t->parent_) t->physicsBelow_ += physicsBelow_;
    if (parent_) parent_->children_.push_back(this);
    if (physicsBelow_ > 0) queueForPhysics(true);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        // World scale 2 under a parent of world scale 4 is stored as 0.5. An axis on which the
        // parent's scale is 0 gets 0.
        localScale_ = parent_ ? SafeDivide(scale, parent_->lossyScale()) : scale;
        changed(kWorldScale);
    }
    // An object detached to the root keeps the scene it had.
    if (parent_) {
        // A child belongs to its parent's scene, whatever scene it was made in.
        int handle = parent_->gameObject()->sceneHandle_;
        std::function<void(Transform*)> mark = [&](Transform* t) {
            t->gameObject()->sceneHandle_ = handle;
            for (Transform* c : t->children_) mark(c);
        };
        mark(this);
    }
    // Activity depends on the ancestors, so a new parent can switch this object on or off.
    world().OnActiveChanged(gameObject());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform child out of bounds: " + std::to_string(index));
        return nullptr;
    }
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    // A child is in its parent's list, so the search finds it.
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    std::erase(v, this);
    // Clamped after the removal, so the index counts among the other siblings: of four children,
    // index 9 becomes 3, the last place. Moving a to 1 in a, b, c gives b, a, c.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    // Takes one name per round: "a/b" finds a, then b below it. An empty path returns this
    // transform.
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part && !c->destroyRequested()) {
                // The first match in sibling order is final: if two children are called a and only
                // the second has a b, "a/b" finds nothing.
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    // Starts at this transform, so it counts as a child of itself; `SetParent` relies on climbing
    // the whole chain.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    World& w = world();
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    raw->sceneHandle_ = w.activeScene().handle;
    // The world owns the object from here on; `raw` stays valid because only the owning pointer
    // moved.
    w.AdoptObject(std::move(go));
    auto t = std::make_unique<Transform>();
    // Must be set before `attach`, which reports components to the world unless they are
    // transforms.
    t->isTransform_ = true;
    t->takesContacts_ = false;
    t->type_ = detail::TypeNumber<detail::TypeFamily::Component, Transform>();
    // Marked as done, because a transform goes through no creation steps.
    t->awoken_ = t->started_ = true;
    raw->transform_ = t.get();
    raw->attach(std::move(t));
    // Comes after `attach`, since `SetParent` reaches the object through the transform's owner.
    // The local pose is kept, not the world one.
    if (parent) raw->transform_->SetParent(parent, false);
    return raw;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before the world is told, so that the component can already reach its object.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (!raw->isTransform_) world().OnComponentAttached(raw);
    // Told at once, since a contact handler may add a receiver to an object whose contacts are
    // still to be delivered.
    if (raw->takesContacts_ && transform_ && transform_->physicsFirst_ >= 0) detail::PhysicsReceiverArrived(transform_);
}

LayerSetting& LayerSetting::operator=(int value) {
    if (value_ == value) return *this;
    value_ = value;
    // The new value is stored before physics is told. An object still being made may have no
    // transform yet, and then there is nothing to tell.
    if (Transform* t = owner_->transform()) detail::PhysicsLayerChanged(t);
    return *this;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // Told after the change, so the world sees the new state when it asks.
    world().OnActiveChanged(this);
}

// ---- free functions ----

void Destroy(Object* target, float delay) {
    if (!target) return;
    if (auto* t = dynamic_cast<Transform*>(target)) {
        Debug::LogError("Destroying the transform component is not permitted; destroy the game object instead.");
        (void)t;
        return;
    }
    world().RequestDestroy(target, delay);
}

void DontDestroyOnLoad(GameObject* target) {
    if (target) world().MarkDontDestroyOnLoad(target);
}

std::vector<Component*> FindAllComponents(bool includeInactive) { return world().AllComponents(includeInactive); }

namespace detail {
int NextTypeNumber(TypeFamily family) {
    static std::atomic<int> next[static_cast<int>(TypeFamily::Count)];
    // Each family counts from 0 on its own: the first type gets 0, the next 1. The atomic
    // increment keeps numbers unique when threads ask at once.
    return next[static_cast<int>(family)]++;
}
const std::vector<std::vector<Component*>>& ComponentsByType() { return world().componentsByType(); }
bool Findable(const Component* c, bool includeInactive) {
    // Asking for inactive components does not bring back those already marked for destruction.
    return !c->destroyRequested() && (includeInactive || c->gameObject()->activeInHierarchy());
}
}  // namespace detail

GameObject* FindGameObject(std::string_view name) { return world().FindObjectNamed(name); }

}  // namespace platform
