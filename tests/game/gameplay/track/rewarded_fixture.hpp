// The track scene with the advertising layer in it, over a Manual-mode ad service whose user
// gives the answer under test.
#pragma once

#include <gtest/gtest.h>

#include "game/core/services/admob_manager.hpp"
#include "platform/services/dispatcher.hpp"
#include "platform/services/phone.hpp"
#include "track_fixture.hpp"

namespace track_test {

class RewardedTrackScene : public TrackScene, public ::testing::WithParamInterface<platform::ads::FullScreenAnswer> {
protected:
    platform::Ref<AdmobManager> ads;

    bool Granted() const { return GetParam() == platform::ads::FullScreenAnswer::EarnRewardAndClose; }

    void SetUp() override {
        using namespace platform;
        Phone::Reset();
        Phone::Config config;
        config.ads.userAnswer = GetParam();
        config.analyticsFile = false;
        Phone::Configure(config);
        TrackScene::SetUp();
        {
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
        ASSERT_TRUE(host.RunUntil([&] { return ads->rewardedAd() != nullptr; }, 2000));
    }
    void TearDown() override {
        TrackScene::TearDown();
        platform::Phone::Reset();
        platform::MainThreadDispatcher::Instance().Drain();
    }
};

}  // namespace track_test
