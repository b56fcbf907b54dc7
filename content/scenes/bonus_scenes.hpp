// The two bonus scenes: the shooting level at build index 2 and the race at build index 3.
//
// Both are runs of the player's creature with the main level's panels, wallet and end panels,
// opened by the bonus scene's start panel (`BonusLevelAd`) on the home panel: the shooting level
// opens on its ad panel ("WatchAdButton" asks for a rewarded ad whose reward shows the play
// panel, "NoThanksButton" goes back to the main level), the race on its play panel, whose
// "PlayButton" starts the run. A won bonus scene's claim (and its decline) and a lost one's retry
// lead back to the main level, which then plays the next level.
//
// - The shooting level loads its track from its own level table (`BounceLevelHandler`, the
//   files of levels/shooting/): fire-rate gates on the way and a boss that walks back along the
//   track towards the runner; the creature's gun (data/weapons.json) fires at the boss on its own,
//   each load handing out the next gun, and the boss's fall wins, its reaching the runner loses.
// - The race runs the player and three rivals (data/race_sheets.json, one sheet a race) on lanes
//   side by side to a podium: the third arrival ends the race, whatever the player's place.
//
// Everything read from files is read once by `LoadBonusSceneContent` and checked there; every
// problem is in `errors` (and the log) with its file and entry named.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/levels/level_catalog.hpp"
#include "content/levels/level_templates.hpp"
#include "content/player_sheets.hpp"
#include "game/gameplay/variants/firing_system.hpp"
#include "game/gameplay/variants/race.hpp"

namespace content {

inline constexpr const char* kShootingSceneName = "ShootingLevel";
inline constexpr const char* kRaceSceneName = "RaceLevel";
inline constexpr int kShootingSceneIndex = 2;
inline constexpr int kRaceSceneIndex = 3;
// The start panel's buttons.
inline constexpr const char* kBonusPlayButton = "PlayButton";
inline constexpr const char* kBonusWatchAdButton = "WatchAdButton";
inline constexpr const char* kBonusNoThanksButton = "NoThanksButton";

struct BonusSceneContent {
    LevelCatalog shooting;  // the shooting level's table
    std::shared_ptr<const WeaponSheets> weapons;
    std::shared_ptr<const RaceSheets> races;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Registers the bullet templates and the shooting level's templates (built with `sheets`), and
// reads the weapon and race sheets. The creature templates must be registered first. Never throws.
BonusSceneContent LoadBonusSceneContent(const std::string& contentDir, const LevelSheets& sheets);

void RegisterBonusScenes(const BonusSceneContent& content, const PlayerSheets& player);

}  // namespace content
