/*
 * Checks the seven-day reward calendar: which day is offered, when a claim is accepted, what it
 * pays, and what it writes to the store. The clock is set by hand, so a test can jump hours or
 * days and then claim, often after Relaunch has built a new panel from the stored values. A claim
 * ties together the payment, the claim time, the next day's index, the check mark and the closing
 * of the panel. A refusal must leave the payment and the stored values as they were. The second
 * half repeats this for a claim doubled by a rewarded ad, where the reward arrives some time after
 * the request.
 */
#include "game/meta/daily_reward_system.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/services/ad_layer_fixture.hpp"
#include "game/core/services/tutorial_manager.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "reward_test_support.hpp"

using namespace platform;
using Reward_Systems::Daily_Rewards::DailyRewardItem;
using Reward_Systems::Daily_Rewards::DailyRewardSystem;

namespace {

// These keys and the text below repeat what the panel uses, so a change on either side breaks the
// tests.
constexpr const char* kClaimTime = "LastClaimTimeDailyReward";
constexpr const char* kDayIndex = "DayIndexDataHolderKey";
constexpr const char* kRefused = "You can only claim one reward per day. Please try again tomorrow.";

// The calendar from the content templates, opened on a phone whose clock reads `start`.
class DailyRewardFixture {
public:
    const DateTime start{2026, 6, 1, 9, 0, 0};
    Ref<DailyRewardSystem> panel;
    AudioSource* effects = nullptr;
    reward_test::PaidCoins paid;

    // Must run before the panel is opened: it sets the clock, registers the template that
    // OpenPanel looks up, and starts collecting payments.
    void Prepare() {
        paid.Catch();
        Clock::SetNow(start);
        content::RegisterRewardPanelTemplates();
        effects = reward_test::MakeSoundService();
    }

    // Builds the panel; its first frame (where it reads its state) runs at once.
    DailyRewardSystem* OpenPanel(Host& host) {
        GameObject* root = Instantiate(Templates::Find(content::kDailyRewardPanelPath));
        panel = root->GetComponent<DailyRewardSystem>();
        // Without this frame the items would not yet show the stored state.
        host.Step();
        return panel.get();
    }
    // A new launch: the panel goes and a fresh one reads the store.
    DailyRewardSystem* Relaunch(Host& host) {
        // The old panel needs a frame to go away before the new one is made. Store and clock are
        // left alone, so only what was saved survives.
        Destroy(panel->gameObject());
        host.Step();
        return OpenPanel(host);
    }

    // Counted from the fixed start and not from the current time, so calls do not add up; a
    // negative value sets the clock back.
    void HoursLater(double hours) { Clock::SetNow(start.AddHours(hours)); }
    DailyRewardItem* Day(int i) const { return panel->dailyRewardItems[static_cast<std::size_t>(i)].get(); }
    int Days() const { return static_cast<int>(panel->dailyRewardItems.size()); }
    float Alpha(int i) const { return Day(i)->canvasGroup->alpha(); }
    bool Checked(int i) const { return Day(i)->checkmarkIcon->activeSelf(); }
    bool Warned() const { return panel->warningPanel->activeSelf(); }
    // Index of the one day shown as today, or -1.
    int Today() const {
        // A second match turns the result into -2, and it stays there, so two highlighted days can
        // pass neither for a real day nor for none. A checked day is skipped even at full opacity,
        // which is why the wrap test reads Alpha(0) directly.
        int today = -1;
        for (int i = 0; i < Days(); ++i)
            if (Alpha(i) == 1.0f && !Checked(i)) today = today == -1 ? i : -2;
        return today;
    }
};

class DailyRewardTest : public ::testing::Test, public DailyRewardFixture {
protected:
    Host host;
    LogCapture log;
    void SetUp() override { Prepare(); }
};

}  // namespace

// Covers everything one claim touches. The stored index counts from 0 and already points to the
// next day, while the item keys count from 1: claiming index 0 stores index 1 and marks
// DailyRewardItemDay1.
TEST_F(DailyRewardTest, FirstLaunchShowsDayOneAndAClaimPaysStoresAndCloses) {
    OpenPanel(host);
    ASSERT_EQ(Days(), 7);
    EXPECT_EQ(Day(0)->dayText->text, "Today");
    EXPECT_TRUE(Day(0)->selected);
    EXPECT_EQ(Alpha(0), 1.0f);
    for (int i = 1; i < Days(); ++i) {
        EXPECT_EQ(Alpha(i), 0.5f) << i;
        EXPECT_EQ(Day(i)->dayText->text, "Day " + std::to_string(i + 1));
        EXPECT_FALSE(Checked(i));
    }

    panel->AttemptToClaimReward();

    EXPECT_EQ(paid.amounts, std::vector<int>{content::kDailyRewardCounts[0]});
    EXPECT_EQ(PlayerPrefs::GetString(kClaimTime), "2026-06-01 09:00:00");
    EXPECT_EQ(PlayerPrefs::GetInt(kDayIndex), 1);
    EXPECT_EQ(panel->currentDayIndex, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("DailyRewardItemDay1"), 1);
    EXPECT_TRUE(Checked(0));
    // After the claim no day stays highlighted, not even the next one, because its 24 hours have
    // not passed.
    for (int i = 0; i < Days(); ++i) EXPECT_EQ(Alpha(i), 0.5f) << "nothing is claimable now";
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(log.contains("Reward claimed for day 1"));
    EXPECT_EQ(reward_test::CashSounds(effects), 1);
    EXPECT_FALSE(Warned());

    // The claim time reached the disk at once.
    PlayerPrefs::Open(PlayerPrefs::FilePath());
    // Reopening the file replaces the values in memory, so this one can only come from disk.
    EXPECT_EQ(PlayerPrefs::GetString(kClaimTime), "2026-06-01 09:00:00");
}

TEST_F(DailyRewardTest, AClaimReportsTheTutorialStep) {
    auto* tutorialObject = GameObject::Create("Tutorial");
    auto* tutorial = tutorialObject->AddComponent<TutorialManager>();
    // The first step is listed under the name the claim has to report, spelled exactly like this;
    // a match moves the tutorial from step 0 to step 1.
    tutorial->steps = {{"Claim your reward", {}, "DaliyReward"}, {"Spin", {}, "Luckyspin"}};
    OpenPanel(host);
    panel->AttemptToClaimReward();
    EXPECT_EQ(tutorial->currentStep, 1);
}

TEST_F(DailyRewardTest, TheNextClaimNeedsTwentyFourHoursOfTheLocalClock) {
    struct Case {
        // The limit is tested from both sides: 23:59:00 and 23:59:59 after the claim are refused,
        // exactly 24:00:00 is accepted.
        double hours;
        bool allowed;
    } cases[] = {{0.0, false}, {23.0 + 59.0 / 60.0, false}, {24.0 - 1.0 / 3600.0, false}, {24.0, true}, {30.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        // Each case starts from an empty store, so the first claim is always day one with 100 and
        // an accepted second one adds day two with 150.
        PlayerPrefs::DeleteAll();
        paid.amounts.clear();
        Clock::SetNow(start);
        OpenPanel(host);
        panel->AttemptToClaimReward();
        ASSERT_EQ(paid.total(), 100);

        HoursLater(c.hours);
        // A successful claim hides the panel, so it is shown again by hand. It is the same object,
        // which also proves that the elapsed time is worked out at the claim and not only when the
        // panel opens.
        panel->gameObject()->SetActive(true);
        log.clear();
        panel->AttemptToClaimReward();
        if (c.allowed) {
            EXPECT_EQ(paid.amounts, (std::vector<int>{100, 150}));
            EXPECT_EQ(PlayerPrefs::GetString(kClaimTime), start.AddHours(c.hours).ToText());
            EXPECT_EQ(PlayerPrefs::GetInt(kDayIndex), 2);
            EXPECT_FALSE(Warned());
        } else {
            EXPECT_EQ(paid.total(), 100);
            EXPECT_TRUE(Warned());
            EXPECT_TRUE(log.contains(kRefused));
            EXPECT_EQ(PlayerPrefs::GetString(kClaimTime), "2026-06-01 09:00:00");
            EXPECT_EQ(PlayerPrefs::GetInt(kDayIndex), 1);
            EXPECT_TRUE(panel->gameObject()->activeSelf()) << "a refusal leaves the panel open";
            panel->CloseWarningPanel();
            EXPECT_FALSE(Warned());
        }
        Destroy(panel->gameObject());
        host.Step();
    }
}

// A clock before the stored time gives a negative wait, which must count as too early, however far
// back it goes. The refused attempts must not move the stored time either: 24 hours after the
// original claim day two is paid, making 100 + 150 = 250.
TEST_F(DailyRewardTest, SettingTheClockBackKeepsClaimsRefusedUntilADayAfterTheStoredTime) {
    OpenPanel(host);
    panel->AttemptToClaimReward();
    for (double back : {-5.0, -48.0, -24.0 * 365}) {
        HoursLater(back);
        Relaunch(host);
        EXPECT_EQ(Today(), -1) << back;
        panel->AttemptToClaimReward();
        EXPECT_TRUE(Warned());
        EXPECT_EQ(paid.total(), 100);
    }
    HoursLater(23.5);
    // Claimed on the panel opened while the clock was set back, so the new time has to be read at
    // this call.
    panel->AttemptToClaimReward();
    EXPECT_EQ(paid.total(), 100);
    HoursLater(24);
    Relaunch(host);
    EXPECT_EQ(Today(), 1);
    panel->AttemptToClaimReward();
    EXPECT_EQ(paid.total(), 250);
}

TEST_F(DailyRewardTest, SevenClaimsWrapToDayOneAndEveryCheckMarkStays) {
    OpenPanel(host);
    int expected = 0;
    for (int day = 0; day < 7; ++day) {
        // Day 0 is claimed at hour 0 and day 6 at hour 144, each exactly 24 hours after the one
        // before, the shortest wait allowed.
        HoursLater(24.0 * day);
        Relaunch(host);  // the panel opens once a day
        EXPECT_EQ(Today(), day);
        panel->AttemptToClaimReward();
        expected += content::kDailyRewardCounts[day];
        EXPECT_TRUE(log.contains("Reward claimed for day " + std::to_string(day + 1)));
    }
    EXPECT_EQ(paid.total(), expected);
    // The seventh claim takes the index from 6 to (6 + 1) % 7 = 0.
    EXPECT_EQ(PlayerPrefs::GetInt(kDayIndex), 0);

    HoursLater(24.0 * 7);
    Relaunch(host);
    // The second round does not clear the marks of the first, so day one is checked and offered at
    // the same time, and a claim must not be refused because of the mark.
    for (int i = 0; i < Days(); ++i) EXPECT_TRUE(Checked(i)) << i;
    EXPECT_EQ(Day(0)->dayText->text, "Today");
    EXPECT_EQ(Alpha(0), 1.0f);
    panel->AttemptToClaimReward();
    EXPECT_EQ(paid.amounts.back(), content::kDailyRewardCounts[0]);
    EXPECT_EQ(PlayerPrefs::GetInt(kDayIndex), 1);
    for (int i = 0; i < Days(); ++i) EXPECT_EQ(PlayerPrefs::GetInt("DailyRewardItemDay" + std::to_string(i + 1)), 1);
}

// The gap is 123 hours, but the row neither jumps to day six nor starts again: the next unclaimed
// day is offered and pays 150.
TEST_F(DailyRewardTest, SkippedDaysContinueWithTheNextDayOfTheRow) {
    OpenPanel(host);
    panel->AttemptToClaimReward();
    HoursLater(24 * 5 + 3);
    Relaunch(host);
    EXPECT_EQ(Today(), 1);
    panel->AttemptToClaimReward();
    EXPECT_EQ(paid.amounts, (std::vector<int>{100, 150}));
}

// Seven is the first index past the end and becomes 6, like 12; -3 becomes 0. The corrected day is
// also the one paid, and the index stored afterwards follows from it: 0 after day 6, 1 after day
// 0.
TEST_F(DailyRewardTest, AStoredDayIndexOutsideTheCalendarIsClamped) {
    struct Case {
        int stored;
        int day;
    } cases[] = {{12, 6}, {7, 6}, {-3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::DeleteAll();
        paid.amounts.clear();
        PlayerPrefs::SetInt(kDayIndex, c.stored);
        log.clear();
        OpenPanel(host);
        EXPECT_EQ(panel->currentDayIndex, c.day);
        EXPECT_EQ(Today(), c.day);
        EXPECT_TRUE(log.contains(LogLevel::Warning, "outside the calendar"));
        panel->AttemptToClaimReward();
        EXPECT_EQ(paid.amounts, std::vector<int>{content::kDailyRewardCounts[c.day]});
        EXPECT_EQ(PlayerPrefs::GetInt(kDayIndex), (c.day + 1) % 7);
        Destroy(panel->gameObject());
        host.Step();
    }
}

// The bad value is replaced by the current time. Paying at once would hand out a reward for a
// damaged entry, and keeping it would refuse every later claim; this way the player waits 24 hours
// and then gets day one.
TEST_F(DailyRewardTest, AnUnreadableClaimTimeStartsTheWaitOverInsteadOfPayingOrLocking) {
    for (const char* stored : {"6/1/2026 9:00:00 AM", "01.06.2026 09:00:00", "", "garbage"}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::DeleteAll();
        paid.amounts.clear();
        Clock::SetNow(start);
        PlayerPrefs::SetString(kClaimTime, stored);
        log.clear();
        OpenPanel(host);
        EXPECT_TRUE(log.contains(LogLevel::Error, "Last daily reward claim time cannot be read"));
        EXPECT_EQ(Today(), -1);
        EXPECT_EQ(PlayerPrefs::GetString(kClaimTime), "2026-06-01 09:00:00");
        panel->AttemptToClaimReward();
        EXPECT_TRUE(Warned());
        EXPECT_TRUE(paid.amounts.empty());

        HoursLater(24);
        panel->AttemptToClaimReward();
        EXPECT_EQ(paid.amounts, std::vector<int>{100});
        Destroy(panel->gameObject());
        host.Step();
    }
}

// OpenPanel cannot be used here, because it runs the first frame itself, and the key has to be
// changed before the panel reads its state in that frame.
TEST_F(DailyRewardTest, AConfiguredDayIndexKeyIsUsed) {
    GameObject* root = Instantiate(Templates::Find(content::kDailyRewardPanelPath));
    panel = root->GetComponent<DailyRewardSystem>();
    panel->dayIndexDataHolderKey = "CalendarB";
    PlayerPrefs::SetInt("CalendarB", 3);
    host.Step();
    EXPECT_EQ(Today(), 3);
    panel->AttemptToClaimReward();
    EXPECT_EQ(PlayerPrefs::GetInt("CalendarB"), 4);
    // The default key must stay absent, which shows that the claim wrote to the configured key
    // alone.
    EXPECT_FALSE(PlayerPrefs::HasKey(kDayIndex));
}

// ---- the ad-doubled claim ----

namespace {

class DailyRewardAdTest : public ad_test::AdLayerTest, public DailyRewardFixture {
protected:
    // Settings go in first, since they decide how the ad layer answers. The panel is opened last,
    // once ads, clock and templates are in place.
    void Begin(platform::ads::AdServiceSettings settings = {}) {
        Settle(settings);
        Prepare();
        OpenPanel(*host);
    }
    // Lets a test tell an ad that was shown without paying from one that never ran.
    bool RewardedShown() {
        for (auto& shown : service().ShownAds())
            if (shown.format == platform::ads::AdFormat::Rewarded) return true;
        return false;
    }
};

}  // namespace

TEST_F(DailyRewardAdTest, AWatchedAdPaysTwiceTheDayAndAdvancesLikeAPlainClaim) {
    Begin();
    panel->GiveDoubleRewardAfterAd();
    EXPECT_TRUE(paid.amounts.empty()) << "nothing before the reward";
    // The wait is bounded, so a reward that never comes fails the test instead of hanging it.
    ASSERT_TRUE(host->RunUntil([&] { return !paid.amounts.empty(); }, 600));
    // One payment of 2 × 100, not two of 100; the index still advances by a single day.
    EXPECT_EQ(paid.amounts, std::vector<int>{200});
    EXPECT_EQ(PlayerPrefs::GetInt(kDayIndex), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey(kClaimTime));
    EXPECT_TRUE(Checked(0));
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(reward_test::CashSounds(effects), 1);
}

// The ad was shown but not finished, so no part of a claim may be left behind: no payment, no
// time, no mark, and the panel stays open.
TEST_F(DailyRewardAdTest, AnAdClosedEarlyChangesNothing) {
    platform::ads::AdServiceSettings early;
    early.userAnswer = platform::ads::FullScreenAnswer::CloseEarly;
    Begin(early);
    panel->GiveDoubleRewardAfterAd();
    host->RunSeconds(3);
    EXPECT_TRUE(RewardedShown());
    EXPECT_TRUE(paid.amounts.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey(kClaimTime));
    EXPECT_EQ(PlayerPrefs::GetInt(kDayIndex), 0);
    EXPECT_FALSE(Checked(0));
    EXPECT_TRUE(panel->gameObject()->activeSelf());
}

// With no ad to show, the request must not use up the day: the plain claim afterwards still pays
// 100.
TEST_F(DailyRewardAdTest, NoAdReadyChangesNothingAndTheDayStaysClaimable) {
    platform::ads::AdServiceSettings none;
    none.fillRewarded = false;
    Begin(none);
    panel->GiveDoubleRewardAfterAd();
    host->RunSeconds(3);
    EXPECT_FALSE(RewardedShown());
    EXPECT_TRUE(paid.amounts.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey(kClaimTime));
    panel->AttemptToClaimReward();
    EXPECT_EQ(paid.amounts, std::vector<int>{100});
}

// The daily limit is checked before an ad is requested, so the player does not watch one for a
// reward that would be refused.
TEST_F(DailyRewardAdTest, NoDoublingOnceTodayIsClaimed) {
    Begin();
    panel->AttemptToClaimReward();
    panel->gameObject()->SetActive(true);
    log->clear();
    panel->GiveDoubleRewardAfterAd();
    host->RunSeconds(3);
    EXPECT_FALSE(RewardedShown()) << "no ad is asked for a refused claim";
    EXPECT_TRUE(Warned());
    EXPECT_TRUE(log->contains(kRefused));
    EXPECT_EQ(paid.amounts, std::vector<int>{100});
    EXPECT_EQ(PlayerPrefs::GetInt(kDayIndex), 1);
}

// The plain claim goes through while the ad is pending. When the reward comes back the day is
// already taken, so the claim has to be checked again at that point; otherwise 200 would follow
// the 100 and the index would move twice.
TEST_F(DailyRewardAdTest, APlainClaimWhileTheAdRunsLeavesTheRewardUnpaid) {
    Begin();
    panel->GiveDoubleRewardAfterAd();
    panel->AttemptToClaimReward();
    host->RunSeconds(3);
    // Confirms that the ad really ran, so the missing second payment comes from the repeated check
    // and not from a missing ad.
    EXPECT_TRUE(RewardedShown());
    EXPECT_EQ(paid.amounts, std::vector<int>{100});
    EXPECT_EQ(PlayerPrefs::GetInt(kDayIndex), 1);
}
