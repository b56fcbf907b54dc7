// The command line of critter-run, parsed into plain options; no side effects.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct AppArgs {
    std::string command;               // "play"
    std::string dataDir;               // empty: a fresh temporary folder for the run
    bool quiet = false;
    std::vector<std::string> adFlags;  // "key=value", applied after the file
    std::string adsFile;
    bool help = false;
};

// The options, or an error text for the user.
struct ParseResult {
    AppArgs args;
    std::optional<std::string> error;
};
ParseResult ParseArgs(const std::vector<std::string>& argv);

const char* UsageText();
