// The game's link to the analytics and crash-report service; one per process.
//
// The first copy keeps itself across scene loads; a later copy removes its own object. The
// dependency check answers on the main thread; only an available service switches collection
// on, but events are passed on whatever the answer was.
#pragma once

#include <optional>
#include <string_view>

#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/services/analytics.hpp"
#include "platform/statics.hpp"

class AnalyticTrackers : public platform::Component {
public:
    static AnalyticTrackers* Instance() { return _instance.alive(); }

    std::optional<platform::analytics::AnalyticsApp> app;
    platform::analytics::DependencyStatus dependencyStatus = platform::analytics::DependencyStatus::UnavailableOther;

    void SendAnalytics(std::string_view eventName);

    void Awake() override;
    void Start() override;

private:
    void OnDependenciesChecked(platform::analytics::DependencyStatus status);

    static platform::Ref<AnalyticTrackers> _instance;
    static inline const platform::StaticReset instanceReset{platform::Lifetime::Host, [] { _instance = nullptr; }};
};
