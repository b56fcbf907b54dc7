// The main level scene (build index 1): the track level with its run, panels and wallet.
//
// What it holds, by object: the state machine; the reference holder; sound, haptics, the icon
// flyer and the connectivity watchdog; the camera with its rig of states; the swerve input on a
// full-screen element; the runner (spline follower) carrying the player with its run controller
// and creature; the two upgrade profiles; the level loader with one track root per level file;
// the end point; the shadow setting; the scene switcher, claim handler, hub shifter and skin bar
// hooks; the diamond wallet with its HUD and the meta castle screen (hidden); and the canvas
// with the coin and diamond counters and the five panels, the home panel carrying the home
// screen (upgrades, store, daily reward, lucky spinner, castle button) and the first-run
// tutorial with its pointing hands; the fail panel's revive and retry and the complete panel's
// claim.
//
// Everything the scene needs from files is read once by `LoadMainLevelContent` (creature sheets,
// collectable sheet, level list and files) and checked there; the scene is registered only with
// what loaded, and every problem is in `errors` (and the log) with its file and entry named.
#pragma once

#include <string>
#include <vector>

#include "content/levels/level_catalog.hpp"
#include "content/scenes/bonus_scenes.hpp"
#include "content/levels/level_templates.hpp"
#include "content/player_sheets.hpp"

namespace content {

inline constexpr const char* kMainLevelSceneName = "MainLevel";
inline constexpr int kMainLevelSceneIndex = 1;

struct MainLevelContent {
    PlayerSheets player;
    LevelSheets levels;
    LevelCatalog catalog;
    BonusSceneContent bonus;  // the shooting level's and the race's
    // The privacy page's address ("privacy.json"); a file that cannot be used is an error line and
    // leaves it empty, so the privacy button refuses to open anything rather than the game refusing
    // to start.
    std::string privacyPolicyUrl;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Registers the creature, collectable and level templates and reads every sheet from
// `contentDir`. Never throws.
MainLevelContent LoadMainLevelContent(const std::string& contentDir);

// Registers the scene under `name` at build index 1 (the boot scene loads it by its name).
void RegisterMainLevelScene(const MainLevelContent& content, const std::string& name = kMainLevelSceneName);

}  // namespace content
