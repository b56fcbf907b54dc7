/*
 * Keeps one ad service and one analytics service for the process, each built from the stored
 * config when first asked for. Configure and Reset destroy both, so references obtained earlier
 * must not be used afterwards, and the next request builds a new service. FrameStart hands the
 * frame's unscaled time to whichever services already exist.
 */
#include "platform/services/phone.hpp"

#include "platform/application.hpp"
#include "platform/time.hpp"

namespace platform {

namespace {
struct State {
    Phone::Config config;
    std::unique_ptr<ads::AdService> ads;
    std::unique_ptr<analytics::AnalyticsService> analytics;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void Phone::Configure(Config config) {
    Reset();
    state().config = std::move(config);
}

const Phone::Config& Phone::config() { return state().config; }

ads::AdService& Phone::Ads() {
    State& s = state();
    if (!s.ads) s.ads = std::make_unique<ads::AdService>(s.config.ads, s.config.adDelivery);
    return *s.ads;
}

analytics::AnalyticsService& Phone::Analytics() {
    State& s = state();
    if (!s.analytics) {
        s.analytics = std::make_unique<analytics::AnalyticsService>(s.config.analyticsCheck, s.config.analyticsDelivery);
        if (s.config.analyticsFile) s.analytics->SetDataFolder(Application::persistentDataPath());
    }
    return *s.analytics;
}

bool Phone::HasAds() { return state().ads != nullptr; }

void Phone::FrameStart() {
    State& s = state();
    // Tests the pointer instead of calling Ads(), which would create the service. A threaded
    // service runs on its own clock.
    if (s.ads && s.ads->Mode() == ads::DeliveryMode::Manual) s.ads->Advance(Time::unscaledTime);
    if (s.analytics) s.analytics->SetSimulatedTime(Time::unscaledTime);
}

void Phone::Reset() {
    State& s = state();
    // The ad service joins its worker here, before anything it might still post to is gone.
    s.ads.reset();
    s.analytics.reset();
    s.config = Config{};
}

}  // namespace platform
