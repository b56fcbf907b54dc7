/*
 * Checks three things that redirect or halt a run: junctions that move the runner between splines,
 * a side path whose junctions open on an ad reward, and a cage that stops the runner while it
 * opens. Each has its own fixture on top of the track scene, which supplies the follower, the
 * player's collider and the run control. Contacts are mostly made by calling OnTriggerEnter
 * directly, then game time is advanced in small slices so that delayed effects can be bracketed
 * between two checks. Static events are subscribed to inside the tests to count what happened or
 * to see the state at the moment of the call.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/gameplay/track/junctions.hpp"
#include "platform/log.hpp"
#include "rewarded_fixture.hpp"
#include "track_fixture.hpp"

using namespace platform;
using Character_Systems::Junction_System::Junction;
using Marrowind::GateType;
using Marrowind::JunctionSwitcher;

namespace {

// The runner on a straight track, a side path beside its middle, and a junction onto each.
class Junctions : public track_test::TrackScene {
protected:
    SplineComputer* track = nullptr;
    SplineComputer* side = nullptr;
    JunctionSwitcher* switcher = nullptr;
    Junction* enter = nullptr;
    Junction* exit = nullptr;

    // The base scene comes first because the follower and the controller used below are its
    // objects.
    void SetUp() override {
        TrackScene::SetUp();
        track = Line("Track", {0, 0, 0}, {0, 0, 100});
        // The side path runs parallel to the track, 3 to the right, from z 20 to z 80. Within that
        // stretch the nearest point on the other line has the same z, which the switching test
        // relies on.
        side = Line("Side", {3, 0, 20}, {3, 0, 80});
        follower->SetSpline(track);
        follower->SetPercent(0);
        switcher = controller->gameObject()->AddComponent<JunctionSwitcher>();
        // The switcher sits on the player's object, where a junction can find it from the
        // collider, and moves the follower given here.
        switcher->splineFollower = follower;
        enter = Junction_(GateType::Enter, side);
        exit = Junction_(GateType::Exit, track);
        host.Step();
    }
    // Two points and a linear type give a straight line, so percent grows evenly with distance: on
    // the 100-long track, 0.01 is one unit.
    SplineComputer* Line(const char* name, Vector3 from, Vector3 to) {
        return GameObject::Create(name)->AddComponent<SplineComputer>(std::vector<Vector3>{from, to},
                                                                       SplineComputer::Space::World,
                                                                       SplinePath::Type::Linear);
    }
    // The kind decides speed and lane width, the spline decides where the runner goes; the two are
    // set independently.
    Junction* Junction_(GateType kind, SplineComputer* onto) {
        auto* j = Piece<Junction>(kind == GateType::Enter ? "Enter" : "Exit");
        j->gateType = kind;
        j->splineToSwitch = onto;
        return j;
    }
    Vector3 Runner() const { return follower->transform()->position(); }
    float LaneMin() const { return steering->movementRange.min; }
    float LaneMax() const { return steering->movementRange.max; }
};

}  // namespace

TEST_F(Junctions, EntryGivesSpeedTenAndANarrowLaneItsExitTheSavedSpeedAndAWideLane) {
    Play();
    follower->followSpeed = 14;  // what the speed profile gives this run
    // Two seconds at 14 bring the runner to about z 28, beside the side path, and are long enough
    // for the switcher to have sampled the speed.
    RunGameSeconds(2);
    EXPECT_FLOAT_EQ(switcher->cureentSpeed, 14);

    const Vector3 before = Runner();
    const Vector3 player = controller->transform()->position();
    std::vector<std::pair<GateType, float>> taken;  // each junction as told, with the speed it left
    // Reading followSpeed inside the handler proves the order: the junction's speed is already set
    // when the event is raised.
    JunctionSwitcher::OnJunctionTaken.Subscribe([&](Junction* j) { taken.emplace_back(j->gateType, follower->followSpeed); });
    enter->OnTriggerEnter(collider);
    EXPECT_EQ(follower->spline(), side);
    EXPECT_NEAR(Runner().z, before.z, 1e-3);  // the nearest point: no jump along the track
    EXPECT_NEAR(Runner().x, 3, 1e-3);
    EXPECT_FLOAT_EQ(follower->followSpeed, 10);
    EXPECT_FLOAT_EQ(LaneMin(), 0.5f);
    EXPECT_FLOAT_EQ(LaneMax(), 0.5f);
    // The follower shifts 3 sideways at once, yet the player stays its child and keeps its world
    // position, so the local offset has to absorb the shift.
    EXPECT_EQ(controller->transform()->parent(), follower->transform());
    EXPECT_NEAR((controller->transform()->position() - player).magnitude(), 0, 1e-3);

    // 25 must not replace the sample: the exit brings back 14, the speed taken at the run start.
    // One second at 25 also keeps the runner short of the side path's end at z 80.
    follower->followSpeed = 25;  // a booster in between
    RunGameSeconds(1);
    const Vector3 onSide = Runner();
    exit->OnTriggerEnter(collider);
    EXPECT_EQ(follower->spline(), track);
    EXPECT_NEAR(Runner().z, onSide.z, 1e-3);
    EXPECT_NEAR(Runner().x, 0, 1e-3);
    EXPECT_FLOAT_EQ(follower->followSpeed, 14);
    EXPECT_FLOAT_EQ(LaneMin(), 2.5f);
    EXPECT_FLOAT_EQ(LaneMax(), 2.5f);
    EXPECT_EQ(taken, (std::vector<std::pair<GateType, float>>{{GateType::Enter, 10.0f}, {GateType::Exit, 14.0f}}));

    // No latch: crossing again switches and sets the same again.
    enter->OnTriggerEnter(collider);
    EXPECT_EQ(follower->spline(), side);
    EXPECT_FLOAT_EQ(follower->followSpeed, 10);
    EXPECT_FLOAT_EQ(LaneMin(), 0.5f);
}

TEST_F(Junctions, AnExitBeforeTheSpeedSampleLeavesTheSpeedAsItIs) {
    Play();
    follower->followSpeed = 12;
    // Nothing has been sampled yet, so there is no speed to restore. Setting the empty sample
    // would stop the runner at 0; the lane is widened all the same.
    exit->OnTriggerEnter(collider);
    EXPECT_FLOAT_EQ(follower->followSpeed, 12);
    EXPECT_FLOAT_EQ(LaneMin(), 2.5f);
    // Half a second at 12 covers about 6 units, hence the limit of 5.
    RunGameSeconds(0.5);
    EXPECT_GT(Runner().z, 5.0f);  // still running
}

TEST_F(Junctions, EveryRunStartSamplesTheSpeedAgain) {
    Play();
    follower->followSpeed = 14;
    // The sample is still 0 after 0.1 s and taken by 0.25 s, so a speed set right after Play is
    // the one remembered.
    RunGameSeconds(0.1);
    EXPECT_FLOAT_EQ(switcher->cureentSpeed, 0);
    RunGameSeconds(0.15);
    EXPECT_FLOAT_EQ(switcher->cureentSpeed, 14);
    Fail();
    Play();  // a granted revive
    follower->followSpeed = 9;
    // The second run start replaces the old 14, so a later exit would restore the speed of the
    // current run.
    RunGameSeconds(0.25);
    EXPECT_FLOAT_EQ(switcher->cureentSpeed, 9);
}

TEST_F(Junctions, OnlyAColliderCarryingTheSwitcherIsSwitched) {
    auto* stranger = GameObject::Create("Stranger")->AddComponent<BoxCollider>();
    Play();
    follower->followSpeed = 8;
    int taken = 0;
    JunctionSwitcher::OnJunctionTaken.Subscribe([&](Junction*) { ++taken; });
    enter->OnTriggerEnter(stranger);
    // A null collider must be ignored like one without a switcher.
    enter->OnTriggerEnter(nullptr);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(follower->spline(), track);
    EXPECT_FLOAT_EQ(follower->followSpeed, 8);
}

TEST_F(Junctions, TheRunnerMeetsTheJunctionThroughThePhysics) {
    // The box covers z 29.5 to 30.5. At 15 units a second the runner is at 27 after 1.8 s and
    // would be at 33 after 2.2 s, so the two checks lie on either side of it.
    enter->transform()->SetPosition({0, 0, 30});
    enter->GetComponent<BoxCollider>()->size = {6, 3, 1};
    Play();
    follower->followSpeed = 15;
    RunGameSeconds(1.8);
    EXPECT_EQ(follower->spline(), track);
    RunGameSeconds(0.4);
    EXPECT_EQ(follower->spline(), side);
    EXPECT_FLOAT_EQ(follower->followSpeed, 10);
}

namespace {

// A side path with its offer trigger and two junction colliders, run once for each answer the ad
// can give.
class SidePath : public track_test::RewardedTrackScene {
protected:
    Marrowind::SideBonusLevel* path = nullptr;
    Collider* offer = nullptr;
    BoxCollider* front = nullptr;
    BoxCollider* back = nullptr;

    void SetUp() override {
        RewardedTrackScene::SetUp();
        path = Piece<Marrowind::SideBonusLevel>("SideBonus", &offer);
        // The offer is the path's own trigger, so closing it also stops further contacts through
        // physics.
        path->bonusAdGate = offer;
        front = GameObject::Create("Front")->AddComponent<BoxCollider>();
        back = GameObject::Create("Back")->AddComponent<BoxCollider>();
        path->bonusGateFront = front;
        path->bonusGateBack = back;
        host.Step();
        Play();
    }
};

}  // namespace

// Granted() tells whether the current answer earns the reward. Both junction colliders and the
// opened event must follow it, while the offer itself is spent under every answer.
TEST_P(SidePath, ItsJunctionsOpenOnlyOnTheOffersReward) {
    EXPECT_EQ(Marrowind::SideBonusLevel::instance.get(), path);
    EXPECT_FALSE(front->enabled());
    EXPECT_FALSE(back->enabled());
    auto* stranger = GameObject::Create("Stranger")->AddComponent<BoxCollider>();
    path->OnTriggerEnter(stranger);
    // A collider that is not the player's must not use the offer up.
    EXPECT_TRUE(offer->enabled());

    int offered = 0, opened = 0;
    Marrowind::SideBonusLevel::OnOffered.Subscribe([&](Marrowind::SideBonusLevel*) { ++offered; });
    Marrowind::SideBonusLevel::OnOpened.Subscribe([&](Marrowind::SideBonusLevel*) { ++opened; });
    path->OnTriggerEnter(collider);
    // Closed on contact, before the ad has answered, so a refused or failed ad does not bring the
    // offer back.
    EXPECT_FALSE(offer->enabled());
    EXPECT_EQ(offered, 1);
    // The reward comes back later, so the ad gets time to finish before the junctions are read.
    host.RunSeconds(3);
    EXPECT_EQ(front->enabled(), Granted());
    EXPECT_EQ(back->enabled(), Granted());
    EXPECT_EQ(opened, Granted() ? 1 : 0);

    // The offer is made once.
    LogCapture log;
    // A direct call gets past the disabled collider, so this tests the path's own memory of having
    // offered. A silent log shows that no second ad was requested.
    path->OnTriggerEnter(collider);
    host.RunSeconds(3);
    EXPECT_EQ(log.count(LogLevel::Info) + log.count(LogLevel::Warning), 0);
    EXPECT_EQ(front->enabled(), Granted());
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(opened, Granted() ? 1 : 0);
}

// The printed parameter becomes part of the test name, so it has to be distinct and made of
// characters a test name allows.
INSTANTIATE_TEST_SUITE_P(Answers, SidePath,
                         ::testing::Values(ads::FullScreenAnswer::EarnRewardAndClose, ads::FullScreenAnswer::CloseEarly,
                                           ads::FullScreenAnswer::FailToOpen),
                         ::testing::PrintToStringParamName());

namespace {

class TrackCage : public track_test::TrackScene {
protected:
    Marrowind::Cage* cage = nullptr;
    TweenAnimation* opening = nullptr;
    TweenAnimation* jump = nullptr;
    GameObject* label = nullptr;
    ParticleSystem* breakage = nullptr;
    SplineComputer* track = nullptr;

    void SetUp() override {
        TrackScene::SetUp();
        sound->progression = AudioClip::Create("progression", 0.5f);
        SetLevelNumber(2);
        track = GameObject::Create("Track")->AddComponent<SplineComputer>(
            std::vector<Vector3>{{0, 0, 0}, {0, 0, 100}}, SplineComputer::Space::World, SplinePath::Type::Linear);
        follower->SetSpline(track);
        // The scope stays open until SetUp returns, so the cage and its tweens act only once their
        // fields are filled in.
        BuildScope scope;
        cage = Piece<Marrowind::Cage>("Cage");
        opening = cage->gameObject()->AddComponent<TweenAnimation>();
        opening->animationType = TweenAnimationType::LocalMove;
        opening->endValueV3 = {0, 3, 0};
        // Both tweens wait for the cage to play them; with autoPlay they could already be running
        // before the player arrives.
        opening->autoPlay = false;
        cage->cage = opening;
        GameObject* animal = GameObject::Create("Animal", cage->transform());
        jump = animal->AddComponent<TweenAnimation>();
        jump->id = "Jump";
        jump->animationType = TweenAnimationType::LocalJump;
        jump->endValueV3 = {0, 0, 4};
        jump->autoPlay = false;
        cage->animation = jump;
        label = GameObject::Create("Label", cage->transform());
        cage->uiObject = label;
        breakage = GameObject::Create("Break", cage->transform())->AddComponent<ParticleSystem>();
        breakage->playOnAwake = false;
        cage->cagebreak = breakage;
    }
    // Walks the animator's call log from the end and returns the name behind the newest trigger
    // call. The prefix "SetTrigger " has 11 characters, so "SetTrigger Idle" gives "Idle"; without
    // such a call the result is empty.
    std::string LastCreatureTrigger() const {
        const auto& log = creature->currentAnimator->callLog();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->rfind("SetTrigger ", 0) == 0) return it->substr(11);
        return "";
    }
};

}  // namespace

TEST_F(TrackCage, StopsTheRunnerForASecondAndAHalfWhileItOpens) {
    // SetUp's build scope is closed by now, so the finished cage gets a frame before the run
    // starts.
    host.Step();
    Play();
    follower->followSpeed = 8;
    RunGameSeconds(0.5);
    // Drops the sounds and vibrations of the run start, so the counts below belong to the cage.
    ClearFeedback();
    int opened = 0;
    Marrowind::Cage::OnCageOpening.Subscribe([&](Marrowind::Cage*) { ++opened; });
    cage->OnTriggerEnter(collider);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(cage->spiderHandler.get(), creature);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_TRUE(opening->tween().IsPlaying());
    EXPECT_EQ(LastCreatureTrigger(), "Idle");
    const double stoppedAt = follower->percent();

    // The checks bracket two moments counted from the contact: at 0.45 s nothing has broken and at
    // 0.55 s it has; at 1.45 s the runner still stands and at 1.55 s it walks.
    RunGameSeconds(0.45);
    EXPECT_FALSE(breakage->isPlaying());
    RunGameSeconds(0.1);
    EXPECT_TRUE(breakage->isPlaying());
    EXPECT_TRUE(jump->tween().IsPlaying());
    EXPECT_EQ(Sounds("progression"), 1);
    EXPECT_EQ(Vibrations(), 1);
    RunGameSeconds(0.9);
    EXPECT_DOUBLE_EQ(follower->percent(), stoppedAt);
    EXPECT_EQ(LastCreatureTrigger(), "Idle");

    RunGameSeconds(0.1);
    EXPECT_EQ(LastCreatureTrigger(), "Walk");
    RunGameSeconds(0.5);
    // Running again since about 1.5 s, at 8 units a second for some 0.55 s, the runner covers
    // about 4.4 of 100 units, or 0.044.
    EXPECT_GT(follower->percent(), stoppedAt + 0.03);  // on at its previous speed
    EXPECT_FLOAT_EQ(follower->followSpeed, 8);

    // A second opening would halt the runner again and raise the counts.
    cage->OnTriggerEnter(collider);  // opens once
    RunGameSeconds(0.1);
    EXPECT_TRUE(follower->enabled());
    EXPECT_EQ(Sounds("progression"), 1);
    EXPECT_EQ(opened, 1);
}

TEST_F(TrackCage, AnythingElseEnteringFirstLeavesItShut) {
    host.Step();
    Play();
    auto* stranger = GameObject::Create("Stranger")->AddComponent<BoxCollider>();
    int opened = 0;
    Marrowind::Cage::OnCageOpening.Subscribe([&](Marrowind::Cage*) { ++opened; });
    cage->OnTriggerEnter(stranger);
    // The first contact decides, whoever makes it: after the stranger, the player neither opens
    // the cage nor is stopped by it.
    cage->OnTriggerEnter(collider);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(label->activeSelf());
    EXPECT_TRUE(follower->enabled());
}
