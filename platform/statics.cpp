// The registry behind `StaticReset`. Resets run outside the lock, over the list as it stood when
// the run began, re-checking each entry so that one that left meanwhile is skipped.
#include "platform/statics.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/event.hpp"

namespace platform {

namespace {

struct Entry {
    std::uint64_t id;
    Lifetime lifetime;
    std::shared_ptr<std::function<void()>> reset;  // null once the entry left
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
    std::uint64_t nextId = 0;
    int running = 0;

    void compact() {
        if (running == 0) std::erase_if(entries, [](const Entry& e) { return !e.reset; });
    }
};

// Made by the first static that joins, so it outlives every static that joins after it.
Registry& registry() {
    static Registry r;
    return r;
}

void Run(bool sceneOnly) {
    Registry& r = registry();
    std::size_t count;
    {
        std::lock_guard lock(r.mutex);
        ++r.running;
        count = r.entries.size();
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<std::function<void()>> reset;
        {
            std::lock_guard lock(r.mutex);
            const Entry& e = r.entries[i];
            if (!e.reset || (sceneOnly && e.lifetime != Lifetime::Scene)) continue;
            reset = e.reset;
        }
        detail::SafeInvoke("static reset", *reset);
    }
    std::lock_guard lock(r.mutex);
    --r.running;
    r.compact();
}

}  // namespace

StaticReset::StaticReset(Lifetime lifetime, std::function<void()> reset) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    id_ = ++r.nextId;
    r.entries.push_back({id_, lifetime, std::make_shared<std::function<void()>>(std::move(reset))});
}

StaticReset::~StaticReset() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = std::find_if(r.entries.begin(), r.entries.end(), [this](const Entry& e) { return e.id == id_; });
    if (it != r.entries.end()) it->reset = nullptr;
    r.compact();
}

namespace Statics {

void ResetForNewHost() { Run(false); }

void ResetForSceneSwitch() { Run(true); }

std::size_t JoinedCount(Lifetime lifetime) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return static_cast<std::size_t>(
        std::count_if(r.entries.begin(), r.entries.end(), [&](const Entry& e) { return e.reset && e.lifetime == lifetime; }));
}

}  // namespace Statics

}  // namespace platform
