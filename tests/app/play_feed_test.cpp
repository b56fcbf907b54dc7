// The play feed: encounter lines come from the game's events as they are raised, and a piece the
// runner leaves behind untouched is named once its far edge is behind, never after it was met.
#include "play_feed.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/enemies/spider_enemy.hpp"
#include "game/gameplay/enemies/spwan_manager.hpp"
#include "game/gameplay/enemies/walking_enemy.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/track/junctions.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/track/gate.hpp"
#include "game/gameplay/track/pickups.hpp"
#include "game/hub/lock_checker.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/scene.hpp"
#include "platform/services/phone.hpp"
#include "platform/ui.hpp"

using namespace platform;

namespace {

// Drives a PlayFeed over small hand-built scenes and checks the exact lines it writes. The feed is
// attached to the host's world before the first scene loads, so that load is its first line.
// Encounters reach it through the game's static events, which the tests raise directly; a passed
// piece is noticed by moving the runner, stepping the host and calling AfterFrame, in that order.
// The Track builder refills the runner, zone and gate handles whenever it runs, so after a reload
// they refer to the new scene's pieces.
class PlayFeedTest : public ::testing::Test {
protected:
    Host host;
    LogCapture quiet;  // the bare run controller says it has no steering
    std::vector<std::string> lines;
    // The callback writes into lines, so lines must stay declared above the feed: members are
    // destroyed in reverse order, and the feed has to go first. Each view is copied into a string,
    // since its text need not outlive the call.
    PlayFeed feed{[this](std::string_view l) { lines.emplace_back(l); }};
    Ref<Transform> runner;
    Ref<Marrowind::CuttFail> zone;
    Ref<Marrowind::Gate> gate;

    // A runner carrying the player at the origin, a 4 m deep fall-off zone centred on it and a
    // gate ahead.
    void SetUp() override {
        SceneManager::Register("Track", 0, [this] {
            GameObject::Create("GameManagers")->AddComponent<GameManagers>();
            GameObject* r = GameObject::Create("Runner");
            runner = r->transform();
            auto* controller = GameObject::Create("Player", r->transform())->AddComponent<SpiderController>();
            GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>()->spiderController = controller;
            GameObject* z = GameObject::Create("FallOff");
            z->AddComponent<BoxCollider>()->size = {1.5f, 1, 4};
            zone = z->AddComponent<Marrowind::CuttFail>();
            GameObject* g = GameObject::Create("Gate");
            g->transform()->SetPosition({0, 0, 10});
            gate = g->AddComponent<Marrowind::Gate>();
            gate->_Count = 3;
        });
        feed.Attach(host.world());
        SceneManager::LoadScene("Track");
        host.RunFrames(2);
    }
    // The phone is reached through static calls and does not belong to the fixture, so it is reset
    // here to keep one test's state out of the next.
    void TearDown() override { Phone::Reset(); }

    void RunnerAt(float z) {
        runner->SetPosition({0, 0, z});
        host.Step();
        feed.AfterFrame();
    }
    // Matches whole lines, not parts of them; the cast lets the count be compared with plain int
    // literals.
    int Count(const std::string& text) const { return static_cast<int>(std::count(lines.begin(), lines.end(), text)); }
};

TEST_F(PlayFeedTest, ALongZoneIsPassedOnlyOnceItsFarEdgeIsBehind) {
    ASSERT_EQ(lines.front(), "scene Track loaded (level 1)");
    RunnerAt(3.0f);  // its centre 3 m behind, its far edge 1 m
    EXPECT_EQ(Count("fall-off zone passed clear"), 0);
    // The zone is centred on 0 and 4 m deep, so its far edge is at z = 2. That edge is now 1.6 m
    // behind, where the 1 m at z = 3 was not yet enough.
    RunnerAt(3.6f);
    EXPECT_EQ(Count("fall-off zone passed clear"), 1);
    RunnerAt(8.0f);
    EXPECT_EQ(Count("fall-off zone passed clear"), 1) << "named once";
}

TEST_F(PlayFeedTest, EncountersAreNamedWhenRaisedAndAMetPieceIsNeverPassed) {
    Marrowind::CuttFail::OnThrownOff.Invoke(zone.get());
    Marrowind::Gate::OnGatePassed.Invoke(gate.get());
    // No frame has run since the two events were raised, so the lines must be written during the
    // raise itself. The +3 is the _Count given to the gate in SetUp.
    EXPECT_EQ(Count("fall-off zone: thrown off the track"), 1);
    EXPECT_EQ(Count("gate +3 passed: creature level 0"), 1);
    EXPECT_TRUE(feed.Met(zone.get()));
    EXPECT_TRUE(feed.Met(gate.get()));
    // At z = 20 the zone's far edge is 18 m behind, far more than a pass needs, so only its having
    // been met keeps the line away.
    RunnerAt(20.0f);
    EXPECT_EQ(Count("fall-off zone passed clear"), 0);

    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    EXPECT_EQ(feed.state(), GameState::Gameplay);
    EXPECT_EQ(lines.back(), "state Gameplay (level 1)");
}

// A pay-zone made after another has gone may be given the same memory; it is still a zone of
// its own, and its first payment is named.
TEST_F(PlayFeedTest, AZoneMadeWhereAnEndedOneLayIsNamedAtItsFirstPayment) {
    auto* first = GameObject::Create("ZoneA")->AddComponent<LockChecker>();
    first->name = "A";
    LockChecker::OnPricePaid.Invoke(first, 10);
    LockChecker::OnPricePaid.Invoke(first, 10);
    // Kept as a plain address for the comparison below; the object is gone by then and must not be
    // reached through it.
    const void* firstAt = first;
    Destroy(first->gameObject());
    // The step gives the destruction a frame to be carried out before ZoneB is made; until then
    // the old memory cannot be handed out again.
    host.Step();
    auto* second = GameObject::Create("ZoneB")->AddComponent<LockChecker>();
    second->name = "B";
    // Whether the memory is reused is up to the allocator. Without reuse the case under test does
    // not arise, so the test is skipped, not failed.
    if (second != firstAt) GTEST_SKIP() << "the second zone did not get the first one's memory";
    LockChecker::OnPricePaid.Invoke(second, 10);
    // Zone A paid twice but may be named once. rfind with position 0 tests for a prefix, leaving
    // the rest of the line open.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("hub: pay-zone A takes payment", 0) == 0; }), 1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("hub: pay-zone B takes payment", 0) == 0; }), 1);
}

// The encounters of run creatures, walking enemies, junctions and cages, each named and counted
// as the game tells it.
TEST_F(PlayFeedTest, EveryEncounterOfTheRunIsNamedAndCounted) {
    auto* creature = GameObject::Create("RunCreature")->AddComponent<SpiderEnemy>();
    auto* badge = GameObject::Create("Badge", creature->transform())->AddComponent<HealthUIHandler>();
    badge->levelTextCount = GameObject::Create("Number", badge->transform())->AddComponent<Text>();
    creature->_levelCanvas = badge;
    creature->_level = SpiderLevel9;
    auto* enter = GameObject::Create("Enter")->AddComponent<Character_Systems::Junction_System::Junction>();
    auto* exit = GameObject::Create("Exit")->AddComponent<Character_Systems::Junction_System::Junction>();
    exit->gateType = Marrowind::GateType::Exit;
    auto* cage = GameObject::Create("Cage")->AddComponent<Marrowind::Cage>();
    host.Step();
    ASSERT_EQ(badge->levelTextCount->text, "09");
    creature->SetEatAble();  // a boost: its level drops, the number it shows stays

    struct Case {
        std::function<void()> raise;
        std::string line;
    };
    // Where nullptr is raised, the expected line has to come without any detail of the sender. The
    // creature lines expect 09, the number on the badge, although the creature's own level has
    // dropped by now.
    const std::vector<Case> cases = {
        {[&] { SpiderEnemy::OnCreatureMet.Invoke(creature, true); }, "creature 09 eaten at creature level 0"},
        {[&] { SpiderEnemy::OnCreatureMet.Invoke(creature, false); }, "hurt by creature 09 at creature level 0"},
        {[] { AI::OnKilled.Invoke(nullptr, AI::Killer::Runner); }, "walking enemy killed by the creature"},
        {[] { AI::OnKilled.Invoke(nullptr, AI::Killer::Damage); }, "walking enemy killed by damage"},
        {[] { AI::OnKilled.Invoke(nullptr, AI::Killer::Fence); }, "walking enemy killed at a fence"},
        {[] { AI::OnKilled.Invoke(nullptr, AI::Killer::FailLine); }, "fail line crossed by a walking enemy"},
        {[] { SpwanManager::OnWaveDone.Invoke(nullptr); }, "wave done: every walking enemy is down"},
        {[&] { Marrowind::JunctionSwitcher::OnJunctionTaken.Invoke(enter); }, "junction taken in: onto a side path"},
        {[&] { Marrowind::JunctionSwitcher::OnJunctionTaken.Invoke(exit); }, "junction taken out: back onto the track"},
        {[] { Marrowind::SideBonusLevel::OnOffered.Invoke(nullptr); }, "side bonus path offered: a rewarded ad asked for"},
        {[] { Marrowind::SideBonusLevel::OnOpened.Invoke(nullptr); }, "side bonus path opened by the ad's reward"},
        {[&] { Marrowind::Cage::OnCageOpening.Invoke(cage); }, "cage opened: the runner waits while its animal jumps out"},
    };
    for (const Case& c : cases) {
        // Clearing first lets the comparison cover the whole list: each event must give its one
        // line and nothing besides.
        lines.clear();
        c.raise();
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
    EXPECT_TRUE(feed.Met(cage));
    const PlayFeed::Tally& met = feed.tally();
    EXPECT_EQ(met.creaturesEaten, 1);
    EXPECT_EQ(met.creaturesHurt, 1);
    // All four OnKilled cases count here, the fail line's included; that one is also counted as a
    // crossing below, so the two tallies overlap.
    EXPECT_EQ(met.enemiesKilled, 4);
    EXPECT_EQ(met.failLineCrossings, 1);
    EXPECT_EQ(met.wavesWon, 1);
    EXPECT_EQ(met.junctionsTaken, 2);
    EXPECT_EQ(met.cagesOpened, 1);
}

TEST_F(PlayFeedTest, AReloadListensAnewOnceAndStartsFromTheScenesState) {
    GameManagers::changeGameState.Invoke(GameState::Fail);
    SceneManager::LoadScene("Track");
    host.RunFrames(2);
    EXPECT_EQ(feed.sceneLoads(), 2);
    EXPECT_EQ(feed.state(), GameState::Home);
    EXPECT_EQ(Count("state Home (level 1)"), 2) << "each scene names the state it starts in";
    // The builder has run again, so this is the second scene's zone. A feed that added listeners
    // at each load without dropping the old ones would write the line twice.
    Marrowind::CuttFail::OnThrownOff.Invoke(zone.get());
    EXPECT_EQ(Count("fall-off zone: thrown off the track"), 1) << "heard once per raise, not once per load";
}

}  // namespace

// The watch lets go of each piece once it is settled (passed, met or gone); the pieces left keep
// being watched, each named once, however the runner moves after.
TEST_F(PlayFeedTest, SettledPiecesLeaveTheWatchAndTheOthersAreStillNamedOnce) {
    std::vector<Ref<Marrowind::CuttFail>> zones;
    SceneManager::Register("Zones", 1, [&] {
        GameObject::Create("GameManagers")->AddComponent<GameManagers>();
        GameObject* r = GameObject::Create("Runner");
        runner = r->transform();
        auto* controller = GameObject::Create("Player", r->transform())->AddComponent<SpiderController>();
        GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>()->spiderController = controller;
        for (int i = 0; i < 4; ++i) {
            GameObject* z = GameObject::Create("FallOff");
            // The centres lie at z = 5, 15, 25 and 35. With boxes 1 m deep the far edges are at
            // 5.5, 15.5, 25.5 and 35.5, so each stop of the runner below clears a known set of
            // zones.
            z->transform()->SetPosition({0, 0, 10.0f * static_cast<float>(i) + 5});
            z->AddComponent<BoxCollider>()->size = {1.5f, 1, 1};
            zones.emplace_back(z->AddComponent<Marrowind::CuttFail>());
        }
    });
    SceneManager::LoadScene("Zones");
    host.RunFrames(2);
    ASSERT_EQ(zones.size(), 4u);
    const std::string passed = "fall-off zone passed clear";
    Destroy(zones[1]->gameObject());
    Marrowind::CuttFail::OnThrownOff.Invoke(zones[2].get());
    RunnerAt(10.0f);
    EXPECT_EQ(Count(passed), 1) << "the first zone";
    RunnerAt(30.0f);
    EXPECT_EQ(Count(passed), 1) << "the second is gone and the third was met";
    RunnerAt(45.0f);
    EXPECT_EQ(Count(passed), 2) << "the fourth is still watched";
    // Going back to the start puts the zones ahead again; passing them a second time must not name
    // them again.
    RunnerAt(0.0f);
    RunnerAt(45.0f);
    EXPECT_EQ(Count(passed), 2) << "each named once";
}

// A zone's depth is read from its box each frame: once the box is gone it counts as a point.
TEST_F(PlayFeedTest, AZoneWhoseBoxIsDestroyedIsPassedAtItsCentre) {
    RunnerAt(1.0f);
    EXPECT_EQ(Count("fall-off zone passed clear"), 0);
    Destroy(zone->GetComponent<BoxCollider>());
    // With the box, the far edge at z = 2 would still be 0.4 m ahead. As a point the zone lies 1.6
    // m behind, the same distance that was enough for the far edge in the first test.
    RunnerAt(1.6f);
    EXPECT_EQ(Count("fall-off zone passed clear"), 1) << "its far edge no longer counts";
}
