#include "args.hpp"

#include <charconv>

const char* UsageText() {
    return "usage: critter-run play [--levels N] [--seed S] [--data-dir DIR] [--quiet] [--ads key=value]...\n"
           "                         [--ads-file FILE] [--window [--screenshot FILE]]\n"
           "  play            boot the game headless under the simulated clock and play levels with\n"
           "                  the autopilot, printing the play log and a summary\n"
           "  --levels N      levels to play, 1 or more (default 1)\n"
           "  --seed S        seed of the autopilot's and the game's random choices (default 1)\n"
           "  --data-dir DIR  folder for saved data (preferences, analytics.jsonl), kept between\n"
           "                  runs so a second run goes on where the first stopped; default: a\n"
           "                  temporary folder removed after the run\n"
           "  --quiet         print nothing but errors\n"
           "  --ads key=value what the simulated ad network and user do (repeatable), e.g.\n"
           "                  fill.appOpen=false, loadLatency=0.8, userAnswer=CloseEarly,\n"
           "                  consent.canRequestAds=false\n"
           "  --ads-file FILE the same settings as a JSON object, applied before --ads\n"
           "  --window        show the run in a window at real speed; the mouse is the finger\n"
           "  --screenshot F  with --window: write a BMP of the frame shown last\n";
}

ParseResult ParseArgs(const std::vector<std::string>& argv) {
    ParseResult out;
    AppArgs& a = out.args;
    auto fail = [&](std::string text) {
        out.error = std::move(text);
        return out;
    };
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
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
        } else if (arg == "--levels" || arg == "--seed") {
            auto v = value();
            if (!v || v->empty()) return fail(arg + " needs a number");
            // Plain digits only: from_chars takes no sign and no spaces, and nothing may follow.
            unsigned long long n = 0;
            const char* end = v->data() + v->size();
            auto [stop, ec] = std::from_chars(v->data(), end, n);
            if (ec != std::errc() || stop != end)
                return fail(arg + " needs a whole number, not " + *v);
            if (arg == "--levels") {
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
    if (!a.help && a.command.empty()) return fail("no command given");
    if (!a.help && a.command != "play") return fail("unknown command " + a.command);
    if (!a.screenshot.empty() && !a.window) return fail("--screenshot goes with --window");
    return out;
}
