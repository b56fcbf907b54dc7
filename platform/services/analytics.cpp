// The file is opened lazily in append mode and flushed per line, so a crash loses no event that
// was reported. See analytics.hpp.

#include "platform/services/analytics.hpp"

#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/log.hpp"

namespace platform::analytics {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "?";
}

AnalyticsService::AnalyticsService(DependencyStatus checkResult, Delivery delivery, MainThreadDispatcher& dispatcher)
    : dispatcher_(dispatcher), delivery_(delivery), checkResult_(checkResult) {}

// An empty callback is dropped and never counts as pending. An immediate answer captures
// checkResult_ now, so a SetCheckResult made before the next Drain does not change it; a manual
// one takes the value held when DeliverPending runs.
void AnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onComplete) {
    if (!onComplete) return;
    if (delivery_ == Delivery::Manual) {
        pending_.push_back(std::move(onComplete));
        return;
    }
    dispatcher_.Post([onComplete = std::move(onComplete), status = checkResult_] { onComplete(status); });
}

std::size_t AnalyticsService::DeliverPending() {
    // The return value counts answers posted, not run: moving a callback out leaves its slot in
    // batch, so three waiting checks return 3 although their handlers run only at a Drain.
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& cb : batch) dispatcher_.Post([cb = std::move(cb), status = checkResult_] { cb(status); });
    return batch.size();
}

std::size_t AnalyticsService::PendingCount() const { return pending_.size(); }

void AnalyticsService::SetCheckResult(DependencyStatus status) { checkResult_ = status; }

void AnalyticsService::LogEvent(std::string_view name) {
    // Numbers follow the list's size, so with two events kept the next gets seq 3. Listeners
    // receive this local copy, which stays valid if a handler logs again and events_ reallocates.
    AnalyticsEvent event{static_cast<std::int64_t>(events_.size()) + 1, std::string(name), analyticsEnabled_, time_};
    events_.push_back(event);
    Append(event);
    onEventLogged.Invoke(event);
}

void AnalyticsService::SetDataFolder(std::filesystem::path folder) {
    // Closing makes the next Append open the file in the new folder; events logged earlier are not
    // copied there. The clear drops the failure flag that closing an unopened stream sets.
    file_.close();
    file_.clear();
    folder_ = std::move(folder);
    warned_ = false;
}

std::filesystem::path AnalyticsService::FilePath() const {
    return folder_.empty() ? std::filesystem::path() : folder_ / "analytics.jsonl";
}

void AnalyticsService::Append(const AnalyticsEvent& event) {
    if (folder_.empty()) return;
    nlohmann::ordered_json line = {{"event", event.name}, {"seq", event.seq}, {"collection", event.collectionEnabled}};
    if (event.time) line["time"] = *event.time;
    if (!file_.is_open()) {
        // With an error code a failed create does not throw; the open below then fails and leads
        // to the warning.
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        file_.clear();
        file_.open(FilePath(), std::ios::app | std::ios::binary);
    }
    if (file_.is_open()) {
        file_ << line.dump() << '\n';
        file_.flush();
    }
    // Catches a failed open as well as a failed write or flush. Closing the stream lets the next
    // event try again.
    if (!file_.is_open() || !file_) {
        if (!warned_)
            Debug::LogWarning("Analytics: cannot write '" + FilePath().string() + "'; events are kept in memory only.");
        warned_ = true;
        file_.close();
        file_.clear();
        return;
    }
    warned_ = false;
}

}  // namespace platform::analytics
