// Navigation agents: no distance before a destination, straight-line walking on the ground,
// stopping distance, stop flag, warp, and refusal on a disabled agent.
#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/navigation.hpp"

using namespace platform;

namespace {

// Build it after the Host, as each test does. Members initialise in declaration order, so go
// exists before the agent is added to it.
struct AgentFixture {
    GameObject* go = GameObject::Create("Boss");
    NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
    Vector3 pos() const { return go->transform()->position(); }
};

TEST(NavMeshAgentTest, RemainingDistanceIsZeroBeforeAnyDestination) {
    Host host;
    AgentFixture f;
    f.go->transform()->SetPosition({5, 0, 5});
    host.RunFrames(3);
    // Zero here means no destination, not arrival; hasPath tells the two apart.
    EXPECT_EQ(f.agent->remainingDistance(), 0.0f);
    EXPECT_FALSE(f.agent->hasPath());
    EXPECT_EQ(f.agent->velocity(), Vector3::zero());
    EXPECT_EQ(f.pos(), Vector3(5, 0, 5));
}

TEST(NavMeshAgentTest, WalksAStraightLineOnTheGroundAndArrives) {
    Host host;
    AgentFixture f;
    f.go->transform()->SetPosition({0, 1, 0});
    f.agent->speed = 6;
    // Height is ignored: from (0, 0) to (3, 4) is 5, although the target lies 6 higher.
    ASSERT_TRUE(f.agent->SetDestination({3, 7, 4}));  // 5 away on the ground
    EXPECT_FLOAT_EQ(f.agent->remainingDistance(), 5.0f);
    // Half a second at speed 6 covers 3 of the 5 units.
    host.RunSeconds(0.5f);
    EXPECT_NEAR(f.agent->remainingDistance(), 2.0f, 1e-3f);
    EXPECT_NEAR(f.pos().x / f.pos().z, 0.75f, 1e-4f);  // on the line
    EXPECT_EQ(f.pos().y, 1.0f);                         // height kept
    EXPECT_NEAR(f.agent->velocity().magnitude(), 6.0f, 1e-3f);
    // The agent has turned to face its way: (3, 4) / 5 is (0.6, 0.8).
    EXPECT_NEAR(Vector3::Distance(f.go->transform()->forward(), Vector3(0.6f, 0, 0.8f)), 0.0f, 1e-4f);
    // The last 2 units need a third of a second, so the rest of the time shows that it does not
    // overshoot.
    host.RunSeconds(1.0f);
    EXPECT_NEAR(f.pos().x, 3.0f, 1e-4f);
    EXPECT_NEAR(f.pos().z, 4.0f, 1e-4f);
    EXPECT_EQ(f.agent->remainingDistance(), 0.0f);
    EXPECT_EQ(f.agent->velocity(), Vector3::zero());
}

TEST(NavMeshAgentTest, StoppingDistanceStopFlagAndWarp) {
    Host host;
    AgentFixture f;
    f.agent->speed = 10;
    f.agent->stoppingDistance = 1.5f;
    f.agent->SetDestination({0, 0, 10});
    host.RunSeconds(2);
    // It halts 1.5 short of 10, after 0.85 of the 2 seconds.
    EXPECT_NEAR(f.pos().z, 8.5f, 1e-4f);
    f.agent->SetDestination({0, 0, 20});
    // The new destination is kept but not walked to while the flag is set.
    f.agent->isStopped = true;
    host.RunSeconds(1);
    EXPECT_NEAR(f.pos().z, 8.5f, 1e-4f);
    f.agent->Warp({2, 0, 2});
    EXPECT_EQ(f.pos(), Vector3(2, 0, 2));
    // Warp also drops the destination 20 units out, or a distance would remain.
    EXPECT_EQ(f.agent->remainingDistance(), 0.0f);
}

TEST(NavMeshAgentTest, DisabledAgentRefusesDestinationsAndStandsStill) {
    Host host;
    LogCapture log;
    AgentFixture f;
    f.agent->set_enabled(false);
    EXPECT_FALSE(f.agent->SetDestination({0, 0, 10}));
    // The refusal is reported once as a warning, besides the false result.
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    f.agent->set_enabled(true);
    f.agent->SetDestination({0, 0, 10});
    // One step sets it walking, so the zero velocity below comes from disabling it.
    host.Step();
    f.agent->set_enabled(false);
    const Vector3 at = f.pos();
    host.RunFrames(10);
    EXPECT_EQ(f.pos(), at);
    EXPECT_EQ(f.agent->velocity(), Vector3::zero());
}

}  // namespace
