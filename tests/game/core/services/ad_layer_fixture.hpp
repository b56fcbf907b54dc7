// A boot scene reduced to the advertising layer and its overlay, over a Manual-mode ad service
// that the host moves with the simulated real time, plus a small gameplay scene to switch to.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game/core/services/admob_manager.hpp"
#include "platform/application.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/services/dispatcher.hpp"
#include "support/printers.hpp"
#include "platform/services/phone.hpp"
#include "platform/time.hpp"

namespace ad_test {

inline AdSetting TestUnits() {
    AdSetting s;
    s.admobAppIdAndroid = "app-a";
    s.admobAppIdIOS = "app-i";
    s.admobBannerIdAndroid = "banner-a";
    s.admobBannerIdIOS = "banner-i";
    s.admobBannerIdLargeAndroid = "rect-a";
    s.admobBannerIdLargeIOS = "rect-i";
    s.admobInterstitialIdAndroid = "inter-a";
    s.admobInterstitialIdIOS = "inter-i";
    s.admobRewardedIdAndroid = "rewarded-a";
    s.admobRewardedIdIOS = "rewarded-i";
    s.admobAppOpenIdAndroid = "open-a";
    s.admobAppOpenIdIOS = "open-i";
    return s;
}

class AdLayerTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<platform::LogCapture> log;
    platform::Ref<AdmobManager> layer;
    platform::Ref<platform::GameObject> overlay;
    std::string firstScene = "Gameplay";
    platform::ads::DeliveryMode delivery = platform::ads::DeliveryMode::Manual;
    // The phone's platform, set once the host has put the settings back to their defaults.
    platform::RuntimePlatform phonePlatform = platform::RuntimePlatform::Android;

    void SetUp() override { platform::Phone::Reset(); }
    void TearDown() override {
        host.reset();
        log.reset();
        platform::Phone::Reset();
        platform::MainThreadDispatcher::Instance().Drain();
    }

    platform::ads::AdService& service() { return platform::Phone::Ads(); }

    // Builds the world and opens the boot scene; the layer's first frame is the next Step.
    void Open(platform::ads::AdServiceSettings settings = {}, float frameSeconds = 1.0f / 60.0f) {
        platform::Phone::Config config;
        config.ads = settings;
        config.adDelivery = delivery;
        config.analyticsFile = false;
        platform::Phone::Configure(config);
        platform::Host::Options options;
        options.frameSeconds = frameSeconds;
        host = std::make_unique<platform::Host>(options);
        platform::Application::platform = phonePlatform;
        log = std::make_unique<platform::LogCapture>();
        platform::SceneManager::Register("Boot", 0, [this] {
            auto* root = platform::GameObject::Create("AdmobManager");
            auto* cover = platform::GameObject::Create("AdOverlay", root->transform());
            cover->SetActive(false);
            auto* m = root->AddComponent<AdmobManager>();
            m->adSettings = TestUnits();
            m->SceneName = firstScene;
            m->loadingScreen = cover;
            layer = m;
            overlay = cover;
        });
        platform::SceneManager::Register("Gameplay", 1, [] { platform::GameObject::Create("Ground"); });
        platform::SceneManager::LoadScene(0);
        host->Step();  // the boot scene is built at the end of this frame
    }

    bool InGameplay() const { return platform::SceneManager::GetActiveScene().name == "Gameplay"; }

    // Boot, switch scenes and let every staggered load land.
    void Settle(platform::ads::AdServiceSettings settings = {}) {
        Open(settings);
        ASSERT_TRUE(host->RunUntil([&] { return InGameplay(); }, 2000));
        host->RunSeconds(5.0f);  // the staggered loads end about 5.5 s after the start
        log->clear();
    }

    int CountCalls(const std::string& prefix) const {
        auto calls = platform::Phone::Ads().CallLog();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    int Index(const std::string& text) const {
        const auto& lines = log->lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return static_cast<int>(i);
        return -1;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (auto& l : log->lines()) n += l.text == text;
        return n;
    }
    bool HasPrefix(const std::string& prefix) const {
        for (auto& l : log->lines())
            if (l.text.rfind(prefix, 0) == 0) return true;
        return false;
    }
    bool Has(platform::LogLevel level, const std::string& text) const {
        for (auto& l : log->lines())
            if (l.level == level && l.text == text) return true;
        return false;
    }
};

}  // namespace ad_test
