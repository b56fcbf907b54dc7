// critter-run: the game's executable. `play` boots the game headless under the simulated clock,
// prints the log of the boot (consent, ad start-up, staggered loads, the switch to the first
// gameplay scene) and exits 0 once the first gameplay scene runs.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "args.hpp"
#include "content/scenes/boot_scene.hpp"
#include "content/scenes/main_level_scene.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/scene.hpp"
#include "platform/services/phone.hpp"
#include "platform/time.hpp"

using namespace platform;

namespace {

// Simulated seconds: how long the boot may take, and how long the first scene runs on so that
// answers still out at the switch show in the log.
constexpr float kBootLimit = 60.0f;
constexpr float kRunOn = 6.0f;

int Play(const AppArgs& args) {
    BootSceneConfig config;
    try {
        config = BootSceneConfig::Load(std::filesystem::path(CRITTER_CONTENT_DIR) / "data");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "critter-run: %s\n", e.what());
        return 1;
    }

    Phone::Config phone;
    if (!args.adsFile.empty())
        if (auto error = phone.ads.LoadFile(args.adsFile)) {
            std::fprintf(stderr, "critter-run: %s\n", error->c_str());
            return 2;
        }
    if (auto error = phone.ads.ApplyFlags(args.adFlags)) {
        std::fprintf(stderr, "critter-run: %s\n", error->c_str());
        return 2;
    }
    Phone::Configure(phone);

    const bool quiet = args.quiet;
    Debug::SetSink([quiet](LogLevel level, std::string_view text) {
        if (quiet && level != LogLevel::Error) return;
        const char* tag = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
        std::printf("[%8.3f] %s%.*s\n", Time::unscaledTime, tag, static_cast<int>(text.size()), text.data());
    });

    int result = 0;
    {
        Host::Options options;
        options.dataDir = args.dataDir;
        Host host(options);
        RegisterBootScene(config);
        const content::MainLevelContent level = content::LoadMainLevelContent(CRITTER_CONTENT_DIR);
        content::RegisterMainLevelScene(level, config.firstSceneName);
        SceneManager::sceneLoaded().Subscribe([quiet](Scene scene, LoadSceneMode) {
            if (quiet) return;
            std::printf("[%8.3f] -- scene %s (build index %d) is running\n", Time::unscaledTime, scene.name.c_str(),
                        scene.buildIndex);
        });
        SceneManager::LoadScene(kBootSceneIndex);
        const bool switched = host.RunUntil([&] { return SceneManager::GetActiveScene().name == config.firstSceneName; },
                                            static_cast<int>(kBootLimit / host.frameSeconds()));
        if (switched) {
            const double at = Time::unscaledTime;
            const long frame = Time::frameCount;
            host.RunSeconds(kRunOn);
            if (!quiet) std::printf("Switched to %s at %.3f s (frame %ld).\n", config.firstSceneName.c_str(), at, frame);
        } else {
            std::fprintf(stderr, "critter-run: the boot did not reach %s within %.0f s\n", config.firstSceneName.c_str(),
                         kBootLimit);
            result = 1;
        }
        host.Quit();
    }
    Phone::Reset();
    Debug::SetSink(nullptr);
    return result;
}

}  // namespace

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
    return Play(parsed.args);
}
