// The command line of critter-run, parsed into plain options; no side effects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppArgs {
    std::string command;               // "play" or "window" (also when none is given)
    std::string dataDir;               // empty: a fresh temporary folder for the run
    int levels = 1;                    // levels to play
    std::uint64_t seed = 1;            // the autopilot's and the game's random choices
    bool quiet = false;
    std::vector<std::string> adFlags;  // "key=value", applied after the file
    std::string adsFile;
    bool help = false;
    bool window = false;               // show the run in a window (critter-run-window)
    std::string screenshot;            // with a window: a PNG of a frame shown
    std::string contentDir;            // empty: found beside the executable, then in the build tree
    float windowScale = 0.4f;          // window pixels per phone screen pixel
    long screenshotFrame = 0;          // 0: the screenshot is taken at exit
    long frames = 0;                   // 0: the window stays open until closed

    // Whether these options ask for a window: the person's game, or a play run shown in one.
    bool wantsWindow() const { return command == "window" || window; }
};

// The options, or an error text for the user.
struct ParseResult {
    AppArgs args;
    std::optional<std::string> error;
};
// `windowed`: parsed for critter-run-window, where every command is shown in a window.
ParseResult ParseArgs(const std::vector<std::string>& argv, bool windowed = false);

const char* UsageText();
