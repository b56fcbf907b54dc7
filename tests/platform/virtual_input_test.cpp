// The virtual axis registry the on-screen steering writes and the run reads.
#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/virtual_input.hpp"

using namespace platform;

TEST(VirtualAxes, SetRegistersAndGetReadsBack) {
    Host host;
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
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
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
    VirtualInput::SetAxis("Horizontal", 0.3f);
    EXPECT_FALSE(VirtualInput::RegisterAxis("Horizontal"));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.3f) << "a refused register keeps the value";
    EXPECT_TRUE(VirtualInput::UnregisterAxis("Horizontal"));
    EXPECT_FALSE(VirtualInput::UnregisterAxis("Horizontal"));
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
}

TEST(VirtualAxes, EachHostStartsWithNone) {
    {
        Host host;
        VirtualInput::SetAxis("Horizontal", 1.0f);
    }
    Host host;
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    VirtualInput::SetAxis("Horizontal", 1.0f);
    VirtualInput::Reset();
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
}
