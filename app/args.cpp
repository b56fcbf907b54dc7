/*
 * Turns the command line into an AppArgs, or into an error text for the user, in a single
 * left-to-right pass. An option that needs a value takes the argument after it, and the first bad
 * argument ends the parse. Rules that depend on several options together wait until the loop is
 * done, so the order in which options are given does not matter to them. The usage text is kept
 * beside the parser and has to be changed along with it.
 */
#include "args.hpp"

#include <charconv>

// One string literal, so the pointer stays valid for the whole program. The defaults it quotes for
// levels, seed and window scale repeat the initialisers in AppArgs, and nothing checks that they
// agree.
const char* UsageText() {
    return "usage: critter-run [window] [--window-scale X] [--content-dir DIR] [--data-dir DIR] ...\n"
           "       critter-run play [--levels N] [--seed S] [--data-dir DIR] [--quiet] [--ads key=value]...\n"
           "                         [--ads-file FILE] [--content-dir DIR] [--window [window options]]\n"
           "  window          (also with no command) open the game in a window for a person to play:\n"
           "                  the mouse or a touch is the finger; closing the window saves and quits\n"
           "  play            boot the game headless under the simulated clock and play levels with\n"
           "                  the autopilot, printing the play log and a summary\n"
           "  --levels N      levels to play, 1 or more (default 1)\n"
           "  --seed S        seed of the autopilot's and the game's random choices (default 1)\n"
           "  --data-dir DIR  folder for saved data (preferences, analytics.jsonl), kept between\n"
           "                  runs so a second run goes on where the first stopped; default: a\n"
           "                  temporary folder removed after the run (the window's game keeps its\n"
           "                  progress in the user's data folder)\n"
           "  --content-dir DIR the game's content (data/ and levels/); default: share/critter-run\n"
           "                  beside the executable's folder, then the source tree it was built from\n"
           "  --quiet         print nothing but errors\n"
           "  --ads key=value what the simulated ad network and user do (repeatable), e.g.\n"
           "                  fill.appOpen=false, loadLatency=0.8, userAnswer=CloseEarly,\n"
           "                  consent.canRequestAds=false\n"
           "  --ads-file FILE the same settings as a JSON object, applied before --ads\n"
           "  --window        with play: show the autopilot's run in a window at real speed\n"
           "window options (the window is drawn by critter-run-window, which critter-run hands over to):\n"
           "  --window-scale X window pixels per phone pixel of the 1080x1920 screen (default 0.4)\n"
           "  --screenshot F  write a PNG of the frame given by --screenshot-frame, else of the last\n"
           "  --screenshot-frame N  the frame (from 1) that --screenshot keeps\n"
           "  --frames N      close the window after N frames\n";
}

// The vector must start at the first real argument: a program name in front would be taken as the
// command.
ParseResult ParseArgs(const std::vector<std::string>& argv, bool windowed) {
    ParseResult out;
    AppArgs& a = out.args;
    a.window = windowed;
    // Returns a copy of the result with the error set; its args hold only what was parsed so far.
    auto fail = [&](std::string text) {
        out.error = std::move(text);
        return out;
    };
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        // Moves `i` on to the value, so the loop's own step then passes it. The argument is taken
        // as it stands, even when it starts with a dash.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argv.size()) return std::nullopt;
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            a.help = true;
        } else if (arg == "--quiet") {
            a.quiet = true;
        } else if (arg == "--window") {
            a.window = true;
        } else if (arg == "--screenshot") {
            auto v = value();
            if (!v || v->empty()) return fail("--screenshot needs a file");
            a.screenshot = *v;
        } else if (arg == "--screenshot-frame" || arg == "--frames") {
            auto v = value();
            // Nine digits at most keep std::stol from overflowing even where long has 32 bits.
            const bool digits = v && !v->empty() && v->size() <= 9 &&
                                v->find_first_not_of("0123456789") == std::string::npos;
            // Missing or malformed input becomes 0, which the check below refuses just as it does
            // a typed 0.
            const long n = digits ? std::stol(*v) : 0;
            if (n < 1) return fail(arg + " needs a whole number of frames from 1");
            (arg == "--frames" ? a.frames : a.screenshotFrame) = n;
        } else if (arg == "--window-scale") {
            auto v = value();
            float scale = 0;
            std::size_t used = 0;
            // std::stof throws when the text holds no number or one out of float's range.
            try {
                if (v) scale = std::stof(*v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // Comparing `used` with the length refuses trailing text: "0.5x" reads 3 characters of
            // 4. The negated range test also turns away NaN, which std::stof accepts.
            if (!v || used == 0 || used != v->size() || !(scale >= 0.1f && scale <= 4.0f))
                return fail("--window-scale needs a number from 0.1 to 4");
            a.windowScale = scale;
        } else if (arg == "--content-dir") {
            auto v = value();
            // An empty string means "not given" in AppArgs, so it is refused as a value.
            if (!v || v->empty()) return fail("--content-dir needs a folder");
            a.contentDir = *v;
        } else if (arg == "--levels" || arg == "--seed") {
            auto v = value();
            if (!v || v->empty()) return fail(arg + " needs a number");
            // Plain digits only: from_chars takes no sign and no spaces, and nothing may follow.
            unsigned long long n = 0;
            const char* end = v->data() + v->size();
            // A number too big for 64 bits comes back as an error in `ec`.
            auto [stop, ec] = std::from_chars(v->data(), end, n);
            if (ec != std::errc() || stop != end)
                return fail(arg + " needs a whole number, not " + *v);
            if (arg == "--levels") {
                // Checked before the cast, so the value surely fits an int.
                if (n < 1 || n > 100000) return fail("--levels must lie from 1 to 100000");
                a.levels = static_cast<int>(n);
            } else {
                a.seed = n;
            }
        } else if (arg == "--data-dir") {
            auto v = value();
            if (!v || v->empty()) return fail("--data-dir needs a folder");
            a.dataDir = *v;
        } else if (arg == "--ads") {
            auto v = value();
            if (!v || v->find('=') == std::string::npos) return fail("--ads needs key=value");
            a.adFlags.push_back(*v);
        } else if (arg == "--ads-file") {
            auto v = value();
            if (!v || v->empty()) return fail("--ads-file needs a file");
            a.adsFile = *v;
        } else if (!arg.empty() && arg[0] == '-') {
            return fail("unknown option " + arg);
        } else if (a.command.empty()) {
            a.command = arg;
        } else {
            return fail("unexpected argument " + arg);
        }
    }
    // Has to come before wantsWindow(), which reads the command.
    if (a.command.empty()) a.command = "window";
    if (!a.help && a.command != "play" && a.command != "window") return fail("unknown command " + a.command);
    if (!a.wantsWindow()) {
        if (!a.screenshot.empty()) return fail("--screenshot goes with --window");
        // Zero stands for "not given", since the parser accepts only counts from 1.
        if (a.screenshotFrame || a.frames) return fail("--screenshot-frame and --frames go with --window");
    }
    if (a.screenshotFrame && a.screenshot.empty()) return fail("--screenshot-frame goes with --screenshot");
    return out;
}
