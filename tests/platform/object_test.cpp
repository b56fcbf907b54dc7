// Handles: a handle reads empty once its target is gone and never reaches whatever takes the
// slot after it, however often the slot is reused.
#include "platform/object.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/scene_object.hpp"

using namespace platform;

namespace {

struct Bare : Object {
    Bare() = default;
};

constexpr std::uint32_t kLastGeneration = std::numeric_limits<std::uint32_t>::max();

}  // namespace

TEST(Handles, EmptyHandleCallsAreLoggedNotCrashes) {
    Host host;
    LogCapture capture;
    struct User : Component {
        Ref<GameObject> target;
        int after = 0;
        void Update() override {
            target->SetActive(false);  // throws once target is gone
            ++after;
        }
    };
    auto* victim = GameObject::Create("victim");
    auto* u = GameObject::Create("user")->AddComponent<User>();
    u->target = victim;
    host.Step();
    EXPECT_EQ(u->after, 1);
    victim->SetActive(true);
    Destroy(victim);
    host.Step();  // still there until this frame's flush
    EXPECT_EQ(u->after, 2);
    host.RunFrames(2);
    EXPECT_EQ(u->after, 2);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "destroyed"));
}

TEST(Handles, SlotReuseNeverRevivesAnOldHandle) {
    Host host;
    Ref<GameObject> old = GameObject::Create("old");
    Destroy(old.get());
    host.Step();
    for (int i = 0; i < 10; ++i) GameObject::Create("new");
    EXPECT_EQ(old.get(), nullptr);
}

TEST(Handles, ASlotAtItsLastGenerationRetiresInsteadOfWrapping) {
    auto first = std::make_unique<Bare>();
    const std::uint32_t slot = first->id().index;
    first.reset();
    // As if the freed slot had been reused all but twice as often as a generation can count.
    ObjectRegistry::AgeFreeSlotsForTesting(kLastGeneration - 1);

    auto second = std::make_unique<Bare>();  // the slot freed last is reused first
    ASSERT_EQ(second->id().index, slot);
    EXPECT_EQ(second->id().generation, kLastGeneration - 1);
    Ref<Bare> secondHandle = second.get();
    second.reset();

    auto third = std::make_unique<Bare>();
    ASSERT_EQ(third->id().index, slot);
    EXPECT_EQ(third->id().generation, kLastGeneration);
    Ref<Bare> thirdHandle = third.get();
    const std::size_t retiredBefore = ObjectRegistry::RetiredCount();
    third.reset();
    EXPECT_EQ(ObjectRegistry::RetiredCount(), retiredBefore + 1);

    // The generation would wrap to a value an old handle may hold: the slot is never used again.
    for (int i = 0; i < 4; ++i) {
        auto later = std::make_unique<Bare>();
        EXPECT_NE(later->id().index, slot);
    }
    EXPECT_EQ(secondHandle.get(), nullptr);
    EXPECT_EQ(thirdHandle.get(), nullptr);
    EXPECT_EQ(ObjectRegistry::Resolve({slot, 0}), nullptr);
    EXPECT_EQ(ObjectRegistry::Resolve({slot, 1}), nullptr);
}

TEST(Handles, TheEmptyHandleAndOutOfRangeHandlesResolveToNothing) {
    Bare live;
    EXPECT_EQ(ObjectRegistry::Resolve({}), nullptr);
    EXPECT_EQ(ObjectRegistry::Resolve({0, live.id().generation}), nullptr);
    EXPECT_EQ(ObjectRegistry::Resolve({kLastGeneration, 1}), nullptr);
    EXPECT_EQ(ObjectRegistry::Resolve({live.id().index, live.id().generation + 1}), nullptr);
    EXPECT_EQ(ObjectRegistry::Resolve(live.id()), &live);
    Ref<Bare> handle = &live;
    EXPECT_TRUE(handle);
    EXPECT_EQ(handle, &live);
    handle.reset();
    EXPECT_FALSE(handle);
    EXPECT_THROW(handle->name(), MissingReferenceError);
}
