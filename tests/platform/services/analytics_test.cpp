/*
 * Exercises the analytics service through what a caller can observe: the answer to a dependency
 * check, the in-memory event list, the event signal and the JSON-lines file. Check answers travel
 * through a MainThreadDispatcher, so a test sees them only after Drain, while a logged event is
 * recorded, announced and written before LogEvent returns. The tests build their own dispatcher
 * and service, dispatcher first because the service is constructed with it. The fixture supplies a
 * folder path per test, and the file tests write beneath it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/log.hpp"
#include "platform/services/analytics.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using namespace platform::analytics;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = testing_support::UniqueTempDir(std::string("critter-analytics-") +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers, so the folder itself does not exist when the test body starts; a
        // missing path is no error for remove_all.
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A file that cannot be opened gives an empty list, so a missing file shows up as a failed
    // comparison.
    static std::vector<std::string> Lines(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

}  // namespace

TEST_F(AnalyticsTest, DependencyCheckAnswersOnlyAtDrain) {
    MainThreadDispatcher dispatcher;
    AnalyticsService service(DependencyStatus::Available, AnalyticsService::Delivery::Immediate, dispatcher);
    std::optional<DependencyStatus> got;
    service.CheckAndFixDependenciesAsync([&](DependencyStatus s) { got = s; });
    // Even with Immediate delivery the handler is only queued, never run inside the call that
    // asked.
    EXPECT_FALSE(got);
    dispatcher.Drain();
    EXPECT_EQ(got, DependencyStatus::Available);
}

TEST_F(AnalyticsTest, ManualCheckWaitsForTheHost) {
    MainThreadDispatcher dispatcher;
    AnalyticsService service(DependencyStatus::UnavailableMissing, AnalyticsService::Delivery::Manual, dispatcher);
    std::vector<DependencyStatus> got;
    service.CheckAndFixDependenciesAsync([&](DependencyStatus s) { got.push_back(s); });
    dispatcher.Drain();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(service.PendingCount(), 1u);
    // Manual delivery has two stages: DeliverPending hands the held answer to the dispatcher and
    // returns how many it moved, and the next Drain runs the handler. The Drain before it
    // therefore had nothing to run.
    EXPECT_EQ(service.DeliverPending(), 1u);
    EXPECT_TRUE(got.empty());
    dispatcher.Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(DependencyStatusName(got[0]), "UnavailableMissing");
    EXPECT_EQ(service.PendingCount(), 0u);
    EXPECT_STREQ(DependencyStatusName(DependencyStatus::UnavailableOther), "UnavailableOther");
}

TEST_F(AnalyticsTest, EventsAreRecordedInOrderAndAppendedAsJsonLines) {
    MainThreadDispatcher dispatcher;
    AnalyticsService service(DependencyStatus::Available, AnalyticsService::Delivery::Immediate, dispatcher);
    // Neither this folder nor its parent exists yet, so the service has to create both before it
    // can write.
    service.SetDataFolder(dir / "data");
    std::vector<std::int64_t> heard;
    service.onEventLogged.Subscribe([&](const AnalyticsEvent& e) { heard.push_back(e.seq); });
    service.LogEvent("Level_Fail_4");  // before collection is on: still reported
    service.SetAnalyticsCollectionEnabled(true);
    service.SetCrashCollectionEnabled(true);
    // Set between the two events, so only the second line carries a "time" key.
    service.SetSimulatedTime(12.5);
    service.LogEvent("Level_Complete_0");

    ASSERT_EQ(service.Events().size(), 2u);
    EXPECT_EQ(heard, (std::vector<std::int64_t>{1, 2})) << "each event is told as it is recorded";
    EXPECT_EQ(service.Events()[0].name, "Level_Fail_4");
    EXPECT_EQ(service.Events()[1].seq, 2);
    EXPECT_TRUE(service.CrashCollectionEnabled());
    EXPECT_EQ(service.FilePath(), dir / "data" / "analytics.jsonl");
    // Read while the service is still alive, so each line must have reached the file by the end of
    // its LogEvent.
    EXPECT_EQ(Lines(service.FilePath()),
              (std::vector<std::string>{R"({"event":"Level_Fail_4","seq":1,"collection":false})",
                                        R"({"event":"Level_Complete_0","seq":2,"collection":true,"time":12.5})"}));

    // A later run appends to the same file.
    AnalyticsService again(DependencyStatus::Available, AnalyticsService::Delivery::Immediate, dispatcher);
    again.SetDataFolder(dir / "data");
    again.LogEvent("Level_Complete_1");
    // Two lines from the first service plus one from the second; truncating on open would leave 1.
    EXPECT_EQ(Lines(service.FilePath()).size(), 3u);
}

TEST_F(AnalyticsTest, WithoutAFolderEventsStayInMemory) {
    MainThreadDispatcher dispatcher;
    AnalyticsService service(DependencyStatus::Available, AnalyticsService::Delivery::Immediate, dispatcher);
    LogCapture log;
    service.LogEvent("Level_Complete_0");
    EXPECT_EQ(service.Events().size(), 1u);
    EXPECT_TRUE(service.FilePath().empty());
    // Having no folder is an ordinary state and not a write failure, hence no warning.
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST_F(AnalyticsTest, UnwritableFolderWarnsOnceAndKeepsEvents) {
    MainThreadDispatcher dispatcher;
    AnalyticsService service(DependencyStatus::Available, AnalyticsService::Delivery::Immediate, dispatcher);
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is in place before the
    // service tries to use its path as a folder.
    std::ofstream(dir / "plain-file") << "x";
    LogCapture log;
    service.SetDataFolder(dir / "plain-file" / "data");  // a folder under a file cannot exist
    service.LogEvent("Level_Complete_0");
    service.LogEvent("Level_Complete_1");
    EXPECT_EQ(service.Events().size(), 2u);
    // Two events failed to reach the disk, but only the first failure is reported.
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "analytics.jsonl"));

    // Pointing at a good folder resumes writing.
    service.SetDataFolder(dir / "ok");
    service.LogEvent("Level_Complete_2");
    // Numbering went on while writing failed, so this event is 3, and events 1 and 2 are not
    // written late.
    EXPECT_EQ(Lines(dir / "ok" / "analytics.jsonl"),
              (std::vector<std::string>{R"({"event":"Level_Complete_2","seq":3,"collection":false})"}));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}
