// The slot table behind handles. Slots are reused; each reuse bumps the generation so that a
// handle to the old occupant never reaches the new one. A generation never wraps back to a value
// an old handle may hold: the slot that reaches the last one is retired instead.
#include "platform/object.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace platform {

namespace detail {
const RegistrySlot* registrySlots = nullptr;
std::uint32_t registrySize = 0;
}  // namespace detail

namespace {
using Slot = detail::RegistrySlot;
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the empty handle
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
    std::size_t retired = 0;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    Table& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    // The storage may have moved; the inlined lookup reads it from here.
    detail::registrySlots = t.slots.data();
    detail::registrySize = static_cast<std::uint32_t>(t.slots.size());
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
    ++t.live;
}

const std::string& Object::name() const {
    static const std::string none;
    return none;
}

Object::~Object() {
    Table& t = table();
    Slot& s = t.slots[id_.index];
    s.object = nullptr;
    --t.live;
    if (s.generation == std::numeric_limits<std::uint32_t>::max()) {
        ++t.retired;  // stays empty for good: every handle to it reads empty
        return;
    }
    ++s.generation;
    t.free.push_back(id_.index);
}

namespace ObjectRegistry {
std::size_t LiveCount() { return table().live; }
std::size_t RetiredCount() { return table().retired; }
void AgeFreeSlotsForTesting(std::uint32_t generation) {
    Table& t = table();
    for (std::uint32_t index : t.free) t.slots[index].generation = std::max(t.slots[index].generation, generation);
}
}  // namespace ObjectRegistry

}  // namespace platform
