// The one registry of process-wide state, and who puts it back.
//
// Every static that outlives a frame (engine settings, singleton slots, static events, caches)
// joins the registry where it is declared, with a `StaticReset` beside it (or, for an event, a
// `Lifetime` given to its constructor). A new host, and a host that ends, run every entry, so a
// host starts as a fresh process would and tests pass in any order. A scene switch runs the
// entries of lifetime `Scene` after the old scene is gone and before the new one is built, so
// events that belong to a scene start each scene empty.
//
// Entries run in the order they joined. An entry that leaves (its object is destroyed) is never
// run again; one that joins while the registry runs waits for the next run. Joining and leaving
// may happen on any thread; the resets run on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

enum class Lifetime {
    Host,   // put back by each new host: lasts as long as the process would
    Scene,  // also emptied at every scene switch: lasts as long as the scene
};

// One entry: joins at construction, leaves at destruction.
class StaticReset {
public:
    StaticReset(Lifetime lifetime, std::function<void()> reset);
    ~StaticReset();
    StaticReset(const StaticReset&) = delete;
    StaticReset& operator=(const StaticReset&) = delete;

private:
    std::uint64_t id_;
};

namespace Statics {
// Every entry, whatever its lifetime. The host calls it as it starts and as it ends.
void ResetForNewHost();
// The entries of lifetime `Scene`. The world calls it at each scene switch.
void ResetForSceneSwitch();
// Entries joined now, for tests and diagnostics.
std::size_t JoinedCount(Lifetime lifetime);
}  // namespace Statics

}  // namespace platform
