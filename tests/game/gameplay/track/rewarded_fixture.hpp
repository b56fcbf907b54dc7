// The track scene with the advertising layer, its rewarded ad loaded before each test starts.
#pragma once

#include "support/rewarded_scene.hpp"
#include "track_fixture.hpp"

namespace track_test {

class RewardedTrackScene : public testing_support::RewardedScene<TrackScene> {
protected:
    void SetUp() override {
        RewardedScene::SetUp();
        ASSERT_TRUE(WaitForRewardedAd());
    }
};

}  // namespace track_test
