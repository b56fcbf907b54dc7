// Stand-ins for the two bonus scenes, until the real shooting level and race exist: the
// shooting level at build index 2 and the race at build index 3.
//
// Each shows the bonus scene's start panel (`BonusLevelAd`) and nothing more. The shooting stand-
// in opens on the ad panel ("WatchAdButton" asks for a rewarded ad that shows the play panel,
// "NoThanksButton" goes back); the race stand-in opens on the play panel. The play panel's
// "PlayButton" goes back to the main level, since there is no bonus game to play yet. Every way
// out loads the main level, which then plays the next level.
#pragma once

namespace content {

inline constexpr const char* kShootingSceneName = "ShootingLevel";
inline constexpr const char* kRaceSceneName = "RaceLevel";
inline constexpr int kShootingSceneIndex = 2;
inline constexpr int kRaceSceneIndex = 3;

void RegisterBonusScenes();

}  // namespace content
