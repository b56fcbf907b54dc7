/*
 * Checks updaters that call an action every frame until it answers true or they are stopped by
 * name, and their fixed-update twin. Each updater has an object named after it beside one global
 * holder, and sits in a shared list until it ends.
 */
#include "game/core/framework/function_updater.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"

using namespace platform;
using Vostrel::FixedUpdator::FunctionFixedUpdator;
using Vostrel::Updator::FunctionUpdater;

TEST(FunctionUpdater, RunsEveryFrameUntilItAnswersTrue) {
    Host host;
    int calls = 0;
    // Answers true on the third call, so the other seven of the ten frames must add nothing.
    FunctionUpdater::Create([&] { return ++calls == 3; }, "count");
    EXPECT_NE(FindGameObject("FunctionUpdater_Global"), nullptr);
    EXPECT_NE(FindGameObject("FunctionUpdater Object count"), nullptr);
    host.RunFrames(10);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(FunctionUpdater::updaterList.empty());
    EXPECT_EQ(FindGameObject("FunctionUpdater Object count"), nullptr);
}

TEST(FunctionUpdater, PauseResumeAndStopsByName) {
    Host host;
    int a = 0, b = 0, c = 0;
    auto ra = FunctionUpdater::Create([&] { ++a; }, "x");
    FunctionUpdater::Create([&] { ++b; }, "x");
    FunctionUpdater::Create([&] { ++c; }, "y");
    host.RunFrames(2);
    // While paused, a stays at 2 and b goes on to 3. Resume does not move a either, because the
    // stop by name removes it before the next frame.
    ra->Pause();
    host.Step();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    ra->Resume();
    FunctionUpdater::StopUpdaterWithName("x");  // the first of that name only
    host.Step();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    FunctionUpdater::Create([&] { ++c; }, "y", true, true);  // replaces every "y"
    FunctionUpdater::StopAllUpdatersWithName("x");
    host.RunFrames(3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(c, 4 + 3);  // the old "y" ran 4 times before it was replaced
    // Null must be tolerated: the call only has to return.
    FunctionUpdater::DestroyUpdater(nullptr);
}

TEST(FunctionFixedUpdator, UsesItsOwnNamesAndRunsOncePerFrame) {
    Host host;
    int calls = 0;
    FunctionFixedUpdator::Create([&] { ++calls; }, "f");
    EXPECT_NE(FindGameObject("FixedUpdater_Global"), nullptr);
    EXPECT_NE(FindGameObject("FixedUpdater Object f"), nullptr);
    host.Step(0.1f);  // five fixed steps' worth of time, one frame
    EXPECT_EQ(calls, 1);
}
