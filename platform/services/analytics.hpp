// Stand-in for the analytics and crash-report service.
//
// The dependency check answers through the MainThreadDispatcher, at once (Immediate) or when the
// host says (Manual). Every logged event is kept in memory in order and, when the host has set a
// data folder, appended as one JSON line to "analytics.jsonl" there, so a person can read what
// the game reported. Lines hold only deterministic fields (sequence number, name, collection
// state, and the simulated time when the host sets one). A file that cannot be written costs a
// warning, once per failing spell, never the event. Main thread only, except that the check's
// answer may be posted from anywhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.hpp"
#include "platform/services/dispatcher.hpp"

namespace platform::analytics {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

struct AnalyticsEvent {
    std::int64_t seq = 0;  // 1 for the first event
    std::string name;
    bool collectionEnabled = false;
    std::optional<double> time;  // simulated time set by the host, if any
};

class AnalyticsService {
public:
    enum class Delivery { Immediate, Manual };

    explicit AnalyticsService(DependencyStatus checkResult = DependencyStatus::Available,
                              Delivery delivery = Delivery::Immediate,
                              MainThreadDispatcher& dispatcher = MainThreadDispatcher::Instance());
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // The result reaches onComplete at a Drain of the dispatcher: posted at once (Immediate) or
    // by DeliverPending (Manual).
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onComplete);
    std::size_t DeliverPending();
    std::size_t PendingCount() const;
    void SetCheckResult(DependencyStatus status);

    const AnalyticsApp& DefaultInstance() const { return app_; }
    void SetAnalyticsCollectionEnabled(bool enabled) { analyticsEnabled_ = enabled; }
    void SetCrashCollectionEnabled(bool enabled) { crashEnabled_ = enabled; }
    bool AnalyticsCollectionEnabled() const { return analyticsEnabled_; }
    bool CrashCollectionEnabled() const { return crashEnabled_; }

    // Recorded whatever the dependency status or collection state.
    void LogEvent(std::string_view name);
    const std::vector<AnalyticsEvent>& Events() const { return events_; }
    // Each event as it is recorded, on the caller's thread.
    Event<const AnalyticsEvent&> onEventLogged;

    // Empty: memory only. The folder is created when missing.
    void SetDataFolder(std::filesystem::path folder);
    std::filesystem::path FilePath() const;
    void SetSimulatedTime(std::optional<double> seconds) { time_ = seconds; }

private:
    void Append(const AnalyticsEvent& event);

    MainThreadDispatcher& dispatcher_;
    Delivery delivery_;
    DependencyStatus checkResult_;
    std::vector<std::function<void(DependencyStatus)>> pending_;
    AnalyticsApp app_;
    bool analyticsEnabled_ = false;
    bool crashEnabled_ = false;
    std::vector<AnalyticsEvent> events_;
    std::filesystem::path folder_;
    std::ofstream file_;
    bool warned_ = false;
    std::optional<double> time_;
};

}  // namespace platform::analytics
