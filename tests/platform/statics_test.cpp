// The registry of process-wide state: what a new host puts back, what a scene switch empties,
// and how entries that join or leave meanwhile are treated.
#include "platform/statics.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/application.hpp"
#include "platform/clock.hpp"
#include "platform/event.hpp"
#include "platform/format.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/random.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/services/dispatcher.hpp"
#include "platform/time.hpp"

using namespace platform;

namespace {

// Takes five draws from the process-wide generator and so moves it on. Two calls in a row read
// different stretches, and a comparison only makes sense after a new host or InitState.
std::vector<int> Draws() {
    std::vector<int> out;
    for (int i = 0; i < 5; ++i) out.push_back(Random::Range(0, 1000));
    return out;
}

}  // namespace

TEST(Statics, ANewHostPutsEveryEngineSettingBack) {
    {
        // The first host lives in its own scope, so it has ended before the second is built and
        // nothing of it can still be holding these settings.
        Host host;
        Physics::gravity = {0, -1, 0};
        Physics::queriesHitTriggers = false;
        Culture::decimalSeparator = ",";
        Application::platform = RuntimePlatform::IPhonePlayer;
        Application::isEditor = true;
        Application::internetReachability = NetworkReachability::NotReachable;
        Screen::width = 320;
        SystemInfo::systemMemorySize = 512;
        Time::timeScale = 0.25f;
        Clock::SetNow(DateTime(2030, 3, 4));
        Templates::Register("Probe/Left", [] { return GameObject::Create("left"); });
        host.PointerDown({10, 10});
        host.Step();
        // Makes sure the press really arrived; without it the later check that the button is up
        // would also pass if it had never been down.
        ASSERT_TRUE(Input::GetMouseButton(0));
        // Posted after the last step of this host, so it is still queued when the host ends.
        MainThreadDispatcher::Instance().Post([] { ADD_FAILURE() << "a callback of an ended host ran"; });
    }
    Host host;
    EXPECT_EQ(Physics::gravity, Physics::kDefaultGravity);
    EXPECT_TRUE(Physics::queriesHitTriggers);
    EXPECT_EQ(Culture::decimalSeparator, ".");
    EXPECT_EQ(Application::platform, RuntimePlatform::Android);
    EXPECT_FALSE(Application::isEditor);
    EXPECT_EQ(Application::internetReachability, NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Screen::width, 1080);
    EXPECT_EQ(SystemInfo::systemMemorySize, 4096);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Time::frameCount, 0);
    EXPECT_EQ(Clock::Now(), Clock::kDefaultStart);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(MainThreadDispatcher::Instance().PendingCount(), 0u);
    LogCapture log;
    EXPECT_EQ(Resources::Load("Probe/Left"), nullptr) << "templates are registered per host";
    // Gives a callback that had survived the change of host the chance to run and fail the test.
    host.Step();
}

TEST(Statics, EachHostDrawsTheSameRandomSequenceUnlessSeeded) {
    std::vector<int> first;
    {
        Host host;
        first = Draws();
        Draws();  // a longer run leaves the generator elsewhere
    }
    {
        Host host;
        EXPECT_EQ(Draws(), first);
        Random::InitState(7);
        const std::vector<int> seeded = Draws();
        Random::InitState(7);
        EXPECT_EQ(Draws(), seeded);
    }
}

TEST(Statics, ASceneSwitchEmptiesSceneEventsBeforeTheNewSceneSubscribes) {
    // Held by pointer so that the host can be ended in the middle of the test.
    auto host = std::make_unique<Host>();
    static Event<> sceneEvent{Lifetime::Scene};
    static Event<> hostEvent{Lifetime::Host};
    int heardByNewScene = 0;
    sceneEvent.Subscribe([] { ADD_FAILURE() << "the old scene's handler was reached"; });
    hostEvent.Subscribe([] {});
    // The new scene subscribes while it is being loaded. Emptying after the load would leave 0
    // handlers, and not emptying at all would leave 2.
    SceneManager::Register("Next", 1, [&] { sceneEvent.Subscribe([&] { ++heardByNewScene; }); });
    SceneManager::LoadScene("Next");
    host->Step();
    EXPECT_EQ(sceneEvent.SubscriberCount(), 1u) << "only the new scene's handler";
    EXPECT_EQ(hostEvent.SubscriberCount(), 1u) << "a host-long event outlives the scene";
    sceneEvent.Invoke();
    EXPECT_EQ(heardByNewScene, 1);

    host.reset();
    Host next;
    // The new scene's handler captures a local by reference while the event is static, so this
    // emptying also keeps it from outliving that local.
    EXPECT_FALSE(sceneEvent.HasSubscribers());
    EXPECT_FALSE(hostEvent.HasSubscribers()) << "a new host empties every event";
}

TEST(Statics, AnEntryThatLeftIsNeverRunAgain) {
    int runs = 0;
    // Counts are compared with this one, because other entries of the process may already have
    // joined.
    const std::size_t before = Statics::JoinedCount(Lifetime::Host);
    {
        StaticReset entry{Lifetime::Host, [&] { ++runs; }};
        EXPECT_EQ(Statics::JoinedCount(Lifetime::Host), before + 1);
        Statics::ResetForSceneSwitch();
        EXPECT_EQ(runs, 0) << "a host-long entry is not run by a scene switch";
        Statics::ResetForNewHost();
        EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(Statics::JoinedCount(Lifetime::Host), before);
    // The counter is still alive here although the entry is gone, so a stray call would show up as
    // 2.
    Statics::ResetForNewHost();
    EXPECT_EQ(runs, 1);
}

TEST(Statics, EntriesJoiningOrLeavingDuringARunWaitOrAreSkipped) {
    std::vector<std::string> ran;
    std::unique_ptr<StaticReset> later;
    std::unique_ptr<StaticReset> joined;
    // Declared after the two pointers its callback uses, so it leaves the registry before they are
    // destroyed.
    StaticReset first{Lifetime::Scene, [&] {
        ran.push_back("first");
        later.reset();  // leaves before its turn
        // The guard matters on the second run: the entry made in the first one must stay and take
        // its turn, not be replaced.
        if (!joined) joined = std::make_unique<StaticReset>(Lifetime::Scene, [&] { ran.push_back("joined"); });
    }};
    later = std::make_unique<StaticReset>(Lifetime::Scene, [&] { ran.push_back("later"); });
    Statics::ResetForSceneSwitch();
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    ran.clear();
    Statics::ResetForSceneSwitch();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "joined"}));
}

TEST(Statics, AThrowingResetIsLoggedAndTheRestStillRun) {
    LogCapture log;
    bool after = false;
    // Joins ahead of the entry that must still run, so the exception is thrown before that one's
    // turn.
    StaticReset broken{Lifetime::Scene, [] { throw std::runtime_error("cannot put back"); }};
    StaticReset fine{Lifetime::Scene, [&] { after = true; }};
    Statics::ResetForSceneSwitch();
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.contains(LogLevel::Error, "cannot put back"));
}
