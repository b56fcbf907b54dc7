// critter-run: the game's executable. `play` runs the game headless under the simulated clock:
// the boot, then level after level steered by the autopilot, with a play log and a summary.
#include <cstdio>
#include <string>
#include <vector>

#include "args.hpp"
#include "play_session.hpp"
#ifdef CRITTER_WINDOW
#include "window_view.hpp"
#endif

int main(int argc, char** argv) {
    ParseResult parsed = ParseArgs(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.error) {
        std::fprintf(stderr, "critter-run: %s\n%s", parsed.error->c_str(), UsageText());
        return 2;
    }
    if (parsed.args.help) {
        std::printf("%s", UsageText());
        return 0;
    }
    PlayOptions options;
    options.levels = parsed.args.levels;
    options.seed = parsed.args.seed;
    options.dataDir = parsed.args.dataDir;
    options.contentDir = CRITTER_CONTENT_DIR;
    options.adFlags = parsed.args.adFlags;
    options.adsFile = parsed.args.adsFile;
    options.quiet = parsed.args.quiet;
#ifdef CRITTER_WINDOW
    window_view::Window window;
    bool windowFailed = false;
    if (parsed.args.window) {
        window_view::Options view;
        view.screenshot = parsed.args.screenshot;
        options.afterFrame = [&, opened = false](platform::Host& host) mutable {
            if (!opened) {
                opened = true;
                if (!window.Open(host, view)) windowFailed = true;
            }
            return !windowFailed && window.Present();
        };
    }
#else
    if (parsed.args.window) {
        std::fprintf(stderr, "critter-run: this build has no window (SDL2 was not found when it was built)\n");
        return 2;
    }
#endif
    PlaySummary summary;
    const int code = RunPlay(options, summary, [](const std::string& line) {
        std::fputs(line.c_str(), line.rfind("critter-run: ", 0) == 0 ? stderr : stdout);
        std::fputc('\n', line.rfind("critter-run: ", 0) == 0 ? stderr : stdout);
    });
    std::fflush(stdout);
#ifdef CRITTER_WINDOW
    if (windowFailed) return 1;
#endif
    return code;
}
