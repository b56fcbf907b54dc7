/*
 * Drives a SpiderController through the game states and checks what each one does to its position,
 * model, body, collider and movement behaviours. State changes go in through the static
 * GameManagers events, and the controller reacts by hiding or showing the creature and by giving
 * or taking control from the selected behaviour. Steering is used during the run and walking in
 * the hub afterwards; both are shared objects reached through the fixture. The last part puts an
 * ad service behind RevivePlayer, where the Revive state comes first and the actual return to
 * Gameplay waits for the reward.
 */
#include <gtest/gtest.h>

#include "game/core/services/admob_manager.hpp"
#include "platform/log.hpp"
#include "platform/services/dispatcher.hpp"
#include "platform/services/phone.hpp"
#include "platform/virtual_input.hpp"
#include "player_fixture.hpp"
#include "support/rewarded_scene.hpp"

using namespace platform;

namespace {

// Starts each test at level number 3, above the lowest level, and wraps the state events so that
// the tests read as a run. LaneX is the controller's local x, the sideways offset that steering
// changes, while the distance along z is on the creature's transform.
class RunController : public testing_support::PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        SetLevelNumber(3);
    }
    void Play() { GameManagers::changeGameState.Invoke(GameState::Gameplay); }
    void Fail() { GameManagers::changeGameState.Invoke(GameState::Fail); }
    float LaneX() const { return controller->transform()->localPosition().x; }
};

}  // namespace

TEST_F(RunController, RevivePositionsAfterJumpHurdleDeaths) {
    creature->transform()->SetLocalPosition({0, 0, 10});
    Play();
    EXPECT_EQ(controller->initialPos, Vector3(0, 0, 10));
    EXPECT_TRUE(rig->IsInState("GamePlay"));

    controller->haveJumpHurdle = true;  // as the spider hurdle leaves it before its Fail
    Fail();
    EXPECT_FALSE(creature->PlayerInsect()->activeSelf());
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_TRUE(body->isKinematic);
    controller->Revive();
    EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
    // A death on a jump hurdle sets the player back 3 along z, 10 to 7, so that the run does not
    // resume on the obstacle. initialPos has to follow, since it holds the position the run starts
    // from.
    EXPECT_EQ(creature->transform()->localPosition(), Vector3(0, 0, 7));
    EXPECT_EQ(controller->initialPos, Vector3(0, 0, 7));
    EXPECT_TRUE(creature->PlayerInsect()->activeSelf());
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(creature->currentAnimator->IsInState("Walk"));

    // The flag is not set again before this death, yet the step back happens once more: Revive
    // leaves haveJumpHurdle as it was.
    Fail();
    controller->Revive();
    EXPECT_EQ(creature->transform()->localPosition(), Vector3(0, 0, 4));  // 3 back twice in all

    // With the flag cleared, a revive resumes at the place of death.
    controller->haveJumpHurdle = false;
    Fail();
    controller->Revive();
    EXPECT_EQ(creature->transform()->localPosition(), Vector3(0, 0, 4));
}

TEST_F(RunController, ReviveRunsTheRewardHookAndTheRunStartHandlers) {
    int granted = 0, starts = 0;
    GameManagers::OnRewardGranted.Subscribe(state, [&] { ++granted; });  // owned: static events outlive the test
    GameManagers::onGameplay.Subscribe(state, [&] { ++starts; });
    Play();
    Fail();
    controller->Revive();
    EXPECT_EQ(granted, 1);
    // One start comes from Play and the second from Revive, which raises Gameplay again. Handlers
    // of onGameplay must therefore cope with running more than once per run.
    EXPECT_EQ(starts, 2);
}

TEST_F(RunController, SteeringStaysInsideTheLane) {
    // Both clamps are distances from the centre, so the lane runs from -minClamp to +maxClamp.
    // With 0.5 and 2.0, steering left stops at -0.5, not at -2.0.
    struct Case { float minClamp, maxClamp, axis, expected; } cases[] = {
        {1.5f, 1.5f, 1.0f, 1.5f},
        {1.5f, 1.5f, -1.0f, -1.5f},
        {0.5f, 2.0f, -1.0f, -0.5f},
        {0.0f, 0.0f, 1.0f, 0.0f},   // both clamps 0: pinned
        {0.0f, 0.0f, -1.0f, 0.0f},
    };
    for (auto c : cases) {
        steering->movementRange = TARNWICK::RangeBy(0, c.minClamp, c.maxClamp);
        controller->transform()->SetLocalPosition({0, 0, 0});
        Play();
        VirtualInput::SetAxis("Horizontal", c.axis);
        // Three seconds of full steering is long enough to reach the edge, so the result shows the
        // clamp and not the speed.
        RunGameSeconds(3);
        EXPECT_NEAR(LaneX(), c.expected, 1e-4f) << c.minClamp << " " << c.maxClamp << " " << c.axis;
        // Ends the run so that the next case's Play starts steering afresh.
        Fail();
    }
}

TEST_F(RunController, SteeringMovesAtItsSpeedEachPhysicsStep) {
    // A lane of 5 to each side keeps the clamp out of this measurement.
    steering->movementRange = TARNWICK::RangeBy(0, 5, 5);
    Play();
    VirtualInput::SetAxis("Horizontal", 0.5f);
    // Movement happens in physics steps, so the distance is compared with the fixed time that
    // really passed, which may differ from the requested second by part of a step.
    const double start = Time::fixedTime;
    RunGameSeconds(1);
    const float seconds = static_cast<float>(Time::fixedTime - start);
    EXPECT_NEAR(LaneX(), 0.5f * steering->moveSpeed * seconds, 1e-3f);
}

TEST_F(RunController, TheSceneClampsResetTheSharedLaneAtCreation) {
    steering->movementRange.min = 0;  // an earlier level's end point zeroed the shared asset
    steering->movementRange.max = 0;
    {
        // The clamps and behaviours are assigned before the scope closes, so they are in place
        // when the new controller is brought to life and writes its clamps into the steering
        // object. Without that write, a range left at 0 by an earlier level would pin the player
        // to the centre.
        BuildScope scope;
        auto* other = GameObject::Create("OtherPlayer")->AddComponent<SpiderController>();
        other->minClamp = 2;
        other->maxClamp = 3;
        other->spiderBehaviours = {steering, walking};
    }
    EXPECT_FLOAT_EQ(steering->movementRange.min, 2);
    EXPECT_FLOAT_EQ(steering->movementRange.max, 3);
}

TEST_F(RunController, AfterTheRunEndsOnlyHubWalkingMoves) {
    steering->movementRange = TARNWICK::RangeBy(0, 5, 5);
    Play();
    GameManagers::changeGameState.Invoke(GameState::Complete);
    host.Step();
    // Complete removes the follower altogether, unlike Fail, so code that runs after the end must
    // test splineMove before using it.
    EXPECT_FALSE(controller->splineMove);  // the follower component is gone
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(creature->PlayerInsect()->activeSelf());
    EXPECT_FALSE(badge->activeSelf());

    // Index 1 is the walking behaviour. Selecting it must not hand control back to steering, which
    // is why a full horizontal axis leaves x unchanged below.
    controller->RunSpiderBehaviour(1);
    EXPECT_TRUE(walking->CanControl());
    EXPECT_FALSE(steering->CanControl());
    const float x = LaneX();
    VirtualInput::SetAxis("Horizontal", 1);
    RunGameSeconds(1);
    EXPECT_FLOAT_EQ(LaneX(), x);

    // A joystick drag walks the body forward; releasing it stops at once.
    body->isKinematic = false;
    host.PointerDown({500, 500});
    host.Step();
    host.PointerMove({500, 700});
    RunGameSeconds(0.2);
    EXPECT_GT(walking->currentVelocity.magnitude(), 0);
    host.PointerUp({500, 700});
    RunGameSeconds(0.1);
    // Just x and z are compared, because the vertical part belongs to gravity.
    EXPECT_FLOAT_EQ(walking->currentVelocity.x, 0);
    EXPECT_FLOAT_EQ(walking->currentVelocity.z, 0);
}

TEST_F(RunController, FailStopsButKeepsTheFollowerAndCollider) {
    follower->followSpeed = 12;
    Play();
    Fail();
    host.Step();
    // The follower must outlive a Fail because a revive continues along the same path. Its speed
    // is set to 0 instead, and the non-zero 12 above makes that change visible.
    ASSERT_TRUE(controller->splineMove);
    EXPECT_FLOAT_EQ(follower->followSpeed, 0);
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(steering->CanControl());
}

TEST_F(RunController, EndsAfterTheFollowerBodyAndColliderHaveGone) {
    Play();
    Destroy(follower);
    Destroy(body);
    Destroy(collider);
    // Lets the destruction take effect, so the controller meets references that are already empty.
    // The log is captured from here on, which limits the error count to the state changes and the
    // revive.
    host.Step();
    LogCapture log;
    GameManagers::changeGameState.Invoke(GameState::Complete);
    Fail();
    controller->Revive();
    host.Step();
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(RunController, DamageGoesToTheHealthRecord) {
    controller->spiderHealthSystem.m_MaxHealth = 50;
    controller->spiderHealthSystem.m_Health = 50;
    int deaths = 0;
    controller->spiderHealthSystem.OnDeath().Subscribe([&] { ++deaths; });
    // Callers reach the controller through the damage interface, which passes the hit on to its
    // health record: 50 less 20 leaves 30.
    TARNWICK::HealthSystem::IDamageable* target = controller;
    target->Damage(20, {0, 1, 0});
    EXPECT_FLOAT_EQ(controller->spiderHealthSystem.m_Health, 30);
    target->DestroyObject();
    EXPECT_EQ(deaths, 1);
    // DestroyObject ends life without draining health, so isAlive is not the same as health above
    // 0. Once dead, the record ignores further damage and stays at 30.
    EXPECT_FALSE(controller->spiderHealthSystem.isAlive());
    target->Damage(20, {});
    EXPECT_FLOAT_EQ(controller->spiderHealthSystem.m_Health, 30);
}

TEST_F(RunController, AnUnknownBehaviourIndexIsAnError) {
    LogCapture log;
    controller->RunSpiderBehaviour(5);
    // A rejected index leaves the earlier selection in force instead of leaving the controller
    // without a behaviour.
    EXPECT_EQ(controller->currentBehaviour, 0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "no movement behaviour at index 5"));
}

TEST_F(RunController, AReviveRequestRaisesReviveAtOnceAndWaitsForTheReward) {
    Play();
    Fail();
    controller->RevivePlayer();  // no rewarded ad in this scene: nothing is granted
    // The request alone changes the state but restores neither the model nor control; those come
    // with the reward. With no ad to give one, the game stays in Revive however many frames pass.
    EXPECT_EQ(GameManagers::gameState, GameState::Revive);
    host.RunFrames(30);
    EXPECT_EQ(GameManagers::gameState, GameState::Revive);
    EXPECT_FALSE(creature->PlayerInsect()->activeSelf());
    EXPECT_FALSE(steering->CanControl());
}

namespace {

// The run scene with the advertising layer in it, over the Manual-mode ad service whose user
// gives the answer under test.
class RewardedRevive : public testing_support::RewardedScene<RunController> {};

}  // namespace

TEST_P(RewardedRevive, OnlyAGrantedRewardPutsThePlayerBackIntoTheRun) {
    LogCapture log;
    // The ad loads in the background, so the test waits until one is ready before the run begins;
    // otherwise the request would have nothing to show.
    ASSERT_TRUE(host.RunUntil([&] { return ads->rewardedAd() != nullptr; }, 2000));
    creature->transform()->SetLocalPosition({0, 0, 20});
    Play();
    controller->haveJumpHurdle = true;
    Fail();

    controller->RevivePlayer();
    EXPECT_EQ(GameManagers::gameState, GameState::Revive);  // at once, before the ad's answer
    EXPECT_FALSE(creature->PlayerInsect()->activeSelf());
    host.RunSeconds(3);
    // A granted reward runs the full revive, including the hurdle step back from 20 to 17. Closing
    // early and failing to open must both leave the player hidden, without control and still at
    // 20.
    if (GetParam() == ads::FullScreenAnswer::EarnRewardAndClose) {
        EXPECT_EQ(GameManagers::gameState, GameState::Gameplay);
        EXPECT_EQ(creature->transform()->localPosition(), Vector3(0, 0, 17));
        EXPECT_TRUE(creature->PlayerInsect()->activeSelf());
        EXPECT_TRUE(steering->CanControl());
    } else {
        EXPECT_EQ(GameManagers::gameState, GameState::Revive);
        EXPECT_EQ(creature->transform()->localPosition(), Vector3(0, 0, 20));
        EXPECT_FALSE(creature->PlayerInsect()->activeSelf());
        EXPECT_FALSE(steering->CanControl());
    }
}

// Has its own suite name so that it can be instantiated with the granting answer alone, the one
// case in which a late reward can arrive.
class GrantedRevive : public RewardedRevive {};

TEST_P(GrantedRevive, ARewardThatArrivesAfterTheControllerHasGoneDoesNothing) {
    ASSERT_TRUE(host.RunUntil([&] { return ads->rewardedAd() != nullptr; }, 2000));
    Play();
    Fail();
    controller->RevivePlayer();
    // The controller goes after asking for the ad and before the answer, so the reward callback
    // must notice that its target no longer exists. The state staying at Revive shows that no
    // revive ran.
    Destroy(controller);
    LogCapture log;
    host.RunSeconds(3);
    EXPECT_EQ(GameManagers::gameState, GameState::Revive);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, RewardedRevive,
                         ::testing::Values(ads::FullScreenAnswer::EarnRewardAndClose, ads::FullScreenAnswer::CloseEarly,
                                           ads::FullScreenAnswer::FailToOpen),
                         ::testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Granted, GrantedRevive, ::testing::Values(ads::FullScreenAnswer::EarnRewardAndClose),
                         ::testing::PrintToStringParamName());

TEST_F(RunController, HubWalkingWithTheStickReleasedStopsButKeepsFalling) {
    GameManagers::changeGameState.Invoke(GameState::Complete);
    controller->RunSpiderBehaviour(1);
    body->isKinematic = false;
    body->useGravity = true;
    // Starts with sideways speed so that the stop is visible. A released stick must clear x and z
    // but leave y alone, or the creature would hang in the air instead of gaining downward speed.
    body->set_velocity({3, 0, 3});
    RunGameSeconds(0.5);
    EXPECT_FLOAT_EQ(body->velocity().x, 0);
    EXPECT_FLOAT_EQ(body->velocity().z, 0);
    EXPECT_LT(body->velocity().y, -1.0f);
}

TEST_F(RunController, TheHubJoystickTracksDuringTheRunButMovesNothing) {
    Play();
    // A dynamic body would show any velocity written to it, so the zero below means that walking
    // wrote none, although the stick itself reports a clear deflection.
    body->isKinematic = false;
    host.PointerDown({500, 500});
    host.Step();
    host.PointerMove({500, 700});
    RunGameSeconds(0.1);
    ASSERT_TRUE(walking->joyStickInput);
    EXPECT_GT(walking->joyStickInput->JoystickDirection().magnitude(), 0.5f);
    EXPECT_EQ(walking->currentVelocity, Vector3::zero());
    EXPECT_EQ(body->velocity(), Vector3::zero());
}
