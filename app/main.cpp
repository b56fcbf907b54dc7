// critter-run: the game's headless executable. `play` runs the game under the simulated clock:
// the boot, then level after level steered by the autopilot, with a play log and a summary. It
// links no display library; whatever asks for a window (no command, `window`, `play --window`)
// is handed over to critter-run-window beside it, with the same arguments.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "content_dir.hpp"
#include "launch.hpp"

namespace {

int HandOverToWindow(char** argv) {
    const std::string dir = ExecutableDir();
    const std::string window = (std::filesystem::path(dir.empty() ? "." : dir) / "critter-run-window").string();
    execv(window.c_str(), argv);
    std::fprintf(stderr, "critter-run: the window needs %s, which cannot be run: %s\n", window.c_str(),
                 std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Launch launch = StartLaunch(argc, argv, "critter-run");
    if (launch.exitCode >= 0) return launch.exitCode;
    if (launch.args.wantsWindow()) return HandOverToWindow(argv);
    PlaySummary summary;
    const int code = RunPlay(launch.options, summary, PrintPlayLine);
    std::fflush(stdout);
    return code;
}
