// The home screen's reward panels as templates: the seven-day daily reward calendar and the
// eight-segment lucky wheel. Each panel is a UI tree meant to be placed under a screen canvas
// (the wheel carries its own canvas for its hit test, so it works on its own too); the buttons
// are wired to the panels' handlers.
#pragma once

namespace content {

inline constexpr const char* kDailyRewardPanelPath = "RewardPanels/DailyReward";
inline constexpr const char* kLuckySpinnerPanelPath = "RewardPanels/LuckySpinner";

// Day counts of the calendar, day 1 first.
inline constexpr int kDailyRewardCounts[] = {100, 150, 200, 300, 400, 500, 1000};
// Segment counts of the wheel, segment 0 at the top when the wheel stands at angle 0, the
// others every 45 degrees counter-clockwise.
inline constexpr int kSpinnerSegmentCounts[] = {50, 100, 150, 200, 250, 300, 400, 500};

// Registers both templates. Call once after the host exists.
void RegisterRewardPanelTemplates();

}  // namespace content
