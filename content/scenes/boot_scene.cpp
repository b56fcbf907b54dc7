#include "content/scenes/boot_scene.hpp"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "game/core/services/admob_manager.hpp"
#include "game/core/services/analytic_trackers.hpp"
#include "game/core/services/internet_checker.hpp"
#include "platform/scene.hpp"

using namespace platform;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": cannot be read");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ReadSceneSettings(const std::filesystem::path& path, BootSceneConfig& out) {
    const std::string source = path.string();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(ReadFile(path));
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(source + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error(source + ": expected an object");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "firstSceneName" && it.key() != "loadingMinTime")
            throw std::runtime_error(source + ": unknown field \"" + it.key() + "\"");
    auto name = doc.find("firstSceneName");
    if (name == doc.end()) throw std::runtime_error(source + ": missing field \"firstSceneName\"");
    if (!name->is_string() || name->get<std::string>().empty())
        throw std::runtime_error(source + ": field \"firstSceneName\" must be a scene name");
    out.firstSceneName = name->get<std::string>();
    auto minTime = doc.find("loadingMinTime");
    if (minTime == doc.end()) throw std::runtime_error(source + ": missing field \"loadingMinTime\"");
    if (!minTime->is_number()) throw std::runtime_error(source + ": field \"loadingMinTime\" must be a number of seconds");
    out.loadingMinTime = minTime->get<float>();
}

// The watchdog sits beside its panel, never under it: hiding the panel must not stop it.
void BuildWatchdog() {
    auto* panel = GameObject::Create("NoInternetPanel");
    auto* retry = GameObject::Create("RetryButton", panel->transform());
    panel->SetActive(false);
    auto* checker = GameObject::Create("InternetChecker")->AddComponent<InternetChecker>();
    checker->noInternetPanel = panel;
    checker->retryButton = retry;
}

}  // namespace

BootSceneConfig BootSceneConfig::Load(const std::filesystem::path& dataDir) {
    BootSceneConfig config;
    config.adSetting = AdSetting::LoadFile(dataDir / "ad_setting.json");
    ReadSceneSettings(dataDir / "boot_scene.json", config);
    return config;
}

void RegisterBootScene(const BootSceneConfig& config) {
    SceneManager::Register("Boot", kBootSceneIndex, [config] {
        auto* adRoot = GameObject::Create("AdmobManager");
        auto* overlay = GameObject::Create("AdLoadingOverlay", adRoot->transform());
        overlay->SetActive(false);
        auto* layer = adRoot->AddComponent<AdmobManager>();
        layer->adSettings = config.adSetting;
        layer->SceneName = config.firstSceneName;
        layer->loadingScreen = overlay;

        GameObject::Create("AnalyticTrackers")->AddComponent<AnalyticTrackers>();
        BuildWatchdog();
    });
}

void RegisterPlaceholderGameplayScene(const std::string& name) {
    SceneManager::Register(name, kFirstGameplaySceneIndex, [] {
        GameObject::Create("Ground");
        BuildWatchdog();
    });
}
