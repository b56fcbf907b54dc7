// Where the executables find the game's content and each other.
//
// Content is a folder holding data/ and levels/. The one asked for with --content-dir wins;
// else the installed copy beside the executable (<prefix>/bin/.. /share/critter-run), so a
// moved install still runs; else the source tree the executable was built from, for
// development. A folder counts as content only when it holds data/ad_setting.json, so a wrong
// folder fails with one clear line rather than half-way through the boot.
#pragma once

#include <optional>
#include <string>

struct ContentLookup {
    std::string dir;    // empty when none was found
    std::string error;  // why, when none was found
};
ContentLookup FindContentDir(const std::string& asked);

// The folder of the running executable; empty when it cannot be told.
std::string ExecutableDir();

// The default folder of a person's saved game: $XDG_DATA_HOME/critter-run, else
// ~/.local/share/critter-run; empty when neither can be told.
std::string PersonDataDir();
