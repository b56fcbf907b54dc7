// The process's device services: the advertising service and the analytics service.
//
// A phone has exactly one of each, so the game reaches them here rather than through scene
// objects. The host or the app configures them before the boot scene runs; they are built on
// first use from that configuration (the analytics file goes to the data folder current at that
// moment). Each frame's start moves a Manual-mode ad service to the simulated real time, so a
// headless run answers at the same frames every time. Reset() drops both services and the
// configuration, for tests. Main thread only.
#pragma once

#include <memory>

#include "platform/services/ads.hpp"
#include "platform/services/analytics.hpp"

namespace platform {

class Phone {
public:
    struct Config {
        ads::AdServiceSettings ads;
        ads::DeliveryMode adDelivery = ads::DeliveryMode::Manual;
        analytics::DependencyStatus analyticsCheck = analytics::DependencyStatus::Available;
        analytics::AnalyticsService::Delivery analyticsDelivery = analytics::AnalyticsService::Delivery::Immediate;
        bool analyticsFile = true;  // append events to the data folder's file
    };

    // Replaces the configuration and drops services already built from the old one.
    static void Configure(Config config);
    static const Config& config();

    static ads::AdService& Ads();
    static analytics::AnalyticsService& Analytics();
    static bool HasAds();

    // Frame start: a Manual-mode ad service catches up with the simulated real time.
    static void FrameStart();

    static void Reset();
};

}  // namespace platform
