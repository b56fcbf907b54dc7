// The start both executables share: the command line parsed, --help answered, the content
// found and the play options filled in; and the way a play-log line is printed.
#pragma once

#include <string>

#include "args.hpp"
#include "play_session.hpp"

struct Launch {
    AppArgs args;
    PlayOptions options;
    int exitCode = -1;  // 0 or more: stop now with this code (help shown, or an error printed)
};
// `windowed`: for critter-run-window, which shows every command in a window.
Launch StartLaunch(int argc, char** argv, const char* tool, bool windowed = false);

// Errors ("critter-run: ...") go to stderr, the rest of the play log to stdout.
void PrintPlayLine(const std::string& line);
