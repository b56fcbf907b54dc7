// Engine objects and the generation-checked handles that reach them.
//
// Every scene object and component is an `Object` registered in one process-wide slot table.
// A `Ref<T>` holds a slot index and the slot's generation; once the target is deleted at the
// destroy flush the generation moves on and the handle reads empty. A slot whose generation has
// reached its last value is retired rather than wrapped, so no handle ever reaches a later
// occupant of its slot. Nothing in the engine keeps a raw pointer across frames, and game code
// keeps handles, not pointers, in its fields.
//
// Calling through an empty handle with `->` throws `MissingReferenceError`; the engine catches it
// around every callback it makes, logs it as an error and carries on with the next callback, so
// a stale reference costs one callback, never a dangling pointer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace platform {

struct ObjectId {
    std::uint32_t index = 0;  // 0 is never a live slot
    std::uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Game objects carry a name; a component has none of its own (a transform's is "Transform"),
    // which keeps the components a frame walks small.
    virtual const std::string& name() const;
    ObjectId id() const { return id_; }
    int GetInstanceID() const { return static_cast<int>(id_.index); }
    // True from the moment destruction is due; such an object gets no further callbacks except
    // the disable and destroy callbacks of the flush.
    bool destroyRequested() const { return destroyRequested_; }

protected:
    Object();

private:
    friend class World;
    ObjectId id_;
    bool destroyRequested_ = false;
};

namespace detail {
struct RegistrySlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// The slot table's storage, seen here so that resolving a handle, done many times a frame, is
// inlined. Slot 0 never holds an object, so the empty handle needs no test of its own.
extern const RegistrySlot* registrySlots;
extern std::uint32_t registrySize;
}  // namespace detail

namespace ObjectRegistry {
inline Object* Resolve(ObjectId id) {
    if (id.index >= detail::registrySize) return nullptr;
    const detail::RegistrySlot& s = detail::registrySlots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}
// Number of live objects; tests use it to see that a flush really freed what it destroyed.
std::size_t LiveCount();
// Slots that ran out of generations and are never used again.
std::size_t RetiredCount();
// Moves every free slot's generation up to at least `generation`, as if each had been reused that
// often. Only tests call it, to reach the last generation without billions of objects.
void AgeFreeSlotsForTesting(std::uint32_t generation);
}  // namespace ObjectRegistry

// True when `o` is null, deleted, or due for destruction: the engine's notion of a "null" object.
inline bool IsDead(const Object* o) { return o == nullptr || o->destroyRequested(); }

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or null once it has been deleted.
    T* get() const {
        Object* o = ObjectRegistry::Resolve(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    // The target unless it is deleted or due for destruction (how game code tests "is it gone").
    T* alive() const {
        T* t = get();
        return IsDead(t) ? nullptr : t;
    }
    T* operator->() const {
        T* t = get();
        if (!t) throw MissingReferenceError("The object of type " + std::string(typeid(T).name()) +
                                            " has been destroyed but you are still trying to access it.");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return alive() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return alive() == nullptr; }
    bool operator==(const T* p) const { return alive() == p; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

private:
    ObjectId id_;
};

}  // namespace platform
