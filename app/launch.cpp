/*
 * Turns the command line into play options, stopping early with an exit code for a bad argument
 * (2), for help (0) or for content that is not found (1), and picks the stream for each play-log
 * line.
 */
#include "launch.hpp"

#include <cstdio>
#include <vector>

#include "content_dir.hpp"

Launch StartLaunch(int argc, char** argv, const char* tool, bool windowed) {
    Launch out;
    ParseResult parsed = ParseArgs(std::vector<std::string>(argv + 1, argv + argc), windowed);
    if (parsed.error) {
        std::fprintf(stderr, "%s: %s\n%s", tool, parsed.error->c_str(), UsageText());
        out.exitCode = 2;
        return out;
    }
    out.args = parsed.args;
    if (out.args.help) {
        std::printf("%s", UsageText());
        out.exitCode = 0;
        return out;
    }
    const ContentLookup content = FindContentDir(out.args.contentDir);
    if (content.dir.empty()) {
        std::fprintf(stderr, "%s: %s\n", tool, content.error.c_str());
        out.exitCode = 1;
        return out;
    }
    PlayOptions& o = out.options;
    o.levels = out.args.levels;
    o.seed = out.args.seed;
    o.dataDir = out.args.dataDir;
    o.contentDir = content.dir;
    o.adFlags = out.args.adFlags;
    o.adsFile = out.args.adsFile;
    o.quiet = out.args.quiet;
    return out;
}

void PrintPlayLine(const std::string& line) {
    // A start position of 0 makes rfind test the beginning only, so a line with the prefix further
    // in still goes to stdout.
    FILE* to = line.rfind("critter-run: ", 0) == 0 ? stderr : stdout;
    std::fputs(line.c_str(), to);
    std::fputc('\n', to);
}
