// One day of the daily-reward calendar: its coins, caption and icon, and whether it was taken.
//
// The collected mark lives in the preference store under `dailyRewardItemNameKey` plus the
// item object's name (1 = collected), read when the item is created and never cleared, so a
// calendar that starts over keeps every mark it had.
#pragma once

#include <string>

#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"

namespace Reward_Systems::Daily_Rewards {

class DailyRewardItem : public platform::Component {
public:
    std::string dailyRewardItemNameKey;
    std::string dayName;
    int count = 0;
    platform::Ref<platform::Text> countText;
    platform::Ref<platform::Text> dayText;
    std::string itemIcon;  // picture name
    platform::Ref<platform::Image> rewardSpriteIconHolder;
    platform::Ref<platform::GameObject> checkmarkIcon;
    platform::Ref<platform::CanvasGroup> canvasGroup;
    bool selected = false;

    // Today's day: caption "Today", full opacity.
    void SetSelected();
    // Any other day, or today while no claim is allowed: half opacity.
    void SetNotAvailableToday();
    // Stores the collected mark and shows the check mark.
    void SetCollected();

    // The preference key of the collected mark (set at creation).
    const std::string& key() const { return key_; }

    // Editor step: shows count, caption and icon in the labels and the image.
    void OnValidate();

    void Awake() override;

private:
    void SetOpacity(float alpha);
    std::string key_;
};

}  // namespace Reward_Systems::Daily_Rewards
