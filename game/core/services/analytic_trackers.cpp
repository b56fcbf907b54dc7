/*
 * Claims the single tracker slot on waking, then asks the analytics service to check its
 * dependencies and turns on collection from the answer.
 */
#include "game/core/services/analytic_trackers.hpp"

#include "platform/log.hpp"
#include "platform/services/phone.hpp"

using namespace platform;
using platform::analytics::DependencyStatus;

Ref<AnalyticTrackers> AnalyticTrackers::_instance;

void AnalyticTrackers::Awake() {
    if (!_instance.alive()) {
        _instance = this;
        DontDestroyOnLoad(gameObject());
    } else if (_instance.get() != this) {
        // Reached only while another live copy holds the slot; a holder that is gone no longer
        // counts, so the next copy takes over.
        Destroy(gameObject());
    }
}

void AnalyticTrackers::Start() {
    // The answer may come after this component is gone, so the callback checks the handle first.
    Ref<AnalyticTrackers> self(this);
    Phone::Analytics().CheckAndFixDependenciesAsync([self](DependencyStatus status) {
        if (auto* tracker = self.alive()) tracker->OnDependenciesChecked(status);
    });
}

void AnalyticTrackers::OnDependenciesChecked(DependencyStatus status) {
    // Kept on failure too, when `app` is left unset.
    dependencyStatus = status;
    if (status == DependencyStatus::Available) {
        auto& service = Phone::Analytics();
        app = service.DefaultInstance();
        service.SetAnalyticsCollectionEnabled(true);
        service.SetCrashCollectionEnabled(true);
        Debug::Log("Analytics started.");
    } else {
        Debug::LogError(std::string("Could not resolve all analytics dependencies: ") + analytics::DependencyStatusName(status));
    }
}

void AnalyticTrackers::SendAnalytics(std::string_view eventName) { Phone::Analytics().LogEvent(eventName); }
