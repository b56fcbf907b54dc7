/*
 * Keeps a data folder override and a list of accepted addresses in function-local statics, and
 * serves paths and addresses from them. A path request picks the override or the environment's
 * default on each call, then makes the folder. An address must pass the filter before it is
 * appended, so the list holds no refused one. The reset clears both and assigns the public
 * settings the same values as their initialisers in the header, so the two places must change
 * together.
 */
#include "platform/application.hpp"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/log.hpp"

namespace platform {

namespace {
std::string& DataPathOverride() {
    static std::string path;
    return path;
}

std::vector<std::string>& Opened() {
    static std::vector<std::string> urls;
    return urls;
}

std::string DefaultDataPath() {
    namespace fs = std::filesystem;
    // A relative XDG_DATA_HOME is to be ignored; without HOME the working folder is the base.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset. With XDG_DATA_HOME=data and HOME=/home/a, the relative
    // value falls through and the result is /home/a/.local/share/critter-run.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "critter-run").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "critter-run").string();
    return (fs::path(".local") / "share" / "critter-run").string();
}

bool IsWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // No whitespace or control characters: the address may end up on a command line.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}
}  // namespace

std::string Application::persistentDataPath() {
    const std::string path = DataPathOverride().empty() ? DefaultDataPath() : DataPathOverride();
    // The `error_code` overload reports failure without throwing, and a folder that already exists
    // is no error.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Debug::LogWarning("Application: cannot create the data folder " + path + ": " + ec.message());
    return path;
}

void Application::SetPersistentDataPath(std::string path) { DataPathOverride() = std::move(path); }

void Application::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        Debug::LogWarning("Application.OpenURL: refused, not an http or https address: " + std::string(url));
        return;
    }
    Opened().emplace_back(url);
}

const std::vector<std::string>& Application::openedURLs() { return Opened(); }

void ResetApplicationSettings() {
    Application::platform = RuntimePlatform::Android;
    Application::isEditor = false;
    Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    DataPathOverride().clear();
    Opened().clear();
    SystemInfo::systemMemorySize = 4096;
    Screen::width = 1080;
    Screen::height = 1920;
}

}  // namespace platform
