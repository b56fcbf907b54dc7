/*
 * Sends a following runner along a straight track and checks what interrupts it: a side path, a
 * side path behind a rewarded offer, and a cage. The shared fixture lays the track and gives the
 * runner a junction switcher, which moves its follower between splines. Tests build their piece
 * first, step the host once, then start the run and sample the runner at chosen distances.
 */
#include "content/templates/junctions.hpp"

#include <gtest/gtest.h>

#include "game/gameplay/track/track_fixture.hpp"
#include "support/rewarded_scene.hpp"

using namespace platform;

namespace {

// The runner with its junction switcher on a straight track of 200 m.
template <class Scene>
class OnATrack : public Scene {
protected:
    // Describes the same line as the live track component below, for the builder to lay side paths
    // along; change both together.
    SplinePath trackPath{{{0, 0, 0}, {0, 0, 200}}, SplinePath::Type::Linear};
    SplineComputer* track = nullptr;
    Transform* level = nullptr;

    void SetUp() override {
        Scene::SetUp();
        level = GameObject::Create("Level")->transform();
        track = GameObject::Create("Track", level)->AddComponent<SplineComputer>(
            std::vector<Vector3>{{0, 0, 0}, {0, 0, 200}}, SplineComputer::Space::Local, SplinePath::Type::Linear);
        // The base class depends on the template parameter, so inherited members are found only
        // through this->.
        this->follower->SetSpline(track);
        this->follower->SetPercent(0);
        this->controller->gameObject()->template AddComponent<Marrowind::JunctionSwitcher>()->splineFollower = this->follower;
    }
    void Run(float speed) {
        this->Play();
        this->follower->followSpeed = speed;
    }
    // The runner's x while it is at track distance z.
    float XAt(float z) {
        // Should the wait run out before z is reached, the x of that moment is returned.
        this->host.RunUntil([&] { return this->follower->transform()->position().z >= z; }, 60 * 30);
        return this->follower->transform()->position().x;
    }
};

class SidePathContent : public OnATrack<track_test::TrackScene> {};
class SideBonusContent : public OnATrack<testing_support::RewardedScene<track_test::TrackScene>> {
protected:
    void SetUp() override {
        OnATrack::SetUp();
        // The ad has to be ready before the offer is met; a fatal failure here keeps the test body
        // from running.
        ASSERT_TRUE(WaitForRewardedAd());
    }
};

}  // namespace

TEST_F(SidePathContent, TheRunnerTakesTheSidePathAndComesBackWithItsSpeed) {
    content::SidePathParts parts = content::BuildSidePath(trackPath, track, {0.2, 0.6, 8, false, 0}, level);
    EXPECT_EQ(parts.offer, nullptr);
    EXPECT_EQ(parts.enter->splineToSwitch.get(), parts.path);
    EXPECT_EQ(parts.exit->splineToSwitch.get(), track);
    host.Step();
    Run(14);
    // The samples at 30, 80 and 150 lie before, on and after the side path.
    EXPECT_NEAR(XAt(30), 0, 1e-3);
    EXPECT_GT(XAt(80), 7.0f);  // beside the track, at the side path's speed
    EXPECT_EQ(follower->spline(), parts.path);
    EXPECT_FLOAT_EQ(follower->followSpeed, 10);
    EXPECT_NEAR(XAt(150), 0, 1e-3);
    EXPECT_EQ(follower->spline(), track);
    // The runner entered at 14 and was slowed to 10, so the exit has to bring back its earlier
    // speed.
    EXPECT_FLOAT_EQ(follower->followSpeed, 14);
    EXPECT_FLOAT_EQ(steering->movementRange.max, 2.5f);
}

TEST_P(SideBonusContent, TheSidePathOpensOnlyOnTheOffersReward) {
    content::SidePathParts parts = content::BuildSidePath(trackPath, track, {0.2, 0.6, 8, true, 0.1}, level);
    ASSERT_NE(parts.offer, nullptr);
    host.Step();
    Run(14);
    // Called only to drive the runner to z 80, where it is on the side path if the reward was
    // granted.
    XAt(80);
    // Compares two truths, so one body serves both answers: an earned reward must switch the
    // spline, an early close must leave it.
    EXPECT_EQ(follower->spline() == parts.path, Granted());
    EXPECT_EQ(follower->transform()->position().x > 7.0f, Granted());
}

INSTANTIATE_TEST_SUITE_P(Answers, SideBonusContent,
                         ::testing::Values(ads::FullScreenAnswer::EarnRewardAndClose, ads::FullScreenAnswer::CloseEarly),
                         ::testing::PrintToStringParamName());

TEST_F(SidePathContent, ATrackCageHoldsTheRunnerWhileItOpens) {
    SetLevelNumber(2);
    GameObject* at = GameObject::Create("Cage", level);
    at->transform()->SetLocalPosition({0, 0, 20});
    Marrowind::Cage* cage = content::MakeTrackCage(at);
    host.Step();
    Run(10);
    ASSERT_TRUE(host.RunUntil([&] { return cage->canHit; }, 60 * 5));
    // Taken once the cage reports contact; an equal z after 1.4 s proves the runner stood still.
    const float z = follower->transform()->position().z;
    RunGameSeconds(1.4);
    EXPECT_FLOAT_EQ(follower->transform()->position().z, z);
    EXPECT_FALSE(cage->uiObject->activeSelf());
    EXPECT_TRUE(cage->cagebreak->isPlaying());
    RunGameSeconds(0.5);
    // At speed 10, two metres take 0.2 s, so the hold must end within about 0.3 s of the previous
    // check.
    EXPECT_GT(follower->transform()->position().z, z + 2);
}
