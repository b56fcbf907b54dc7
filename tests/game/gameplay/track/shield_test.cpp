/*
 * Follows the shield booster from the speeds it remembers at the run start to the exit event that
 * ends it, then checks the pickups that hand out a shield or a magnet. The fixture sets known
 * speeds, starts the run and counts the static enter and exit events, and the tests compare the
 * follower's and the animator's speed with those values. Pickups are touched by hand. No ad can be
 * shown in these scenes, so a reward is either absent or granted by calling its handler.
 */
#include <gtest/gtest.h>

#include "game/core/services/admob_manager.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "game/gameplay/track/shield.hpp"
#include "platform/log.hpp"
#include "track_fixture.hpp"

using namespace platform;

namespace {

class Shield : public track_test::TrackScene {
protected:
    int enters = 0, exits = 0;
    void SetUp() override {
        TrackScene::SetUp();
        SetLevelNumber(3);
        creature->currentAnimator->speed = 1;
        // Has to be set before Play and the short wait, or the shield would remember another
        // speed.
        follower->followSpeed = 10;  // as the speed profile sets it on the run start
        Play();
        host.RunSeconds(0.1f);  // the shield takes the run speeds 0.05 s after the start
        shield->boosterSpeed = 4;
        // Subscribed only after the start, so events raised while the run begins are not counted.
        ShieldBoost::onShieldBoostEnter.Subscribe([this] { ++enters; });
        ShieldBoost::onShieldBoostExit.Subscribe([this] { ++exits; });
    }
};

}  // namespace

TEST_F(Shield, RemembersTheRunSpeedsShortlyAfterTheStart) {
    EXPECT_FLOAT_EQ(shield->currentSpeed, 10);
    EXPECT_FLOAT_EQ(shield->currentAnimatorSpeed, 1);
}

TEST_F(Shield, LastsUntilTheEndDetection) {
    int recolours = 0;
    Marrowind::SpiderHandler::onCHaracterUpgrade.Subscribe([&](SpiderLevel) { ++recolours; });
    shield->ApplyBooster();
    EXPECT_TRUE(shield->isShieldApply);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(recolours, 1);
    // The booster's speed is added to the run speed, 10 + 4 = 14, while the animation goes from 1
    // to 2.
    EXPECT_FLOAT_EQ(follower->followSpeed, 14);
    EXPECT_FLOAT_EQ(AnimatorSpeed(), 2);
    RunGameSeconds(20);  // no timer
    EXPECT_FLOAT_EQ(follower->followSpeed, 14);

    auto* detection = Piece<EndPointDetaction>("EndPointDetection");
    // Differs from both 10 and 14, so the check below shows that the end point's own speed wins
    // over the remembered one.
    detection->EndPointspeed = 6;
    host.Step();
    detection->OnTriggerEnter(collider);
    EXPECT_EQ(exits, 1);
    EXPECT_FLOAT_EQ(follower->followSpeed, 6);
    EXPECT_FLOAT_EQ(AnimatorSpeed(), 1);
    EXPECT_TRUE(shield->isShieldApply);  // never cleared
}

TEST_F(Shield, FailWhileShieldedLeavesTheFailedPlayerStopped) {
    shield->ApplyBooster();
    creature->currentAnimator->speed = 2;
    Fail();
    // Listeners must cope with repeated exits: one fail under a shield raises the event three
    // times, against once without a shield.
    EXPECT_EQ(exits, 3);
    EXPECT_FLOAT_EQ(AnimatorSpeed(), 1);
    EXPECT_FLOAT_EQ(follower->followSpeed, 0);  // not the remembered run speed
    // A further second makes sure that nothing delayed sets the runner moving again.
    RunGameSeconds(1);
    EXPECT_FLOAT_EQ(follower->followSpeed, 0);
}

TEST_F(Shield, FailWithoutShieldOnlyResetsTheAnimation) {
    creature->currentAnimator->speed = 3;
    Fail();
    EXPECT_EQ(exits, 1);
    EXPECT_FLOAT_EQ(AnimatorSpeed(), 1);
}

TEST_F(Shield, WithoutItsCreatureTheShieldDoesNothing) {
    // The creature is a precondition: without it ApplyBooster changes no speed, sets no flag and
    // raises no event.
    shield->spiderHandler.reset();
    shield->ApplyBooster();
    EXPECT_FALSE(shield->isShieldApply);
    EXPECT_EQ(enters, 0);
    EXPECT_FLOAT_EQ(follower->followSpeed, 10);
}

TEST_F(Shield, PickupVanishesEvenWithoutAnAd) {
    LogCapture log;
    auto* pickup = Piece<ApplyShield>("ShieldPickup");
    Collider* other = GameObject::Create("Crate")->AddComponent<BoxCollider>();
    pickup->OnTriggerEnter(other);
    EXPECT_TRUE(pickup->gameObject()->activeSelf());
    pickup->OnTriggerEnter(collider);
    EXPECT_TRUE(pickup->canHit);
    EXPECT_EQ(pickup->spiderHandler.get(), creature);
    EXPECT_FALSE(pickup->gameObject()->activeSelf());
    // Time for a late reward to arrive; none does, so the pickup is gone and no shield was given.
    host.RunSeconds(1);
    EXPECT_FALSE(shield->isShieldApply);
    EXPECT_EQ(enters, 0);
}

TEST_F(Shield, MagnetPickupGrantsTheMagnetOnItsReward) {
    auto* pickup = Piece<MagnetBooster>("MagnetPickup");
    // A Ref reads as null once the object is destroyed, where a plain pointer would be left
    // dangling.
    Ref<GameObject> pickupObject = pickup->gameObject();
    pickup->OnTriggerEnter(collider);
    EXPECT_EQ(pickup->spiderController.get(), controller);
    EXPECT_FALSE(pickup->magnetstart);  // no ad was there to watch
    // Stands for the ad's reward: it turns the magnet on and destroys the pickup, which is gone
    // after the next step.
    pickup->OnAdSuccess();
    EXPECT_TRUE(creature->ismagnet);
    EXPECT_TRUE(magnet->enabled());
    host.Step();
    EXPECT_EQ(pickupObject.get(), nullptr);
    // The magnet must have run out by itself after 15 s of game time.
    RunGameSeconds(15.1);
    EXPECT_FALSE(creature->ismagnet);
}

TEST_F(Shield, MagnetPickupAsksForAnAdOnlyWhileTheMagnetIsOff) {
    GameObject::Create("AdmobManager")->AddComponent<AdmobManager>();  // its ads never load here
    host.Step();
    // A request is recognised by the line the ad manager logs when no ad is ready, so this text
    // must match that message exactly.
    auto asked = [](const LogCapture& log) {
        int n = 0;
        for (auto& line : log.lines()) n += line.text == "Rewarded ad not ready, loading new one...";
        return n;
    };
    auto* pickup = Piece<MagnetBooster>("MagnetPickup");
    {
        LogCapture log;
        pickup->OnTriggerEnter(collider);
        pickup->OnTriggerEnter(collider);  // no reward yet: every entry asks again
        EXPECT_EQ(asked(log), 2);
    }
    // Turns the magnet on directly. The next contact must then ask for nothing, checked with a
    // fresh capture.
    creature->Magnetacive();
    LogCapture log;
    pickup->OnTriggerEnter(collider);
    EXPECT_EQ(asked(log), 0);
}

TEST_F(Shield, OtherMagnetPickupHidesThenGoes) {
    Collider* trigger = nullptr;
    auto* pickup = Piece<Magnet>("Magnet", &trigger);
    Ref<GameObject> pickupObject = pickup->gameObject();
    auto* visual = GameObject::Create("Visual", pickup->transform());
    pickup->visual = visual;
    pickup->collider = trigger;
    pickup->magnetTime = 2;
    pickup->OnTriggerEnter(collider);
    EXPECT_FALSE(visual->activeSelf());
    EXPECT_FALSE(trigger->enabled());
    // This pickup hides itself but does not switch on the creature's magnet.
    EXPECT_FALSE(creature->ismagnet);
    // The object outlives its magnetTime of 2: it is still there after 2.5 s and gone by 3.1 s.
    RunGameSeconds(2.5);
    EXPECT_NE(pickupObject.get(), nullptr);
    RunGameSeconds(0.6);
    EXPECT_EQ(pickupObject.get(), nullptr);
}
