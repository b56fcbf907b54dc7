// The command line of critter-run, parsed into plain options; no side effects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppArgs {
    std::string command;               // "play"
    std::string dataDir;               // empty: a fresh temporary folder for the run
    int levels = 1;                    // levels to play
    std::uint64_t seed = 1;            // the autopilot's and the game's random choices
    bool quiet = false;
    std::vector<std::string> adFlags;  // "key=value", applied after the file
    std::string adsFile;
    bool help = false;
    bool window = false;               // show the run in a window (when built with SDL2)
    std::string screenshot;            // with --window: a BMP of the last frame shown
};

// The options, or an error text for the user.
struct ParseResult {
    AppArgs args;
    std::optional<std::string> error;
};
ParseResult ParseArgs(const std::vector<std::string>& argv);

const char* UsageText();
