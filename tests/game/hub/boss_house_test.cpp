/*
 * Checks which boss the hub arrow points to and how a house remembers that it was cleared.
 * Entering the hub, or eating a boss, starts a two-second wait, after which the arrow takes the
 * first boss in list order that the player can eat and whose house is not cleared. The choice
 * therefore depends on the order of the MakeBoss calls, on the player's level and on the house
 * states at the end of the wait. Other tests set the target by hand to check the arrow's own
 * showing, hiding and turning.
 */
#include "game/hub/boss_house.hpp"

#include <gtest/gtest.h>

#include "hub_fixture.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace {

using namespace platform;
using hub_test::HubScene;

class HubArrow : public HubScene {
protected:
    // Bosses of level indices 5, 2 and 3, listed in that order, far apart.
    Boss strong, weak, middle;
    // The order of the MakeBoss calls is the order of the manager's list. With the player at level
    // index 3, the boss of index 5 comes first but is too strong, so the search moves on to
    // indices 2 and 3.
    void SetUp() override {
        HubScene::SetUp();
        strong = MakeBoss("Strong", 5, {-30, 0, 30});
        weak = MakeBoss("Weak", 2, {0, 0, 30});
        middle = MakeBoss("Middle", 3, {30, 0, 30});
        host.Step();
        SetPlayerLevel(4);  // level index 3
    }
    Transform* Target() const { return arrow->target.get(); }
    // Walks onto the boss at its current position, then returns to the origin. From there the
    // bosses' starting points are at least 30 units away, so the next step begins without contact.
    void Eat(const Boss& b) {
        MovePlayer(b.boss->transform()->position());
        Touch();
        MovePlayer({0, 0, 0});
        Touch();
    }
};

TEST_F(HubArrow, TheArrowLeadsToTheEdibleBossesInListOrderSkippingTheStrongOne) {
    EnterHub();
    RunGameSeconds(1.9);
    EXPECT_EQ(Target(), nullptr);  // the choice waits 2 s
    RunGameSeconds(0.2);
    EXPECT_EQ(Target(), weak.boss->transform());
    EXPECT_TRUE(arrowModel->activeSelf());

    Eat(weak);
    EXPECT_EQ(Target(), nullptr);
    EXPECT_FALSE(arrowModel->activeSelf());
    RunGameSeconds(2.1);
    EXPECT_EQ(Target(), middle.boss->transform());

    Eat(middle);
    RunGameSeconds(3);
    EXPECT_EQ(Target(), nullptr);  // the level-6 boss is out of reach
    EXPECT_FALSE(arrowModel->activeSelf());
    EXPECT_FALSE(arrow->canFollow);
}

TEST_F(HubArrow, ABossWhoseHouseIsClearedIsSkippedEvenWhileItStands) {
    // Clears the house without touching the boss, so the house state alone must rule this boss
    // out.
    weak.house->UpdateStatus();
    EnterHub();
    RunGameSeconds(2.1);
    EXPECT_EQ(Target(), middle.boss->transform());
}

TEST_F(HubArrow, ABossEatenDuringTheWaitIsNeverPointedAt) {
    EnterHub();
    RunGameSeconds(1.0);
    Eat(weak);  // its reset asks for a choice of its own, 2 s later
    // Checks the target after each frame, since a brief wrong choice would be gone by the end. The
    // loop spans both the wait begun at the hub entry and the one begun by eating the boss.
    for (int frame = 0; frame < 200; ++frame) {
        host.Step();
        ASSERT_NE(Target(), weak.boss->transform()) << "frame " << frame;
    }
    EXPECT_EQ(Target(), middle.boss->transform());
}

TEST_F(HubArrow, AHouseClearedDuringTheWaitSendsTheArrowOnToTheNextBoss) {
    EnterHub();
    RunGameSeconds(1.0);
    weak.house->UpdateStatus();
    // The total is 2.1 s since the hub entry. The house was cleared at 1.0 s, so a choice fixed at
    // the start of the wait would still point at the weak boss.
    RunGameSeconds(1.1);
    EXPECT_EQ(Target(), middle.boss->transform());
}

TEST_F(HubArrow, TheArrowHidesWithinItsDistanceOfTheTargetAndShowsBeyondIt) {
    // Sets the target directly, which needs neither the hub entry nor the two-second wait. The
    // fixture's hiding distance is 3, so the arrow shows at 10 units, hides at 2 and shows again
    // at 4.
    arrow->SetIndicatorTarget(weak.boss->transform());
    MovePlayer(weak.boss->transform()->position() + Vector3(0, 0, -10));
    host.Step();
    EXPECT_TRUE(arrowModel->activeSelf());
    EXPECT_NEAR(arrow->transform()->position().y, 0.5f, 1e-4f);  // half a unit above the player
    MovePlayer(weak.boss->transform()->position() + Vector3(0, 0, -2));
    host.Step();
    EXPECT_FALSE(arrowModel->activeSelf());
    MovePlayer(weak.boss->transform()->position() + Vector3(0, 0, -4));
    host.Step();
    EXPECT_TRUE(arrowModel->activeSelf());
}

TEST_F(HubArrow, TheArrowTurnsTowardsItsTarget) {
    MovePlayer({0, 0, 0});
    arrow->SetIndicatorTarget(middle.boss->transform());  // ahead and to the right
    RunGameSeconds(2);
    // From the origin to (30, 0, 30) the direction is about (0.71, 0, 0.71), so both components
    // should exceed 0.5 once the turn has had two seconds.
    const Vector3 facing = arrow->transform()->forward();
    EXPECT_GT(facing.x, 0.5f);
    EXPECT_GT(facing.z, 0.5f);
}

TEST_F(HubArrow, AnArrowWithoutItsPlayerSaysSoAndStaysStill) {
    LogCapture log;
    arrow->player = nullptr;
    arrow->SetIndicatorTarget(weak.boss->transform());
    // Taken after the target is set, so the comparison covers just the frame that runs without a
    // player.
    const Vector3 before = arrow->transform()->position();
    host.Step();
    EXPECT_TRUE(log.contains(LogLevel::Error, "Player, target, or camera not assigned."));
    EXPECT_EQ(arrow->transform()->position(), before);
}

class StoredHouse : public HubScene {};

TEST_F(StoredHouse, AHouseClearedInAnEarlierVisitStartsCleared) {
    // The key ends in the house object's name, OldHouse, which MakeBoss forms from "Old". It must
    // be stored before the house is built, because the checks below run before another frame.
    PlayerPrefs::SetInt("HouseStatusOldHouse", 1);
    Boss old = MakeBoss("Old", 0, {0, 0, 30});
    Boss fresh = MakeBoss("Fresh", 0, {20, 0, 30});
    EXPECT_TRUE(old.house->isClear);
    EXPECT_FALSE(old.houseData->activeSelf());
    EXPECT_TRUE(old.playerFlag->activeSelf());
    EXPECT_FALSE(old.enemyFlag->activeSelf());
    EXPECT_TRUE(old.confetti->activeSelf());
    EXPECT_FALSE(fresh.house->isClear);
    EXPECT_TRUE(fresh.houseData->activeSelf());
    EXPECT_FALSE(fresh.playerFlag->activeSelf());
    EXPECT_TRUE(fresh.enemyFlag->activeSelf());
    EXPECT_FALSE(fresh.confetti->activeSelf());
    // Uses RunSeconds instead of RunGameSeconds because this delay is measured in real time.
    host.RunSeconds(5.1f);  // the confetti's real-time 5 s
    EXPECT_FALSE(old.confetti->activeSelf());
    EXPECT_TRUE(old.playerFlag->activeSelf());

    SetPlayerLevel(3);
    EnterHub();
    RunGameSeconds(2.1);
    // Both bosses are weak enough for level 3 and the old one is listed first, so the arrow passes
    // it over purely because of its stored house state.
    EXPECT_EQ(arrow->target.get(), fresh.boss->transform());
}

}  // namespace
