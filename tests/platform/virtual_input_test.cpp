// The virtual axis registry the on-screen steering writes and the run reads.
#include <gtest/gtest.h>

#include <optional>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/virtual_input.hpp"

using namespace platform;

TEST(VirtualAxes, SetRegistersAndGetReadsBack) {
    Host host;
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    // Setting an unknown name registers it on the way, so no RegisterAxis call is needed first.
    // The value is stored as given, which is why exact comparison works here.
    VirtualInput::SetAxis("Horizontal", -0.1f);
    EXPECT_TRUE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), -0.1f);
    EXPECT_EQ(VirtualInput::GetAxisRaw("Horizontal"), -0.1f);
    VirtualInput::SetAxis("Horizontal", 0.5f);
    VirtualInput::SetAxis("Vertical", 1.0f);
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 1.0f);
}

TEST(VirtualAxes, UnknownAxisReadsZeroWithOneWarningPerName) {
    Host host;
    LogCapture log;
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
    // The raw read shares the record of warned names with GetAxis: three reads of one missing axis
    // still leave a single warning.
    EXPECT_EQ(VirtualInput::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Horizontal"));
    VirtualInput::GetAxis("Vertical");
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
    // Reading does not register.
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
}

TEST(VirtualAxes, RegisterTwiceIsRefusedAndUnregisterForgets) {
    Host host;
    LogCapture log;
    EXPECT_TRUE(VirtualInput::RegisterAxis("Horizontal"));
    // A freshly registered axis reads zero until something sets it.
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
    VirtualInput::SetAxis("Horizontal", 0.3f);
    EXPECT_FALSE(VirtualInput::RegisterAxis("Horizontal"));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.3f) << "a refused register keeps the value";
    EXPECT_TRUE(VirtualInput::UnregisterAxis("Horizontal"));
    // The first call removed the axis, so the second finds nothing and reports false.
    EXPECT_FALSE(VirtualInput::UnregisterAxis("Horizontal"));
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
}

TEST(VirtualAxes, EachHostStartsWithNone) {
    {
        // This Host is destroyed at the closing brace, before the next one is built, so a value
        // seen later could only have leaked between hosts.
        Host host;
        VirtualInput::SetAxis("Horizontal", 1.0f);
    }
    Host host;
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    VirtualInput::SetAxis("Horizontal", 1.0f);
    VirtualInput::Reset();
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
}

// Axes asked over and over are found beside the last ones asked; an axis gone and set again, a
// name that shares a prefix and the fallback registry without a world read what was set last.
TEST(VirtualAxes, RepeatedAsksReadTheLatestValueOfTheRightAxis) {
    for (const bool withWorld : {true, false}) {
        std::optional<Host> host;
        // On the second pass the optional stays empty, so the same calls run with no Host alive.
        if (withWorld) host.emplace();
        // Clearing at the start and again at the end of each pass matters most without a Host,
        // since no host teardown then empties the registry for whatever runs next.
        VirtualInput::Reset();
        for (int frame = 0; frame < 3; ++frame) {
            VirtualInput::SetAxis("Horizontal", 0.1f * static_cast<float>(frame));
            VirtualInput::SetAxis("Vertical", -0.2f * static_cast<float>(frame));
            // The value never changes while the other two do, so a lookup that confused this name
            // with its prefix "Horizontal" would show at once.
            VirtualInput::SetAxis("Horizontal2", 7.0f);
            EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.1f * static_cast<float>(frame));
            EXPECT_EQ(VirtualInput::GetAxis("Vertical"), -0.2f * static_cast<float>(frame));
            EXPECT_EQ(VirtualInput::GetAxis("Horizontal2"), 7.0f);
        }
        EXPECT_TRUE(VirtualInput::UnregisterAxis("Horizontal"));
        EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
        // The last pass of the loop had frame 2, hence -0.2 * 2 = -0.4. Removing Horizontal must
        // not disturb where its neighbour is found.
        EXPECT_EQ(VirtualInput::GetAxis("Vertical"), -0.4f);
        VirtualInput::SetAxis("Horizontal", 3.0f);
        EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 3.0f);
        VirtualInput::Reset();
        EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));
        VirtualInput::SetAxis("Vertical", 5.0f);
        EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 5.0f);
        EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);  // gone with the reset: warned once
        VirtualInput::Reset();
    }
}
