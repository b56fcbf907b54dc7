// The daily-reward calendar panel: one claim per 24 hours of the phone's local clock, paying the
// current day's coins (or twice them after a rewarded ad) and stepping to the next day, back to
// the first after the last.
//
// The last claim time is stored as culture-free text ("yyyy-MM-dd HH:mm:ss") and flushed at
// once. Days advance only by claims. Safeguards:
// - A stored time in the future (the phone's clock was set back) refuses claims until 24 hours
//   after it, so turning the clock to and fro pays nothing extra.
// - A stored time that cannot be read is an error in the log; it is replaced by now, so the next
//   claim comes 24 hours later: never a crash, never a free claim, never a calendar locked for good.
// - A stored day index outside the calendar is clamped into it.
// - The ad-doubled claim obeys the same 24-hour rule as the plain one (tested before the ad is
//   asked for and again when its reward arrives), so ads cannot step through the calendar.
#pragma once

#include <string>
#include <vector>

#include "game/meta/daily_reward_item.hpp"
#include "platform/object.hpp"
#include "platform/scene_object.hpp"

namespace Reward_Systems::Daily_Rewards {

class DailyRewardSystem : public platform::Component {
public:
    std::vector<platform::Ref<DailyRewardItem>> dailyRewardItems;
    std::string dayIndexDataHolderKey = "DayIndexDataHolderKey";
    int currentDayIndex = 0;
    static constexpr const char* LastClaimTimeKey = "LastClaimTimeDailyReward";
    platform::Ref<platform::GameObject> warningPanel;

    // Button handlers.
    void AttemptToClaimReward();
    void GiveDoubleRewardAfterAd();
    void FailedTGiveDoubleRewardAfterAd() {}
    void CloseWarningPanel();
    void CloseDailyRewardPanel();

    // Re-reads the stored day index.
    void LoadData();
    // No claim was ever made, or the last one lies at least 24 hours back.
    bool CanClaimReward();

    void Start() override;

private:
    void SuccessReward();
    void ClaimReward(int coins);
    void Refuse();
    void RefreshItems();
    DailyRewardItem* CurrentItem() const;
};

}  // namespace Reward_Systems::Daily_Rewards
