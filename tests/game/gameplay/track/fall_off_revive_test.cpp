/*
 * Runs a player along a short track into a fall-off zone, waits for the delayed fail, then asks
 * for a revive through a rewarded ad. The test runs once for each ad answer: an earned reward must
 * undo all that the fall changed and let the run reach the final trigger, while closing early
 * leaves the game in the revive state. Both contacts come from the follower's own motion, so the
 * positions on the track matter: zone at 10, final trigger at 50, track end at 60.
 */
#include <gtest/gtest.h>

#include "game/gameplay/track/end_point.hpp"
#include "game/gameplay/track/pickups.hpp"
#include "platform/camera_rig.hpp"
#include "rewarded_fixture.hpp"

using namespace platform;

namespace {

// A short straight track with a fall-off zone on it and the final trigger at its end.
class FallOffRevive : public track_test::RewardedTrackScene {
protected:
    Marrowind::CuttFail* zone = nullptr;
    CameraBrain* brain = nullptr;

    void SetUp() override {
        RewardedTrackScene::SetUp();
        SetLevelNumber(3);
        brain = GameObject::Create("Main Camera")->AddComponent<CameraBrain>();
        cams->cameraBrain = brain;
        auto* track = GameObject::Create("Track")->AddComponent<SplineComputer>(
            std::vector<Vector3>{{0, 0, 0}, {0, 0, 60}}, SplineComputer::Space::World, SplinePath::Type::Linear);
        follower->SetSpline(track);
        follower->SetPercent(0);
        {
            BuildScope scope;
            Collider* trigger = nullptr;
            zone = Piece<Marrowind::CuttFail>("FallOff", &trigger);
            zone->transform()->SetPosition({0, 0, 10});
            static_cast<BoxCollider*>(trigger)->size = {6, 3, 1};
            zone->DelayInDead = 0.5f;
            GameObject* center = GameObject::Create("Center", zone->transform());
            // Off to the side of the track, so being thrown towards it visibly changes the
            // player's local position.
            center->transform()->SetLocalPosition({4, 0, 2});
            zone->centerPoint = center->transform();
            zone->rotation = {0, 90, 30};
        }
        Collider* end = nullptr;
        Piece<GameEnd>("GameEnd", &end)->transform()->SetPosition({0, 0, 50});
        static_cast<BoxCollider*>(end)->size = {6, 3, 1};
        // A known value for the revive to bring back; the test compares against it after the fall.
        body->constraints = RigidbodyConstraints::FreezeRotation;
        host.Step();
    }
};

}  // namespace

TEST_P(FallOffRevive, FailsOneAndAHalfSecondsAfterTheContactAndTheReviveCanFinishTheLevel) {
    Play();
    follower->followSpeed = 10;
    const Vector3 localBefore = controller->transform()->localPosition();
    ASSERT_TRUE(host.RunUntil([&] { return zone->isSpiderDead; }, 200));
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(brain->enabled());
    // With DelayInDead at 0.5 the fail comes 1.5 s after the contact, so 1.4 is just before it and
    // 1.55 just after.
    RunGameSeconds(1.4);
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
    RunGameSeconds(0.15);
    EXPECT_EQ(levelFails, 1);
    EXPECT_NE(controller->transform()->localPosition(), localBefore);  // thrown and turned

    controller->RevivePlayer();
    host.RunSeconds(3);
    // Without the reward the fall is not undone: the collider stays off and the run waits in the
    // revive state.
    if (!Granted()) {
        EXPECT_EQ(GameManagers::gameState, GameState::Revive);
        EXPECT_FALSE(collider->enabled());
        return;
    }
    ASSERT_EQ(GameManagers::gameState, GameState::Gameplay);
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(brain->enabled());
    EXPECT_TRUE(steering->CanControl());
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeRotation);
    EXPECT_NEAR((controller->transform()->localPosition() - localBefore).magnitude(), 0, 1e-3);
    EXPECT_NEAR(Quaternion::Angle(controller->transform()->localRotation(), Quaternion::identity()), 0, 0.01);

    follower->followSpeed = 10;  // what the speed profile gives the revived run
    // The revived player has about 40 units to go. The unchanged fail count shows that leaving the
    // zone does not trigger it a second time.
    EXPECT_TRUE(host.RunUntil([&] { return levelCompletes == 1; }, 600));
    EXPECT_EQ(levelFails, 1);
}

// The printed name of each answer becomes part of the test's name, so a failure tells which answer
// it belongs to.
INSTANTIATE_TEST_SUITE_P(Answers, FallOffRevive,
                         ::testing::Values(ads::FullScreenAnswer::EarnRewardAndClose, ads::FullScreenAnswer::CloseEarly),
                         ::testing::PrintToStringParamName());
