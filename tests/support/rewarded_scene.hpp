// A gameplay test scene with the advertising layer in it, over a Manual-mode ad service whose
// user gives the answer under test (the test's parameter).
#pragma once

#include <gtest/gtest.h>

#include "game/core/services/admob_manager.hpp"
#include "platform/resources.hpp"
#include "platform/services/dispatcher.hpp"
#include "platform/services/phone.hpp"
#include "support/printers.hpp"

namespace testing_support {

template <class Scene>
class RewardedScene : public Scene, public ::testing::WithParamInterface<platform::ads::FullScreenAnswer> {
protected:
    platform::Ref<AdmobManager> ads;

    bool Granted() const { return this->GetParam() == platform::ads::FullScreenAnswer::EarnRewardAndClose; }
    bool WaitForRewardedAd() {
        return this->host.RunUntil([&] { return ads->rewardedAd() != nullptr; }, 2000);
    }

    void SetUp() override {
        using namespace platform;
        Phone::Reset();
        Phone::Config config;
        config.ads.userAnswer = this->GetParam();
        config.analyticsFile = false;
        Phone::Configure(config);
        Scene::SetUp();
        BuildScope scope;
        auto* layer = GameObject::Create("AdmobManager")->AddComponent<AdmobManager>();
        auto* cover = GameObject::Create("AdOverlay", layer->transform());
        cover->SetActive(false);
        layer->loadingScreen = cover;
        layer->SceneName = "NoSuchScene";  // the layer's boot hand-over goes nowhere here
        layer->adSettings.admobRewardedIdAndroid = "rewarded-a";
        layer->adSettings.admobRewardedIdIOS = "rewarded-i";
        ads = layer;
    }
    void TearDown() override {
        Scene::TearDown();
        platform::Phone::Reset();
        platform::MainThreadDispatcher::Instance().Drain();
    }
};

}  // namespace testing_support
