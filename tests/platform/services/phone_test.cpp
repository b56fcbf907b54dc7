/*
 * Checks that the shared Phone services follow their configuration, are driven by the host's
 * frames and are dropped by Reset. The services and the dispatcher outlive a single test, so the
 * fixture resets them on both sides. Where a test configures, it does so before building the Host
 * and touching a service.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host.hpp"
#include "platform/services/dispatcher.hpp"
#include "platform/services/phone.hpp"
#include "platform/time.hpp"

using namespace platform;

namespace {
class PhoneTest : public ::testing::Test {
protected:
    void SetUp() override { Phone::Reset(); }
    void TearDown() override {
        Phone::Reset();
        // Runs callbacks still queued on the shared dispatcher, so they cannot fire during a later
        // test.
        MainThreadDispatcher::Instance().Drain();
    }
};
}  // namespace

TEST_F(PhoneTest, ManualAdServiceAnswersOnTheFrameItsSimulatedTimeComes) {
    Phone::Config config;
    config.ads.loadLatency = 0.5;
    Phone::Configure(config);
    // A step of 0.125 is exact in binary, so four frames add up to exactly 0.5.
    Host host(Host::Options{0.125f, {}});
    bool answered = false;
    Phone::Ads().GatherConsent([&](std::optional<std::string>) { answered = true; });
    host.RunFrames(3);  // 0.375 s
    EXPECT_FALSE(answered);
    host.Step();  // 0.5 s: advanced and drained in the same frame start
    EXPECT_TRUE(answered);
    EXPECT_DOUBLE_EQ(Phone::Ads().Now(), 0.5);
}

TEST_F(PhoneTest, ConfigureAndResetReplaceTheServices) {
    Phone::Config config;
    config.ads.fillRewarded = false;
    config.analyticsCheck = analytics::DependencyStatus::UnavailableMissing;
    config.analyticsFile = false;
    Phone::Configure(config);
    Host host;
    // The ad service is made by the first Ads() call, and asking HasAds does not make it.
    EXPECT_FALSE(Phone::HasAds());
    EXPECT_FALSE(Phone::Ads().Settings().fillRewarded);
    EXPECT_TRUE(Phone::HasAds());
    EXPECT_TRUE(Phone::Analytics().FilePath().empty());
    Phone::Reset();
    EXPECT_FALSE(Phone::HasAds());
    // Reset drops the configuration too: the new service has the default back.
    EXPECT_TRUE(Phone::Ads().Settings().fillRewarded);
}

TEST_F(PhoneTest, AnalyticsFileGoesToTheHostsDataFolder) {
    Host host;
    EXPECT_EQ(Phone::Analytics().FilePath().parent_path(), std::filesystem::path(host.dataDir()));
}
