// The play command: the real game run headless under the simulated clock, level after level.
//
// It boots through the boot scene, loads the main level and, for each level, taps to play, lets
// the autopilot steer, meets the end point or a failure (taking the fail panel's revive once a
// level), and presses the end panel's claim or retry to go on, all by taps on the buttons. A
// claim leads on as the game routes it: through the hub of the same scene (the player walks it
// with the hub autopilot, then takes its next button, or the defeat panel's continue when a boss
// killed it) or a bonus scene (the player takes whatever of its start panel leads back); only
// main levels count towards `levels`. It prints one line per event that matters and a summary.
// Progress stays in the data folder, so a second run on the same folder goes on where the first
// stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.hpp"

struct PlayOptions {
    int levels = 1;
    std::uint64_t seed = 1;
    double poorChoiceChance = 0.1;
    std::string dataDir;               // empty: a temporary folder for this run
    std::string contentDir;            // the game's content folder
    std::vector<std::string> adFlags;  // "key=value", applied after the file
    std::string adsFile;
    bool quiet = false;
    // Simulated seconds one level may take from its tap before the run counts as stuck.
    float levelLimit = 600;
    // Called after every frame (the window shows it there); returning false ends the run early
    // as asked, e.g. when the person closes the window.
    std::function<bool(platform::Host&)> afterFrame;
    // Called right before and right after each of the host's frames, with nothing of the run's
    // own between them: a probe of what the frame itself takes (the benchmark's).
    std::function<void(platform::Host&)> beforeHostFrame, afterHostFrame;
    // Times each of the host's frames (input, the world's step, the end-of-frame save) into
    // `PlaySummary::frameWallSeconds`; off, the run reads no clock per frame.
    bool timeFrames = false;
    // A person plays instead of the autopilot: after the boot, frames run (with their input
    // fed through afterFrame) until afterFrame ends them; `levels` is not used.
    bool person = false;
};

struct PlaySummary {
    int levelsPlayed = 0;
    int completed = 0;
    int failed = 0;
    int revived = 0;  // fails that the revive's ad undid
    int bonusScenes = 0;  // loads of the shooting level or the race
    int hubVisits = 0;    // walks into the free-play hub
    int bossesBeaten = 0;   // hub bosses eaten
    int cagesUnlocked = 0;  // hub cages paid off
    int coins = 0;
    // What the run met: run creatures eaten and hurts taken from them, walking enemies killed
    // (those that reached a fail line among them), waves won, junctions taken and cages opened.
    int creaturesEaten = 0;
    int creaturesHurt = 0;
    int enemiesKilled = 0;
    int failLineCrossings = 0;
    int wavesWon = 0;
    int junctionsTaken = 0;
    int cagesOpened = 0;
    int levelReached = 0;  // the stored level counter + 1 at the end
    long frames = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    double frameWallSeconds = 0;  // of those, inside the host's frames (with `timeFrames`)
    int errorsLogged = 0;
    int faults = 0;  // errors logged for game callbacks that threw
    int failedSaves = 0;  // saves of progress that did not reach the disk; any makes the exit code 1
    std::vector<std::string> analyticsEvents;
    std::vector<std::string> log;  // the play log's lines, as printed
    std::string error;             // why the run did not end as asked; empty when it did
};

// Runs the play command. `print` receives each play-log line (never called when quiet, except
// for errors); returns the process exit code: 0 when the run ended as asked, 2 for ad settings
// that cannot be used, 1 for any other error, among them a data folder that cannot be written
// (checked before the run) and any save that failed during it.
int RunPlay(const PlayOptions& options, PlaySummary& summary, const std::function<void(const std::string&)>& print);
