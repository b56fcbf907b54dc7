/*
 * Drives IconsAnimator frame by frame and checks when icons start, where they fly and when they
 * return to the pool. A request takes an icon from the coin template's pool, shifts the spawn
 * anchor by a random offset and opens a busy window of 0.05 s, during which further requests wait
 * in a retry. The tests count starts through the pool's created count and predict offsets by
 * replaying a seeded Random.
 */
#include "game/core/services/icons_animator.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/pool.hpp"
#include "platform/random.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"

using namespace platform;

namespace {

class Icons : public ::testing::Test {
protected:
    // Frames last 0.02 s, so a 0.05 s busy window spans three of them: after two frames only 0.04
    // s have passed.
    Host host{Host::Options{0.02f, {}}};
    IconsAnimator* icons = nullptr;
    TemplateRef coin = Templates::Register("UI/CoinIcon", [] { return GameObject::Create("CoinIcon"); });

    void SetUp() override {
        // The scope delays the component's creation step, so the references assigned below are in
        // place when it runs.
        BuildScope scope;
        icons = GameObject::Create("Icons")->AddComponent<IconsAnimator>();
        auto* anchor = GameObject::Create("SpawnAnchor");
        anchor->transform()->SetPosition({500, 900, 0});
        auto* counter = GameObject::Create("CoinCounter");
        counter->transform()->SetPosition({100, 1800, 0});
        icons->coinIcon = coin;
        icons->coinIconRef = counter->transform();
        icons->MainspawnPos = anchor->transform();
        icons->parentCanvasPanel = GameObject::Create("Panel")->transform();
    }
};

TEST_F(Icons, TenRequestsStartAtLeastFiftyMillisecondsApart) {
    std::vector<double> starts;
    int seen = 0;
    for (int frame = 0; frame < 200; ++frame) {
        if (frame < 10) icons->SpawnGemsToUI(GameEconomyItems::Coin);
        int made = PoolManager::CreatedCount(coin);
        // The created count grows only when no free icon can be reused. A flight takes at least 1
        // s and the ten starts fall within about 0.6 s, so no icon is back in time and each start
        // adds one to the count.
        for (; seen < made; ++seen) starts.push_back(Time::unscaledTime);
        host.Step();
    }
    ASSERT_EQ(starts.size(), 10u);
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 0.05 - 1e-6) << i;
    // Ten starts have nine gaps, which gives at least 9 * 0.05 = 0.45 s, or 9 * 0.06 = 0.54 s when
    // each gap is rounded up to whole frames.
    EXPECT_NEAR(starts.back() - starts.front(), 0.5, 0.1);
    // Every icon reached its counter and went back to the pool.
    EXPECT_EQ(PoolManager::FreeCount(coin), 10);
}

TEST_F(Icons, IconHopsThenLandsOnItsCounter) {
    icons->SpawnGemsToUI(GameEconomyItems::Coin);
    GameObject* icon = FindGameObject("CoinIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->transform()->parent(), icons->parentCanvasPanel.get());
    EXPECT_EQ(icon->transform()->localScale(), (Vector3{1, 1, 1}));
    host.RunSeconds(0.3f);
    EXPECT_GT(icon->transform()->position().y, 900.0f);  // mid-hop
    host.RunSeconds(0.7f);
    EXPECT_TRUE(icon->activeSelf());
    // The icon is still active after 1.0 s and gone after 1.2 s, so the flight ends between the
    // two.
    host.RunSeconds(0.2f);
    EXPECT_FALSE(icon->activeSelf());  // back in the pool where it landed
    EXPECT_NEAR(icon->transform()->position().x, 100, 1e-2f);
    EXPECT_NEAR(icon->transform()->position().y, 1800, 1e-2f);
}

TEST_F(Icons, TheAnchorDriftsByTheSumOfTheOffsets) {
    Random::InitState(11);
    float sum = 0;
    for (int i = 0; i < 3; ++i) sum += Random::Range(-40.0f, 40.0f);
    // Seeding again makes the service draw the same three numbers. This holds only while a started
    // icon makes one draw from this range, so an extra draw in the service would break the
    // prediction.
    Random::InitState(11);
    for (int i = 0; i < 3; ++i) {
        icons->SpawnGemsToUI(GameEconomyItems::Coin);
        // Waiting 0.06 s outlasts the busy window, so each request starts at once. Offsets add up
        // on the anchor: draws of 10, -25 and 5 would leave it at 490.
        host.RunSeconds(0.06f);
    }
    EXPECT_NEAR(icons->MainspawnPos->position().x, 500 + sum, 1e-3f);
}

TEST_F(Icons, KillingEveryTweenNeverLeavesTheServiceBusy) {
    icons->SpawnGemsToUI(GameEconomyItems::Coin);
    icons->SpawnGemsToUI(GameEconomyItems::Coin);  // waits in a retry
    Tween::KillAll();
    host.RunSeconds(0.1f);
    EXPECT_EQ(PoolManager::CreatedCount(coin), 1);  // the pending retry went with the kill
    icons->SpawnGemsToUI(GameEconomyItems::Coin);
    // The first icon lost its flight to the kill and never went back to the pool, so this request
    // has to create a second one.
    EXPECT_EQ(PoolManager::CreatedCount(coin), 2);
}

TEST_F(Icons, BusyWindowRunsInRealTimeWhileTheGameIsFrozen) {
    Time::timeScale = 0;
    icons->SpawnGemsToUI(GameEconomyItems::Coin);
    icons->SpawnGemsToUI(GameEconomyItems::Coin);
    host.RunSeconds(0.1f);
    EXPECT_EQ(PoolManager::CreatedCount(coin), 2);
    Time::timeScale = 1;
}

TEST_F(Icons, UnsetKindAndMissingCameraSpawnNothing) {
    LogCapture capture;
    icons->SpawnGemsToUI(GameEconomyItems::Keys);  // no template for keys
    // A request without a template still opens the busy window.
    EXPECT_TRUE(icons->inUse());
    // Lets that window pass, so the next request fails for lack of a camera and not because the
    // service is busy.
    host.RunSeconds(0.06f);
    auto* point = GameObject::Create("enemy")->transform();
    icons->SpawnCoinToUI(GameEconomyItems::Coin, point);
    EXPECT_EQ(PoolManager::CreatedCount(coin), 0);
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "camera"));
}

TEST_F(Icons, WorldPointRequestsStartAtTheScreenPointOfThePoint) {
    auto* camObject = GameObject::Create("cam");
    auto* cam = camObject->AddComponent<Camera>();
    icons->_mainCamera = cam;
    auto* point = GameObject::Create("enemy")->transform();
    point->SetPosition({0, 0, 10});
    Random::InitState(5);
    // Only x gets the random offset; y is the plain screen value and z is flattened to 0, although
    // the point lies at depth 10.
    float dx = Random::Range(-40.0f, 40.0f);
    Random::InitState(5);
    Vector3 screen = cam->WorldToScreenPoint(point->position());
    icons->SpawnCoinToUI(GameEconomyItems::Coin, point);
    GameObject* icon = FindGameObject("CoinIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(icon->transform()->position().x, screen.x + dx, 1e-2f);
    EXPECT_NEAR(icon->transform()->position().y, screen.y, 1e-2f);
    EXPECT_NEAR(icon->transform()->position().z, 0, 1e-4f);
    EXPECT_EQ(icons->spawnPos.get(), point);
}

}  // namespace
