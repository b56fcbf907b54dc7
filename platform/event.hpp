// Static multicast events, and the listener lists of buttons and panels.
//
// `Event<Args...>` calls its handlers in subscription order. Dispatch walks the list as it stood
// when the dispatch began (handlers added meanwhile wait for the next raise; handlers removed
// meanwhile are skipped), so a handler may subscribe, unsubscribe or raise another event - or
// this one - inside the dispatch. A handler bound to an owner object is skipped once that owner
// is destroyed or due for destruction, so a component that never unsubscribes is never called
// after it is gone; its entry (and whatever the handler holds) is dropped at the next raise or
// as the list grows. A handler that throws is logged and the rest still run.
//
// A static event names its `Lifetime`, which joins it to the registry of process-wide state
// (`statics.hpp`): every event is emptied by a new host, and a `Lifetime::Scene` event also at
// each scene switch, so the handlers of one scene never reach the next.
//
// `SceneEvent<Args...>` is the listener list of a button or panel: listeners set in the scene
// ("persistent") survive `RemoveAllListeners`, which removes only those added at run time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/block_store.hpp"
#include "platform/object.hpp"
#include "platform/statics.hpp"

namespace platform {

namespace detail {
// Runs one engine-made callback; a throw is logged and swallowed so that the caller goes on.
void ReportCallbackError(const char* where, std::exception_ptr error);

template <class F, class... A>
void SafeInvoke(const char* where, F& f, A&&... args) {
    try {
        f(std::forward<A>(args)...);
    } catch (...) {
        ReportCallbackError(where, std::current_exception());
    }
}

// Identity of an (object, member function) pair, for unsubscribing the way it was subscribed.
struct MemberKey {
    ObjectId owner;
    unsigned char bytes[2 * sizeof(void*)] = {};
    std::size_t size = 0;
    bool operator==(const MemberKey& o) const {
        return owner == o.owner && size == o.size && std::memcmp(bytes, o.bytes, size) == 0;
    }
    template <class M>
    static MemberKey Of(ObjectId owner, M member) {
        static_assert(sizeof(M) <= sizeof(bytes));
        MemberKey k;
        k.owner = owner;
        k.size = sizeof(M);
        std::memcpy(k.bytes, &member, sizeof(M));
        return k;
    }
};
}  // namespace detail

using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A static event: emptied by each new host and, for `Lifetime::Scene`, at each scene switch.
    explicit Event(Lifetime lifetime) : reset_(std::make_unique<StaticReset>(lifetime, [this] { Clear(); })) {}
    // One that keeps room for `room` subscribers from the start: an event every creature of a
    // level subscribes to, so that a level of more creatures than any before grows nothing.
    Event(Lifetime lifetime, std::size_t room) : Event(lifetime) { entries_.reserve(room); }
    // Handlers are bound to this event's place; it is neither copied nor moved.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken Subscribe(Handler h) { return add(std::move(h), {}, {}); }
    // The handler is skipped once `owner` is destroyed.
    EventToken Subscribe(const Object* owner, Handler h) { return add(std::move(h), owner ? owner->id() : ObjectId{}, {}); }
    template <class C>
    EventToken Subscribe(C* owner, void (C::*member)(Args...)) {
        ObjectId oid = static_cast<const Object*>(owner)->id();  // a component may have its own `id`
        return add({}, oid, detail::MemberKey::Of(oid, member), &CallMember<C>, owner);
    }
    bool Unsubscribe(EventToken token) {
        for (auto& e : entries_)
            if (e.token == token && e.live) return remove(e);
        return false;
    }
    // Removes the last matching subscription, as a delegate's remove does.
    template <class C>
    bool Unsubscribe(C* owner, void (C::*member)(Args...)) {
        auto key = detail::MemberKey::Of(static_cast<const Object*>(owner)->id(), member);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->live && it->key.size && it->key == key) return remove(*it);
        return false;
    }
    void Clear() {
        for (auto& e : entries_) e.live = false;
        live_ = 0;
        compact();
    }
    // Subscribers whose owners are still alive.
    bool HasSubscribers() const {
        for (const auto& e : entries_)
            if (e.live && ownerAlive(e)) return true;
        return false;
    }
    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (const auto& e : entries_) n += e.live && ownerAlive(e);
        return n;
    }

    void Invoke(Args... args) {
        const std::size_t count = entries_.size();
        ++depth_;
        for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
            if (!entries_[i].live || !ownerAlive(entries_[i])) continue;
            if (Entry& e = entries_[i]; e.thunk) {
                // Read out first: the entry may move if the member subscribes.
                auto call = [thunk = e.thunk, target = e.target, key = e.key](Args... a) { thunk(target, key, a...); };
                detail::SafeInvoke("event handler", call, args...);
                continue;
            }
            // The entry may move if a handler subscribes, but its handler stays where it is.
            Handler* h = entries_[i].handler.get();
            detail::SafeInvoke("event handler", *h, args...);
        }
        --depth_;
        purgeDeadOwners();
    }
    void operator()(Args... args) { Invoke(args...); }
    // Raises only when someone listens; returns whether it raised.
    bool RaiseIfAny(Args... args) {
        if (!HasSubscribers()) return false;
        Invoke(args...);
        return true;
    }

private:
    struct StoreDelete {
        void operator()(Handler* h) const noexcept {
            h->~Handler();
            block_store::Give(h, sizeof(Handler));
        }
    };

    struct Entry {
        EventToken token;
        ObjectId owner;
        detail::MemberKey key;
        // Held apart from the entry so that a dispatch calls it in place, where a copy of a
        // handler too big for the function's own buffer would allocate on every raise. Entries
        // are only erased outside a dispatch, so the handler outlives its call. Entries and
        // handlers live in the block store: a creature made in a frame subscribes without the heap.
        std::unique_ptr<Handler, StoreDelete> handler;
        bool live = true;
        // A member function subscribed by itself is called through this, with the member read
        // back from the key: no callable to hold, so no heap for its capture.
        void (*thunk)(void* target, const detail::MemberKey& key, Args... args) = nullptr;
        void* target = nullptr;
    };

    template <class C>
    static void CallMember(void* target, const detail::MemberKey& key, Args... args) {
        void (C::*member)(Args...);
        std::memcpy(&member, key.bytes, sizeof(member));
        (static_cast<C*>(target)->*member)(args...);
    }

    EventToken add(Handler h, ObjectId owner, detail::MemberKey key, decltype(Entry::thunk) thunk = nullptr,
                   void* target = nullptr) {
        // Components that never unsubscribe would otherwise leave their entries here for good;
        // and the dead go before the list grows, so it grows only for the living.
        if (entries_.size() >= purgeAt_ || entries_.size() == entries_.capacity()) {
            purgeDeadOwners();
            purgeAt_ = std::max<std::size_t>(kFirstPurge, 2 * entries_.size());
        }
        EventToken t = ++nextToken_;
        std::unique_ptr<Handler, StoreDelete> held;
        if (!thunk) held.reset(new (block_store::Take(sizeof(Handler))) Handler(std::move(h)));
        entries_.push_back({t, owner, key, std::move(held), true, thunk, target});
        ++live_;
        return t;
    }
    void purgeDeadOwners() {
        if (depth_ > 0) return;
        for (auto& e : entries_)
            if (e.live && !ownerAlive(e)) {
                e.live = false;
                --live_;
            }
        compact();
    }
    bool remove(Entry& e) {
        e.live = false;
        --live_;
        compact();
        return true;
    }
    void compact() {
        if (depth_ > 0 || live_ == entries_.size()) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
        live_ = entries_.size();
    }
    static bool ownerAlive(const Entry& e) {
        if (!e.owner) return true;
        return !IsDead(ObjectRegistry::Resolve(e.owner));
    }

    static constexpr std::size_t kFirstPurge = 16;

    block_store::Vector<Entry> entries_;
    std::size_t live_ = 0;
    int depth_ = 0;
    EventToken nextToken_ = 0;
    std::size_t purgeAt_ = kFirstPurge;
    std::unique_ptr<StaticReset> reset_;
};

template <class... Args>
class SceneEvent {
public:
    using Handler = std::function<void(Args...)>;
    // Set in the scene: survives RemoveAllListeners.
    void AddPersistentListener(Handler h) { persistent_.Subscribe(std::move(h)); }
    void AddPersistentListener(const Object* owner, Handler h) { persistent_.Subscribe(owner, std::move(h)); }
    EventToken AddListener(Handler h) { return runtime_.Subscribe(std::move(h)); }
    EventToken AddListener(const Object* owner, Handler h) { return runtime_.Subscribe(owner, std::move(h)); }
    bool RemoveListener(EventToken t) { return runtime_.Unsubscribe(t); }
    void RemoveAllListeners() { runtime_.Clear(); }
    std::size_t ListenerCount() const { return persistent_.SubscriberCount() + runtime_.SubscriberCount(); }
    // Scene listeners first, then run-time ones, as the engine's event does.
    void Invoke(Args... args) {
        persistent_.Invoke(args...);
        runtime_.Invoke(args...);
    }

private:
    Event<Args...> persistent_;
    Event<Args...> runtime_;
};

}  // namespace platform
