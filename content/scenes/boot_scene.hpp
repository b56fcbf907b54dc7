// The boot scene (build index 0) and, until the real level exists, the placeholder first
// gameplay scene (build index 1).
//
// The boot scene holds the advertising layer with its overlay, the analytics service, the
// loading bar and the connectivity watchdog. What it needs to know (the ad units, the first
// gameplay scene's name, the bar's minimum time) is data read from the content's data folder.
// Scenes belong to a world, so registration is a call made once the host exists.
#pragma once

#include <filesystem>
#include <string>

#include "game/core/services/ad_setting.hpp"

struct BootSceneConfig {
    std::string firstSceneName = "MainLevel";
    float loadingMinTime = 4.0f;
    AdSetting adSetting;

    // "ad_setting.json" and "boot_scene.json" in `dataDir`; a malformed file throws an error
    // naming the file and the field.
    static BootSceneConfig Load(const std::filesystem::path& dataDir);
};

inline constexpr int kBootSceneIndex = 0;
inline constexpr int kFirstGameplaySceneIndex = 1;

void RegisterBootScene(const BootSceneConfig& config);
// A stand-in for the first gameplay scene: ground and the connectivity watchdog.
void RegisterPlaceholderGameplayScene(const std::string& name);
