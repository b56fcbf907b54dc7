/*
 * Checks how coroutines and named delayed calls run on a component as the host steps frames. A
 * Runner's routines append to its log around each wait, so the log's order shows when each one was
 * resumed. The tests start them, advance frames or seconds, and compare the log or the world's
 * count of running routines. They cover game and real time, nesting, stopping by name or handle,
 * the owner's lifetime, and exceptions. The Host must exist before the Runner is created, which
 * the fixture's member order ensures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"

using namespace platform;

namespace {
struct Runner : Component {
    std::vector<std::string> log;
    Routine GameWait(float s) {
        log.push_back("game-start");
        co_await WaitForSeconds{s};
        log.push_back("game-done");
    }
    // Logs only after its wait, so starting it leaves no line, unlike GameWait.
    Routine RealWait(float s) {
        co_await WaitForSecondsRealtime{s};
        log.push_back("real-done");
    }
    Routine Inner() {
        log.push_back("inner-start");
        co_await WaitNextFrame{};
        log.push_back("inner-done");
    }
    Routine Outer() {
        log.push_back("outer-start");
        co_await Inner();
        log.push_back("outer-done");
    }
    // The tag is taken by value so that the coroutine keeps its own copy across waits. A reference
    // to the caller's temporary would dangle after the first one.
    Routine Forever(std::string tag) {
        for (;;) {
            // Waiting before logging means that starting the routine logs nothing and each later
            // frame adds one line.
            co_await WaitNextFrame{};
            log.push_back(tag);
        }
    }
    // The flag is read again whenever the condition is checked, so it must outlive the routine.
    Routine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("until-done");
    }
    Routine Throws() {
        // The wait moves the throw into a later frame, out of the StartCoroutine call.
        co_await WaitNextFrame{};
        throw std::runtime_error("routine failed");
    }
};
}  // namespace

class Routines : public ::testing::Test {
protected:
    Host host;
    Runner* r = GameObject::Create("runner")->AddComponent<Runner>();
};

TEST_F(Routines, RunSynchronouslyUntilTheFirstWait) {
    r->StartCoroutine(r->GameWait(1));
    EXPECT_EQ(r->log, (std::vector<std::string>{"game-start"}));
}

TEST_F(Routines, AtTimeScaleZeroRealWaitsRunAndGameWaitsHold) {
    r->StartCoroutine(r->GameWait(0.5f));
    r->StartCoroutine(r->RealWait(0.5f));
    Time::timeScale = 0;
    host.RunSeconds(1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"game-start", "real-done"}));
    Time::timeScale = 1;
    // Game time stands at 0.4 s of the 0.5 s here, as the frozen second did not count. The next
    // 0.15 s brings it to 0.55 s.
    host.RunSeconds(0.4f);
    EXPECT_EQ(r->log.size(), 2u);
    host.RunSeconds(0.15f);
    EXPECT_EQ(r->log.back(), "game-done");
}

TEST_F(Routines, NestedRoutineResumesItsCaller) {
    r->StartCoroutine(r->Outer());
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer-start", "inner-start"}));
    // One frame is enough for both ends: when Inner finishes, Outer goes on in the same step.
    host.Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer-start", "inner-start", "inner-done", "outer-done"}));
    EXPECT_EQ(host.world().RunningRoutineCount(), 0u);
}

TEST_F(Routines, StopByNameEndsEveryRoutineOfThatName) {
    r->StartCoroutine(r->Forever("a"), "Booster");
    r->StartCoroutine(r->Forever("b"), "Booster");
    auto keep = r->StartCoroutine(r->Forever("c"), "Other");
    host.Step();
    r->StopCoroutine("Booster");
    // Cleared after the stop, so that only lines from routines still running are compared.
    r->log.clear();
    host.RunFrames(2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"c", "c"}));
    EXPECT_TRUE(r->IsRoutineRunning(keep));
    r->StopCoroutine(keep);
    EXPECT_FALSE(r->IsRoutineRunning(keep));
}

TEST_F(Routines, EndWithTheOwnerButNotWithADisabledComponent) {
    r->StartCoroutine(r->Forever("x"));
    r->set_enabled(false);
    host.Step();
    EXPECT_EQ(r->log.size(), 1u) << "a disabled component's routines go on";
    r->gameObject()->SetActive(false);
    // Active again before any frame runs, so the silence that follows shows that the routine was
    // ended, not merely held.
    r->gameObject()->SetActive(true);
    host.RunFrames(2);
    EXPECT_EQ(r->log.size(), 1u) << "deactivating the object stops them";
    r->StartCoroutine(r->Forever("y"));
    Destroy(r->gameObject());
    host.RunFrames(2);
    EXPECT_EQ(host.world().RunningRoutineCount(), 0u);
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
    LogCapture capture;
    r->gameObject()->SetActive(false);
    // 0 is the handle that stands for no routine.
    EXPECT_EQ(r->StartCoroutine(r->Forever("x")), 0u);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "inactive"));
}

TEST_F(Routines, WaitUntilChecksFromTheNextFrame) {
    bool flag = true;
    r->StartCoroutine(r->Until(&flag));
    // The flag is already true, yet starting the routine does not get past the wait.
    EXPECT_TRUE(r->log.empty());
    host.Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"until-done"}));
}

TEST_F(Routines, AThrowEndsOnlyThatRoutine) {
    LogCapture capture;
    r->StartCoroutine(r->Throws());
    // Started after the one that throws, and still the one routine left at the end.
    r->StartCoroutine(r->Forever("alive"));
    host.RunFrames(2);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "routine failed"));
    EXPECT_EQ(host.world().RunningRoutineCount(), 1u);
}

TEST_F(Routines, NamedDelayedCallsInGameTime) {
    int a = 0, b = 0;
    r->Invoke("A", 0.5f, [&] { ++a; });
    r->Invoke("A", 0.7f, [&] { ++a; });  // both run; the first is not moved
    r->Invoke("B", 0.5f, [&] { ++b; });
    r->CancelInvoke("B");
    EXPECT_TRUE(r->IsInvoking("A"));
    EXPECT_FALSE(r->IsInvoking("B"));
    // At 0.55 s only the first call is due. The frozen second adds nothing, and 0.2 s more makes
    // 0.75 s, past the second call's 0.7 s.
    host.RunSeconds(0.55f);
    EXPECT_EQ(a, 1);
    Time::timeScale = 0;
    host.RunSeconds(1);
    EXPECT_EQ(a, 1);
    Time::timeScale = 1;
    host.RunSeconds(0.2f);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
}

// Names up to the record's own room and past it match whole, never by a shared start.
TEST_F(Routines, LongNamesStopAndCancelOnlyTheirOwn) {
    for (const std::size_t length : {15u, 16u, 39u, 40u, 64u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        // The longer name differs only in its last character, so comparing just the shared start
        // would hit both.
        const std::string longer = name + "x";
        r->log.clear();
        r->StartCoroutine(r->Forever("named"), name);
        r->StartCoroutine(r->Forever("longer"), longer);
        int calls = 0;
        r->Invoke(name, 0.1f, [&] { ++calls; });
        // Adding 10 tells the calls apart in the total: 1 means only the short name's call ran, 11
        // would mean both did.
        r->Invoke(longer, 0.1f, [&] { calls += 10; });
        EXPECT_TRUE(r->IsInvoking(name));
        // The routine is stopped by the short name and the call cancelled by the longer one, so a
        // mix-up is caught in either direction.
        r->StopCoroutine(name);
        r->CancelInvoke(longer);
        EXPECT_FALSE(r->IsInvoking(longer));
        EXPECT_TRUE(r->IsInvoking(name));
        host.RunSeconds(0.2f);
        EXPECT_EQ(calls, 1);
        ASSERT_FALSE(r->log.empty());
        EXPECT_EQ(r->log.back(), "longer");
        r->StopCoroutine(longer);
        EXPECT_EQ(host.world().RunningRoutineCount(), 0u);
    }
}

// A repeating call keeps its callable, and what that holds, from one call to the next, also
// after a call that threw.
TEST_F(Routines, ARepeatingCallKeepsItsStateThroughThrows) {
    LogCapture capture;
    auto counter = std::make_shared<int>(0);
    r->InvokeRepeating("Tick", 0, 0.1f, [counter] {
        // Calls 2 and 4 throw, so a count of at least 4 shows that the repeat went on after a
        // throw and kept its counter.
        if (++*counter % 2 == 0) throw std::runtime_error("even tick");
    });
    host.RunSeconds(0.45f);
    EXPECT_GE(*counter, 4);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "even tick"));
    EXPECT_TRUE(capture.contains("Invoke 'Tick'"));
    EXPECT_TRUE(r->IsInvoking("Tick"));
    r->CancelInvoke("Tick");
    // Gives the host a frame to drop the cancelled call. After it, the test's own pointer is the
    // only owner left.
    host.Step();
    EXPECT_EQ(counter.use_count(), 1) << "the cancelled call let go of what it held";
}
