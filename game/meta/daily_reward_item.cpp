/*
 * Shows one calendar day and remembers in the preference store whether it was collected. Awake
 * builds the key that SetCollected writes to, so it has to run first.
 */
#include "game/meta/daily_reward_item.hpp"

#include "platform/prefs.hpp"

using platform::PlayerPrefs;

namespace Reward_Systems::Daily_Rewards {

void DailyRewardItem::Awake() {
    key_ = dailyRewardItemNameKey + gameObject()->name();
    // A missing entry reads as 0, not collected.
    if (platform::GameObject* mark = checkmarkIcon.get()) mark->SetActive(PlayerPrefs::GetInt(key_, 0) == 1);
}

void DailyRewardItem::OnValidate() {
    if (platform::Text* label = countText.get()) label->text = std::to_string(count);
    if (platform::Text* label = dayText.get()) label->text = dayName;
    if (platform::Image* holder = rewardSpriteIconHolder.get()) holder->sprite = itemIcon;
}

void DailyRewardItem::SetSelected() {
    selected = true;
    if (platform::Text* label = dayText.get()) label->text = "Today";
    SetOpacity(1.0f);
}

void DailyRewardItem::SetNotAvailableToday() { SetOpacity(0.5f); }

void DailyRewardItem::SetCollected() {
    PlayerPrefs::SetInt(key_, 1);
    if (platform::GameObject* mark = checkmarkIcon.get()) mark->SetActive(true);
    SetOpacity(1.0f);
}

// Fades the whole item through its canvas group; without a group nothing changes.
void DailyRewardItem::SetOpacity(float alpha) {
    if (platform::CanvasGroup* group = canvasGroup.get()) group->set_alpha(alpha);
}

}  // namespace Reward_Systems::Daily_Rewards
