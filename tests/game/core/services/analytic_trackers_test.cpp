/*
 * Runs an AnalyticTrackers component inside a Host against a Phone whose dependency check result
 * is chosen per test, then reads back what the phone's analytics service recorded. Open configures
 * the phone first, then builds the host and loads scene 0, whose builder stores the component in
 * tracker. The check's answer comes back through the dispatcher on a later frame, so tests step
 * the host before they read the status. An event, in contrast, shows up in Events() right after
 * SendAnalytics.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/services/analytic_trackers.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/scene.hpp"
#include "platform/services/dispatcher.hpp"
#include "platform/services/phone.hpp"

using namespace platform;
using platform::analytics::AnalyticsService;
using platform::analytics::DependencyStatus;

namespace {

class AnalyticTrackersTest : public ::testing::Test {
protected:
    std::unique_ptr<Host> host;
    LogCapture log;
    Ref<AnalyticTrackers> tracker;

    void SetUp() override { Phone::Reset(); }
    // The host goes first, so its objects are gone before the phone state is reset. The dispatcher
    // is one shared instance, and emptying it last keeps callbacks queued by one test from
    // reaching the next.
    void TearDown() override {
        host.reset();
        Phone::Reset();
        MainThreadDispatcher::Instance().Drain();
    }

    void Open(DependencyStatus check, AnalyticsService::Delivery delivery = AnalyticsService::Delivery::Immediate) {
        Phone::Config config;
        config.analyticsCheck = check;
        config.analyticsDelivery = delivery;
        Phone::Configure(config);
        host = std::make_unique<Host>();
        // The builder runs when the scene loads, not at registration, so tracker stays empty until
        // the Step at the end of Open.
        SceneManager::Register("Boot", 0, [this] { tracker = GameObject::Create("Analytics")->AddComponent<AnalyticTrackers>(); });
        SceneManager::Register("Next", 1, [] { GameObject::Create("AnotherAnalytics")->AddComponent<AnalyticTrackers>(); });
        SceneManager::LoadScene(0);
        host->Step();
    }
};

}  // namespace

TEST_F(AnalyticTrackersTest, AvailableServiceSwitchesCollectionOnAndEventsReachTheFile) {
    Open(DependencyStatus::Available);
    // The status starts as UnavailableOther, so a later Available can only come from the check's
    // answer.
    EXPECT_EQ(tracker->dependencyStatus, DependencyStatus::UnavailableOther);
    host->RunFrames(2);  // first frame asks, the next frame's drain answers
    EXPECT_EQ(tracker->dependencyStatus, DependencyStatus::Available);
    ASSERT_TRUE(tracker->app.has_value());
    EXPECT_TRUE(Phone::Analytics().AnalyticsCollectionEnabled());
    EXPECT_TRUE(Phone::Analytics().CrashCollectionEnabled());
    EXPECT_TRUE(log.contains(LogLevel::Info, "Analytics started."));

    AnalyticTrackers::Instance()->SendAnalytics("Level_Complete_0");
    ASSERT_EQ(Phone::Analytics().Events().size(), 1u);
    EXPECT_EQ(Phone::Analytics().Events()[0].name, "Level_Complete_0");
    std::ifstream in(std::filesystem::path(host->dataDir()) / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // The quotes belong to the search text, so a longer name that merely contains this one would
    // not match.
    EXPECT_NE(line.find("\"Level_Complete_0\""), std::string::npos);
}

TEST_F(AnalyticTrackersTest, UnresolvedDependenciesLogTheStatusAndStillPassEventsOn) {
    Open(DependencyStatus::UnavailableMissing);
    host->RunFrames(2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Could not resolve all analytics dependencies: UnavailableMissing"));
    EXPECT_FALSE(Phone::Analytics().AnalyticsCollectionEnabled());
    EXPECT_FALSE(tracker->app.has_value());
    tracker->SendAnalytics("Level_Fail_4");
    ASSERT_EQ(Phone::Analytics().Events().size(), 1u);
    EXPECT_EQ(Phone::Analytics().Events()[0].name, "Level_Fail_4");
    // The event is kept although collection is off, and it records that state at the time it was
    // sent.
    EXPECT_FALSE(Phone::Analytics().Events()[0].collectionEnabled);
}

TEST_F(AnalyticTrackersTest, EventsBeforeTheAnswerAreSentAsWell) {
    Open(DependencyStatus::Available, AnalyticsService::Delivery::Manual);
    host->RunFrames(3);
    tracker->SendAnalytics("Level_Complete_1");
    EXPECT_EQ(Phone::Analytics().Events().size(), 1u);
    // With manual delivery the answer is still waiting after three frames, so the event above went
    // out before any status was known.
    EXPECT_EQ(Phone::Analytics().PendingCount(), 1u);
    Phone::Analytics().DeliverPending();
    host->Step();
    EXPECT_EQ(tracker->dependencyStatus, DependencyStatus::Available);
}

TEST_F(AnalyticTrackersTest, FirstServiceSurvivesSceneLoadsAndALaterCopyRemovesItself) {
    Open(DependencyStatus::Available);
    host->Step();
    SceneManager::LoadScene(1);
    // The load completes at the end of the first frame, and the second frame gives the new copy
    // time to remove itself.
    host->RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Next");
    ASSERT_TRUE(tracker.alive());
    EXPECT_EQ(AnalyticTrackers::Instance(), tracker.get());
    EXPECT_EQ(FindObjectsOfType<AnalyticTrackers>().size(), 1u);
    EXPECT_EQ(FindGameObject("AnotherAnalytics"), nullptr);
}
