/*
 * Picks the folder to read game content from, and builds the folder names for the executable and
 * the saved game. FindContentDir tries its candidates in order, each tested by HoldsContent;
 * failures come back as empty strings or an error text.
 */
#include "content_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool HoldsContent(const fs::path& dir) {
    std::error_code ec;
    // The error_code overload makes an unreadable folder count as not holding content instead of
    // throwing.
    return fs::is_regular_file(dir / "data" / "ad_setting.json", ec);
}

}  // namespace

std::string ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

ContentLookup FindContentDir(const std::string& asked) {
    if (!asked.empty()) {
        if (HoldsContent(asked)) return {asked, {}};
        // A folder asked for by name has no fallback.
        return {{}, "--content-dir " + asked + " holds no game content (data/ad_setting.json is missing)"};
    }
    if (const std::string exeDir = ExecutableDir(); !exeDir.empty()) {
        const fs::path installed = fs::path(exeDir) / ".." / "share" / "critter-run";
        if (HoldsContent(installed)) return {fs::weakly_canonical(installed).string(), {}};
    }
    if (HoldsContent(CRITTER_CONTENT_DIR)) return {CRITTER_CONTENT_DIR, {}};
    return {{}, "no game content found: neither share/critter-run beside the executable nor " +
                    std::string(CRITTER_CONTENT_DIR) + " holds data/ad_setting.json (give --content-dir)"};
}

std::string PersonDataDir() {
    // A relative path is passed over, as if the variable were unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return (fs::path(xdg) / "critter-run").string();
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return (fs::path(home) / ".local" / "share" / "critter-run").string();
    return {};
}
