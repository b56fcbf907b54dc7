// critter-run-window: the game in a window. With no command (or `window`) a person plays: the
// boot, the home screen and every run, the mouse or a touch as the finger, progress kept in the
// person's data folder; closing the window saves and quits. `play` shows the autopilot's run at
// real speed. The options are critter-run's.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "content_dir.hpp"
#include "launch.hpp"
#include "window_view.hpp"

int main(int argc, char** argv) {
    Launch launch = StartLaunch(argc, argv, "critter-run-window", true);
    if (launch.exitCode >= 0) return launch.exitCode;
    const AppArgs& args = launch.args;
    PlayOptions& options = launch.options;
    options.person = args.command == "window";
    if (options.person && options.dataDir.empty()) {
        options.dataDir = PersonDataDir();
        std::error_code ec;
        if (!options.dataDir.empty()) std::filesystem::create_directories(options.dataDir, ec);
    }

    window_view::Options view;
    view.scale = args.windowScale;
    view.screenshot = args.screenshot;
    view.screenshotFrame = args.screenshotFrame;
    view.closeAfterFrames = args.frames;
    window_view::Window window;
    if (!window.Open(view)) {
        std::fprintf(stderr, "critter-run: %s\n", window.error().c_str());
        return 1;
    }
    options.afterFrame = [&window](platform::Host& host) { return window.Present(host); };
    PlaySummary summary;
    int code = RunPlay(options, summary, PrintPlayLine);
    if (!window.Finish()) {
        std::fprintf(stderr, "critter-run: %s\n", window.error().c_str());
        code = 1;
    }
    std::fflush(stdout);
    return code;
}
