// The hub's walk: on the hub as the scene places it, with the player already in free play, the
// autopilot works through the pickup, the pedestrians, the arrow's boss, a pay-zone and a stand
// by the joystick and the screen's buttons alone, and the play feed names each from the game's
// events.
#include "hub_autopilot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../game/hub/hub_fixture.hpp"
#include "content/templates/hub.hpp"
#include "game/hub/area_boss.hpp"
#include "game/hub/cage_base.hpp"
#include "game/hub/pedestrain.hpp"
#include "game/hub/upgrades.hpp"
#include "play_feed.hpp"
#include "platform/scene.hpp"
#include "platform/world.hpp"
#include "support/rewarded_scene.hpp"
#include "support/ui_fixture.hpp"

namespace {

using namespace platform;

// The hub root stands here, away from the world origin, so positions in the tests have to be taken
// relative to it; SetUp puts the player 5 units down z from this point.
constexpr Vector3 kHubAt{60, 0, 120};
// Compared with Time::unscaledTime, so it counts seconds on that clock. It bounds the loop in
// Walk: an autopilot that gets stuck fails the test instead of hanging it.
constexpr float kWalkLimit = 150.0f;

// Builds the hub around the player scene of the base fixture and joins a feed and an autopilot to
// it. The base also brings the test parameter, the answer given to the rewarded ad, which decides
// whether the level pickup pays out.
class HubWalk : public testing_support::RewardedScene<hub_test::HubPlayerScene> {
protected:
    content::HubContents hub;
    // One log for two writers: the feed's "hub: " lines and the pilot's "autopilot: " lines land
    // here in the order they happen, and the prefix tells them apart.
    std::vector<std::string> lines;
    std::unique_ptr<PlayFeed> feed;
    std::unique_ptr<HubAutopilot> pilot;

    void SetUp() override {
        RewardedScene::SetUp();
        content::RegisterHubTemplates();
        {
            // The enclosing braces end this scope before the frame below is stepped, so that frame
            // finds the whole tree in place.
            BuildScope scope;
            Canvas* canvas = testing_support::MakeCanvas();
            EnsureEventSystem();
            GameObject* defeat = GameObject::Create("FreePlayPanel", canvas->transform());
            defeat->AddComponent<RectTransform>();
            auto* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
            GameObject* area = GameObject::Create("HubArea");
            area->transform()->SetPosition(kHubAt);
            hub = content::BuildHubContents(area->transform(), controller, camera, canvas->gameObject(), defeat, nullptr);
        }
        // One frame lets the new objects run their pending Start callbacks before the player is
        // moved and the feed begins to listen.
        host.Step();
        PlaceInHub(kHubAt + Vector3(0, 0, -5));
        feed = std::make_unique<PlayFeed>([this](std::string_view l) { lines.emplace_back(l); });
        feed->Attach(host.world());
        // The feed takes the cast and listens as it does when a scene has loaded.
        host.world().sceneLoaded.Invoke(SceneManager::GetActiveScene(), LoadSceneMode::Single);
        pilot = std::make_unique<HubAutopilot>(host, *feed);
        pilot->onDecision = [this](const std::string& l) { lines.push_back(l); };
        pilot->Reset();
    }
    void TearDown() override {
        // The pilot was constructed with a reference to the feed, so it goes first. Both go before
        // the base tears down the host and world they were given.
        pilot.reset();
        feed.reset();
        RewardedScene::TearDown();
    }

    // The walk to its end; false when it ran past the limit.
    bool Walk() {
        const double end = Time::unscaledTime + kWalkLimit;
        while (Time::unscaledTime < end) {
            // Steer decides the input for the coming frame and returns false once nothing is left
            // to do. The feed is updated after the step, so the next decision sees what that frame
            // caused.
            if (!pilot->Steer()) return true;
            host.Step();
            feed->AfterFrame();
        }
        return false;
    }
    int Count(const std::string& start) const {
        // rfind with position 0 can match at the start alone, which makes this a prefix test:
        // "hub: hit by boss" counts hits whatever boss name follows.
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
    }
    std::string Log() const {
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        return all;
    }
};

TEST_P(HubWalk, TheWalkTakesEveryPieceOfTheHubInTurnAndTheLogNamesEach) {
    ASSERT_TRUE(WaitForRewardedAd());
    // With the reward the pickup raises the creature to 5, without it the level stays 4. The level
    // 04 fox is edible either way, so the expectations after the pickup hold for both answers.
    SetPlayerLevel(4);
    wallet->Coins = 200;
    EnterHub();
    ASSERT_TRUE(Walk()) << Log();

    EXPECT_EQ(Count("hub: level pickup touched"), 1) << Log();
    EXPECT_EQ(Count("hub: level pickup rewarded: creature level 5"), Granted() ? 1 : 0) << Log();
    // Every pedestrian is eaten but one that wandered close to a stronger boss.
    int left = 0;
    for (Marrowind::Pedestrain* p : FindObjectsOfType<Marrowind::Pedestrain>()) {
        // Survivors are tallied here so that the eaten count below can be checked as spawn points
        // minus survivors.
        ++left;
        const bool guarded = std::any_of(hub.bosses.begin(), hub.bosses.end(), [&](Marrowind::AreaBoss* b) {
            // A survivor is excused when a boss too strong for the creature stands within the
            // pilot's berth plus a margin of 2 units.
            return !b->EdibleBy(creature->currentSpiderLevel) &&
                   Vector3::Distance(b->transform()->position(), p->transform()->position()) < HubAutopilot::kBerth + 2;
        });
        EXPECT_TRUE(guarded) << "a pedestrian at " << p->transform()->position().x << ", " << p->transform()->position().z;
    }
    EXPECT_EQ(Count("hub: pedestrian eaten"), static_cast<int>(hub.pedestrians->pedestrainsPoint.size()) - left) << Log();
    EXPECT_EQ(Count("hub: the boss arrow points at AreaBoss_Fox (level 04)"), 1) << Log();
    EXPECT_EQ(Count("hub: boss AreaBoss_Fox (level 04) eaten"), 1) << Log();
    EXPECT_EQ(Count("hub: hit by boss"), 0) << Log();
    EXPECT_EQ(feed->bossesBeaten(), 1);
    EXPECT_TRUE(hub.bosses[0]->bossHouse->isClear);

    CageBase* dino = hub.cages[0];
    EXPECT_TRUE(dino->IsUnlocked()) << Log();
    EXPECT_EQ(Count("hub: pay-zone DinoCage unlocked"), 1) << Log();
    EXPECT_EQ(feed->cagesUnlocked(), 1);
    EXPECT_EQ(Count("autopilot: buying stand DinoStand's upgrade for $100"), 1) << Log();
    EXPECT_EQ(Count("hub: stand DinoStand upgraded to level 1 (next: $250)"), 1) << Log();
    EXPECT_EQ(hub.stands[0]->level, 1);

    // Every coin the walk earned, less what the zone and the stand sold.
    int earned = 0;
    for (const std::string& l : lines) {
        const auto at = l.find("(+");
        // Skips the two characters of "(+" and lets stoi stop at the first non-digit, so "(+25)"
        // adds 25. The "hub: " check keeps the pilot's own lines out of the sum.
        if (l.rfind("hub: ", 0) == 0 && at != std::string::npos) earned += std::stoi(l.substr(at + 2));
    }
    // The 100 is the stand's first upgrade. If the walk earned 150 and the zone cost 120, the
    // wallet would end at 200 + 150 - 120 - 100 = 130.
    EXPECT_EQ(wallet->Coins, 200 + earned - dino->TotalPrice() - 100);
}

TEST_P(HubWalk, StrongerBossesAreKeptAtABerthAndAZoneTakesOnlyWhatTheWalletHolds) {
    ASSERT_TRUE(WaitForRewardedAd());
    SetPlayerLevel(2);  // the pickup's level at most: below every boss
    EnterHub();
    ASSERT_TRUE(Walk()) << Log();
    EXPECT_EQ(Count("hub: the boss arrow points at"), 0) << Log();
    // Exactly one line: the pilot reports the missing target once, not on every frame it steers.
    EXPECT_EQ(Count("autopilot: the boss arrow shows no boss the creature can eat"), 1) << Log();
    EXPECT_EQ(feed->bossesBeaten(), 0);
    EXPECT_EQ(Count("hub: hit by boss"), 0) << Log();
    for (Marrowind::AreaBoss* boss : hub.bosses) EXPECT_FALSE(boss->target.get()) << boss->gameObject()->name() << " saw the player";
    // The pedestrians' coins are all it held: the zone took them and it walked on.
    CageBase* dino = hub.cages[0];
    EXPECT_FALSE(dino->IsUnlocked());
    EXPECT_EQ(wallet->Coins, 0);
    int earned = 0;
    for (const std::string& l : lines)
        if (l.rfind("hub: pedestrian eaten (+", 0) == 0) earned += std::stoi(l.substr(l.find("(+") + 2));
    // Holds because the wallet had no coins before the walk: with a total of 100 and 30 earned, 70
    // stays unpaid.
    EXPECT_EQ(dino->RemainingPrice(), dino->TotalPrice() - earned);
    EXPECT_EQ(Count("autopilot: leaving pay-zone DinoCage with $" + std::to_string(dino->RemainingPrice()) + " left, 0 coins held"), 1)
        << Log();
    EXPECT_EQ(feed->cagesUnlocked(), 0);
}

// Runs both walks once with the reward earned and once with the ad closed early.
INSTANTIATE_TEST_SUITE_P(Answers, HubWalk,
                         ::testing::Values(ads::FullScreenAnswer::EarnRewardAndClose, ads::FullScreenAnswer::CloseEarly));

// ReadPrice is called without an autopilot or a scene, so this is a plain test outside the
// fixture.
TEST(HubAutopilotPrice, ReadsWhatAPriceLabelShows) {
    struct Case {
        const char* label;
        std::optional<int> price;
    };
    // An empty optional means the label is no price. A decimal is read with K, so "$1.5K" is 1.5 *
    // 1000 = 1500 while "$1.5" is refused, as are two decimals, trailing letters and a missing
    // dollar sign. The last label is refused because its number exceeds a 32-bit int.
    const Case cases[] = {{"$100", 100}, {"$0", 0},           {"$1.5K", 1500},      {"$2K", 2000},
                          {"Maxed", {}}, {"$", {}},           {"", {}},             {"$12a", {}},
                          {"$1.25K", {}}, {"$1.5", {}},       {"100", {}},          {"$9999999999", {}}};
    for (const Case& c : cases) EXPECT_EQ(HubAutopilot::ReadPrice(c.label), c.price) << c.label;
}

}  // namespace
