// The home screen as a template: the start buttons and level buttons, the Home / Shop / Bonus
// panels with the tab bar, the two upgrade price panels on the Home panel and the reward coin
// counter. Meant to be placed under the main scene's screen canvas; the buttons are wired to
// their handlers. The upgrade panels drive the player's profiles, which live in the gameplay
// scene: bind them with `BindUpgradeProfiles` after placing the screen.
#pragma once

namespace platform {
class GameObject;
}
class UpgradeProfile;

namespace content {

inline constexpr const char* kHomeScreenPath = "HomeScreen/HomeScreen";

// Start values of the two upgrade panels before the first launch; the profiles' configured
// indices are expected to match the start levels.
inline constexpr int kCharacterUpgradeStartPrice = 200;
inline constexpr int kCharacterUpgradePriceStep = 100;
inline constexpr int kSpeedUpgradeStartPrice = 150;
inline constexpr int kSpeedUpgradePriceStep = 75;
inline constexpr int kHomeLevelButtonCount = 10;

// Registers the template. Call once after the host exists.
void RegisterHomeScreenTemplates();

// Points the placed screen's character and speed panels at the player's profiles.
void BindUpgradeProfiles(platform::GameObject* homeScreen, UpgradeProfile* character, UpgradeProfile* speed);

}  // namespace content
