/*
 * Runs the same tests over four singleton bases that differ in whether a read creates a missing
 * copy, what happens to a second copy, and whether a copy outlives its scene. Small probe classes
 * derive from the bases and expose their slots. Each table row pairs functions that add and read a
 * copy with the expected answers, and the tests branch on those flags. Separate tests cover slots
 * across hosts and a service with its own Awake.
 */
#include "game/core/framework/singleton.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/host.hpp"
#include "platform/scene.hpp"

using namespace platform;

namespace Probe {
class GlobalService : public Singleton<GlobalService> {
public:
    // Gives the raw id, so a test can tell an empty slot from one whose object is dead.
    static ObjectId Slot() { return _instance.id(); }
};
class LocalService : public Vostrel::BasicGameSet::SingletonLocal<LocalService> {
public:
    static ObjectId Slot() { return instance.id(); }
};
class PersistentService : public Vostrel::BasicGameSet::SingletonPersistent<PersistentService> {
public:
    static ObjectId Slot() { return instance.id(); }
};
class InternalService : public Vostrel::BasicGameSet::SingletonInternal<InternalService> {
public:
    // Reads the slot as it stands: null if it holds no live copy, and nothing is created.
    static InternalService* Held() { return instance.alive(); }
    static ObjectId Slot() { return instance.id(); }
};
}  // namespace Probe

namespace {

// One row per base: how to make a copy, how to read the slot, and what the base promises.
struct BaseCase {
    std::string label;
    std::function<Component*(GameObject*)> add;
    std::function<Component*()> instance;  // the slot as the services read it
    bool createsOnDemand;
    std::string createdName;
    bool secondCopySurvives;   // a second copy in the same scene keeps its object
    bool secondCopyTakesSlot;  // ... and becomes the instance
    bool firstSurvivesSceneLoad;
    std::function<ObjectId()> slot;  // the handle the slot holds, alive or not
};
// Googletest finds this by argument lookup and prints the label; without it a failure would show
// the row as raw bytes.
void PrintTo(const BaseCase& c, std::ostream* os) { *os << c.label; }

std::vector<BaseCase> Cases() {
    using namespace Probe;
    // Singleton and SingletonPersistent remove a second copy, SingletonLocal lets it live without
    // the slot, and SingletonInternal gives the slot to the newest. Only the SingletonPersistent
    // copy outlives a scene load.
    return {
        {"Singleton", [](GameObject* g) -> Component* { return g->AddComponent<GlobalService>(); },
         [] { return GlobalService::Instance(); }, true, "(Singleton) Probe.GlobalService", false, false, false, &GlobalService::Slot},
        {"SingletonLocal", [](GameObject* g) -> Component* { return g->AddComponent<LocalService>(); },
         [] { return LocalService::Instance(); }, true, "LocalService", true, false, false, &LocalService::Slot},
        {"SingletonPersistent", [](GameObject* g) -> Component* { return g->AddComponent<PersistentService>(); },
         [] { return PersistentService::Instance(); }, true, "PersistentService", false, false, true, &PersistentService::Slot},
        {"SingletonInternal", [](GameObject* g) -> Component* { return g->AddComponent<InternalService>(); },
         [] { return InternalService::Held(); }, false, "", true, true, false, &InternalService::Slot},
    };
}

class SingletonBases : public ::testing::TestWithParam<BaseCase> {
protected:
    Host host;
    void SetUp() override {
        SceneManager::Register("One", 0, [] {});
        SceneManager::Register("Two", 1, [] {});
        SceneManager::LoadScene(0);
        host.Step();
    }
};

TEST_P(SingletonBases, ReadingWithNoCopyCreatesOneOnDemand) {
    const BaseCase& c = GetParam();
    Component* first = c.instance();
    if (!c.createsOnDemand) {
        EXPECT_EQ(first, nullptr);
        return;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), c.createdName);
    EXPECT_EQ(c.instance(), first);
    // One component in total shows that the second read made no further copy.
    EXPECT_EQ(FindObjectsOfType<Component>().size(), 1u);
}

TEST_P(SingletonBases, ReadingFindsTheSceneCopy) {
    const BaseCase& c = GetParam();
    Component* placed = c.add(GameObject::Create("placed"));
    EXPECT_EQ(c.instance(), placed);
}

TEST_P(SingletonBases, SecondCopyInOneScene) {
    const BaseCase& c = GetParam();
    Component* first = c.add(GameObject::Create("first"));
    Component* second = c.add(GameObject::Create("second"));
    // The reference turns false once the object is destroyed, so it can be tested after the step,
    // when the plain pointer may no longer be followed.
    Ref<GameObject> secondObject = second->gameObject();
    host.Step();
    EXPECT_EQ(static_cast<bool>(secondObject), c.secondCopySurvives);
    EXPECT_EQ(c.instance(), c.secondCopyTakesSlot ? second : first);
}

TEST_P(SingletonBases, SceneSwitchHandsTheSlotToTheNewScene) {
    const BaseCase& c = GetParam();
    Ref<Component> old = c.add(GameObject::Create("old"));
    Ref<Component> fresh;
    // Registers scene 1 again, now with a builder that places a copy while the scene loads.
    SceneManager::Register("Two", 1, [&] { fresh = c.add(GameObject::Create("new")); });
    SceneManager::LoadScene(1);
    host.Step();
    // If the old copy should be gone, the new scene must have placed one, or the checks below
    // would prove nothing.
    ASSERT_TRUE(fresh || c.firstSurvivesSceneLoad);
    if (c.firstSurvivesSceneLoad) {
        EXPECT_TRUE(old);
        EXPECT_FALSE(fresh);  // the later copy removed itself
        EXPECT_EQ(c.instance(), old.get());
    } else {
        EXPECT_FALSE(old);
        EXPECT_EQ(c.instance(), fresh.get());
    }
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(, SingletonBases, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.label; });

TEST(SingletonSlots, ANewHostStartsWithEverySlotEmpty) {
    for (const BaseCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        {
            Host host;
            c.add(GameObject::Create("held"));
            // The slots are static and outlive the host. This makes sure the slot is filled when
            // the first host ends, so the check under the next host shows that it was emptied.
            ASSERT_TRUE(c.slot());
        }
        Host host;
        EXPECT_FALSE(c.slot()) << "the slot holds no handle at all, not merely a dead one";
    }
}

// A service with its own creation step: the slot is filled by the first read, not by creation.
class OwnStep : public Singleton<OwnStep> {
public:
    // Replaces the base's Awake, so a copy neither claims the slot nor removes itself when it is
    // created.
    void Awake() override {}
};

TEST(SingletonOwnStep, TwoCopiesLiveAndTheFirstReadTakesTheSlot) {
    Host host;
    auto* a = GameObject::Create("a")->AddComponent<OwnStep>();
    auto* b = GameObject::Create("b")->AddComponent<OwnStep>();
    Ref<GameObject> bObject = b->gameObject();
    host.Step();
    EXPECT_TRUE(bObject);
    // The slot is still empty here, so the read searches the scene and takes the copy created
    // first.
    EXPECT_EQ(OwnStep::Instance(), a);
}

}  // namespace
