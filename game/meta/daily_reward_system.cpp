/*
 * Decides whether the calendar's current day may be claimed, pays it and moves on to the next. The
 * plain and the ad-doubled button both test CanClaimReward and end in ClaimReward, which does the
 * paying, storing and stepping; the doubled one gets there through the ad's callback and
 * SuccessReward. The stored claim time and day index carry the state between runs. RefreshItems
 * draws the days from both, so it must follow LoadData at the start and the storing of the time
 * after a claim.
 */
#include "game/meta/daily_reward_system.hpp"

#include <algorithm>

#include "game/core/services/admob_manager.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/tutorial_manager.hpp"
#include "game/meta/reward_payout.hpp"
#include "platform/clock.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

using platform::Clock;
using platform::DateTime;
namespace Debug = platform::Debug;
using platform::PlayerPrefs;

namespace Reward_Systems::Daily_Rewards {

namespace {
constexpr double kHoursBetweenClaims = 24.0;
}

void DailyRewardSystem::Start() {
    LoadData();
    RefreshItems();
}

void DailyRewardSystem::LoadData() {
    const int stored = PlayerPrefs::GetInt(dayIndexDataHolderKey, 0);
    // With 7 items a stored 9 becomes 6. An empty calendar gives 0, which keeps the upper bound of
    // the clamp from falling below its lower one.
    const int last = std::max(0, static_cast<int>(dailyRewardItems.size()) - 1);
    currentDayIndex = std::clamp(stored, 0, last);
    if (currentDayIndex != stored)
        Debug::LogWarning("Stored daily reward day " + std::to_string(stored) + " is outside the calendar; using day " +
                          std::to_string(currentDayIndex) + ".");
}

bool DailyRewardSystem::CanClaimReward() {
    if (!PlayerPrefs::HasKey(LastClaimTimeKey)) return true;
    const std::string stored = PlayerPrefs::GetString(LastClaimTimeKey);
    std::string why;
    const std::optional<DateTime> last = DateTime::Parse(stored, &why);
    if (!last) {
        // Start the wait over rather than pay or lock the calendar.
        Debug::LogError(std::string("Last daily reward claim time cannot be read (") + why +
                        "); the next claim waits 24 hours from now.");
        // This test can write: the unreadable text is replaced, so the next call finds a time it
        // can parse.
        PlayerPrefs::SetString(LastClaimTimeKey, Clock::Now().ToText());
        PlayerPrefs::Save();
        return false;
    }
    // Exactly 24 hours is enough and 23.9 is refused; a stored time in the future gives a negative
    // number and is refused too.
    return Clock::Now().HoursSince(*last) >= kHoursBetweenClaims;
}

DailyRewardItem* DailyRewardSystem::CurrentItem() const {
    if (currentDayIndex < 0 || currentDayIndex >= static_cast<int>(dailyRewardItems.size())) return nullptr;
    return dailyRewardItems[static_cast<std::size_t>(currentDayIndex)].get();
}

void DailyRewardSystem::RefreshItems() {
    // Asked once for the whole loop, so every item is drawn from the same answer.
    const bool claimable = CanClaimReward();
    for (std::size_t i = 0; i < dailyRewardItems.size(); ++i) {
        DailyRewardItem* item = dailyRewardItems[i].get();
        if (!item) continue;
        if (static_cast<int>(i) == currentDayIndex && claimable)
            item->SetSelected();
        else
            item->SetNotAvailableToday();
    }
}

void DailyRewardSystem::Refuse() {
    if (platform::GameObject* panel = warningPanel.get()) panel->SetActive(true);
    Debug::Log("You can only claim one reward per day. Please try again tomorrow.");
}

void DailyRewardSystem::AttemptToClaimReward() {
    if (!CanClaimReward()) {
        Refuse();
        return;
    }
    DailyRewardItem* item = CurrentItem();
    ClaimReward(item ? item->count : 0);
}

void DailyRewardSystem::GiveDoubleRewardAfterAd() {
    if (!CanClaimReward()) {
        Refuse();
        return;
    }
    AdmobManager* ads = AdmobManager::Instance();
    if (!ads) {
        Debug::LogWarning("No advertising layer: the doubled daily reward is not offered.");
        return;
    }
    platform::Ref<DailyRewardSystem> self(this);
    ads->ShowAdmobRewardedAd([self] {
        if (DailyRewardSystem* panel = self.get()) panel->SuccessReward();
    });
}

void DailyRewardSystem::SuccessReward() {
    // A plain claim may have been made while the ad was on screen.
    if (!CanClaimReward()) {
        Refuse();
        return;
    }
    // The day is looked up when the reward arrives; a count of 50 pays 100.
    DailyRewardItem* item = CurrentItem();
    ClaimReward(item ? 2 * item->count : 0);
}

void DailyRewardSystem::ClaimReward(int coins) {
    DailyRewardItem* item = CurrentItem();
    // Leaves before anything is paid or stored, and also rules out an empty list, whose size is
    // the divisor in the step to the next day.
    if (!item) {
        Debug::LogError("Daily reward panel has no day to claim.");
        return;
    }
    item->SetCollected();
    Reward_Helpers::RewardPayout::Pay(coins);
    PlayerPrefs::SetString(LastClaimTimeKey, Clock::Now().ToText());
    PlayerPrefs::Save();
    Debug::Log("Reward claimed for day " + std::to_string(currentDayIndex + 1));

    // With 7 items, day index 6 wraps to 0.
    currentDayIndex = (currentDayIndex + 1) % static_cast<int>(dailyRewardItems.size());
    PlayerPrefs::SetInt(dayIndexDataHolderKey, currentDayIndex);
    PlayerPrefs::Save();  // the day must not repeat after a crash
    // The new claim time makes CanClaimReward false, so every item is now drawn at half opacity.
    RefreshItems();

    if (TutorialManager* tutorial = TutorialManager::Instance.alive()) tutorial->StepCompleted("DaliyReward");
    SoundHandler::Instance()->GetCashSound();
    gameObject()->SetActive(false);
}

void DailyRewardSystem::CloseWarningPanel() {
    if (platform::GameObject* panel = warningPanel.get()) panel->SetActive(false);
}

void DailyRewardSystem::CloseDailyRewardPanel() { gameObject()->SetActive(false); }

}  // namespace Reward_Systems::Daily_Rewards
