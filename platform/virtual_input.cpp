// Axes live in a per-world system so that each host starts clean.
#include "platform/virtual_input.hpp"

#include <map>
#include <set>

#include "platform/log.hpp"
#include "platform/statics.hpp"
#include "platform/world.hpp"

namespace platform {

namespace {

struct AxisRegistry {
    AxisRegistry() = default;
    explicit AxisRegistry(World&) {}
    using Axes = std::map<std::string, float, std::less<>>;
    Axes axes;
    std::set<std::string, std::less<>> warned;
    // The last two axes found (a stick sets and reads its two each frame), so a frame's asks
    // compare one name instead of walking the map. Map entries stay put until erased.
    Axes::iterator recent[2] = {axes.end(), axes.end()};
    int nextRecent = 0;

    Axes::iterator Find(std::string_view name) {
        for (const Axes::iterator& it : recent)
            if (it != axes.end() && it->first == name) return it;
        const Axes::iterator it = axes.find(name);
        if (it != axes.end()) {
            recent[nextRecent] = it;
            nextRecent ^= 1;
        }
        return it;
    }
    void Forget() { recent[0] = recent[1] = axes.end(); }
    void Clear() {
        Forget();
        axes.clear();
        warned.clear();
    }
    // The recent entries point into this registry's own map.
    AxisRegistry(const AxisRegistry&) = delete;
    AxisRegistry& operator=(const AxisRegistry&) = delete;
};

AxisRegistry& Registry() {
    if (World* w = World::Current()) return w->GetSystem<AxisRegistry>();
    static AxisRegistry fallback;
    static const StaticReset reset{Lifetime::Host, [] { fallback.Clear(); }};
    return fallback;
}

}  // namespace

bool VirtualInput::RegisterAxis(std::string_view name) {
    auto& r = Registry();
    if (r.axes.find(name) != r.axes.end()) {
        Debug::LogError("There is already a virtual axis named " + std::string(name) + " registered.");
        return false;
    }
    r.axes.emplace(std::string(name), 0.0f);
    return true;
}

bool VirtualInput::UnregisterAxis(std::string_view name) {
    auto& r = Registry();
    auto it = r.axes.find(name);
    if (it == r.axes.end()) return false;
    r.Forget();
    r.axes.erase(it);
    return true;
}

bool VirtualInput::AxisExists(std::string_view name) {
    auto& r = Registry();
    return r.axes.find(name) != r.axes.end();
}

void VirtualInput::SetAxis(std::string_view name, float value) {
    auto& r = Registry();
    auto it = r.Find(name);
    if (it == r.axes.end())
        r.axes.emplace(std::string(name), value);
    else
        it->second = value;
}

float VirtualInput::GetAxis(std::string_view name) {
    auto& r = Registry();
    auto it = r.Find(name);
    if (it != r.axes.end()) return it->second;
    if (r.warned.find(name) == r.warned.end()) {
        r.warned.emplace(name);
        Debug::LogWarning("No virtual axis named " + std::string(name) + " is registered; reading 0.");
    }
    return 0.0f;
}

float VirtualInput::GetAxisRaw(std::string_view name) { return GetAxis(name); }

void VirtualInput::Reset() {
    Registry().Clear();
}

}  // namespace platform
