/*
 * Reads the boot settings from two JSON files and registers builders for the boot scene and a
 * placeholder gameplay scene. `Load` fills a `BootSceneConfig` or throws; `RegisterBootScene`
 * keeps a copy of it inside its builder, which hands the values to the advertising layer and the
 * loading bar when the scene is built. Registering alone creates no objects. Both scenes end with
 * the same connectivity watchdog.
 */
#include "content/scenes/boot_scene.hpp"

#include "game/core/services/admob_manager.hpp"
#include "game/core/services/analytic_trackers.hpp"
#include "game/core/services/internet_checker.hpp"
#include "game/core/services/loding_screen.hpp"
#include "platform/json_file.hpp"
#include "platform/scene.hpp"
#include "platform/ui.hpp"
#include "platform/ui_events.hpp"

using namespace platform;

namespace {

// Longest loading bar the settings may ask for, in seconds.
constexpr double kMaxLoadingTime = 3600;

// Throws on the first problem it finds. `out` can be half filled by then, since the scene name is
// stored before the time is checked; `Load` passes a local object that is lost with the exception,
// so its callers never see it.
void ReadSceneSettings(const std::filesystem::path& path, BootSceneConfig& out) {
    const std::string source = path.string();
    const platform::json_file::Document parsed = platform::json_file::Read(path);
    if (!parsed) throw std::runtime_error(parsed.error);
    const nlohmann::json& doc = *parsed.json;
    if (!doc.is_object()) throw std::runtime_error(source + ": expected an object");
    // Runs before the required fields are looked up, so a misspelt "loadingMintime" is reported as
    // an unknown field rather than as a missing one.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "firstSceneName" && it.key() != "loadingMinTime")
            throw std::runtime_error(source + ": unknown field \"" + it.key() + "\"");
    auto name = doc.find("firstSceneName");
    if (name == doc.end()) throw std::runtime_error(source + ": missing field \"firstSceneName\"");
    // The type is tested first: asking a non-string for a std::string makes the JSON library throw
    // its own error, which would not name this file.
    if (!name->is_string() || name->get<std::string>().empty())
        throw std::runtime_error(source + ": field \"firstSceneName\" must be a scene name");
    out.firstSceneName = name->get<std::string>();
    auto minTime = doc.find("loadingMinTime");
    if (minTime == doc.end()) throw std::runtime_error(source + ": missing field \"loadingMinTime\"");
    // Both ends are allowed: 0 and 3600 pass, -1 and 3600.5 throw.
    if (!minTime->is_number() || !(minTime->get<double>() >= 0 && minTime->get<double>() <= kMaxLoadingTime))
        throw std::runtime_error(source + ": field \"loadingMinTime\" must be a number of seconds from 0 to " +
                                 std::to_string(static_cast<int>(kMaxLoadingTime)));
    out.loadingMinTime = static_cast<float>(minTime->get<double>());
}

// Screen layers, bottom to top.
constexpr int kLoadingBarLayer = 0;
constexpr int kAdOverlayLayer = 100;
constexpr int kNoInternetLayer = 200;

GameObject* MakeCanvas(const char* name, int sortingOrder, Transform* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
}

// Anchors are fractions of the parent, and `sizeDelta` is added to the span between them. Anchors
// {0.1, 0.1} to {0.9, 0.1} with {0, 40} give the loading bar 80% of the parent's width and a
// height of 40; equal anchors with {400, 140} give the retry button a fixed size.
RectTransform* MakeRect(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta) {
    auto* rect = go->AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->sizeDelta = sizeDelta;
    return rect;
}

Image* MakeImage(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Color color) {
    auto* go = GameObject::Create(name, parent);
    MakeRect(go, anchorMin, anchorMax, sizeDelta);
    auto* image = go->AddComponent<Image>();
    image->color = color;
    return image;
}

// The watchdog sits beside its panel, never under it: hiding the panel must not stop it.
void BuildWatchdog() {
    EnsureEventSystem();
    auto* canvas = MakeCanvas("NoInternetCanvas", kNoInternetLayer);
    auto* panel = MakeImage("NoInternetPanel", canvas->transform(), {0, 0}, {1, 1}, {0, 0}, Color(0, 0, 0, 0.8f));
    panel->gameObject()->AddComponent<Text>()->text = "No internet connection";
    auto* retry = MakeImage("RetryButton", panel->transform(), {0.5f, 0.3f}, {0.5f, 0.3f}, {400, 140}, Color::white());
    auto* button = retry->gameObject()->AddComponent<Button>();
    panel->gameObject()->SetActive(false);
    auto* checker = GameObject::Create("InternetChecker")->AddComponent<InternetChecker>();
    checker->noInternetPanel = panel->gameObject();
    checker->retryButton = button;
}

}  // namespace

BootSceneConfig BootSceneConfig::Load(const std::filesystem::path& dataDir) {
    BootSceneConfig config;
    // Read first, so when both files are bad the error is about the ad settings.
    config.adSetting = AdSetting::LoadFile(dataDir / "ad_setting.json");
    ReadSceneSettings(dataDir / "boot_scene.json", config);
    return config;
}

void RegisterBootScene(const BootSceneConfig& config) {
    SceneManager::Register("Boot", kBootSceneIndex, [config] {
        // The overlay hangs under the layer so that it survives the scene switch with it.
        auto* adRoot = GameObject::Create("AdmobManager");
        auto* overlay = MakeCanvas("AdLoadingOverlay", kAdOverlayLayer, adRoot->transform());
        MakeImage("Shade", overlay->transform(), {0, 0}, {1, 1}, {0, 0}, Color(0, 0, 0, 0.6f));
        overlay->SetActive(false);
        auto* layer = adRoot->AddComponent<AdmobManager>();
        layer->adSettings = config.adSetting;
        layer->SceneName = config.firstSceneName;
        layer->loadingScreen = overlay;

        GameObject::Create("AnalyticTrackers")->AddComponent<AnalyticTrackers>();

        auto* loading = MakeCanvas("LoadingCanvas", kLoadingBarLayer);
        MakeImage("Background", loading->transform(), {0, 0}, {1, 1}, {0, 0}, Color::black());
        auto* bar = MakeImage("LoadingBar", loading->transform(), {0.1f, 0.1f}, {0.9f, 0.1f}, {0, 40}, Color::white());
        bar->type = Image::Type::Filled;
        bar->fillMethod = Image::FillMethod::Horizontal;
        auto* screen = loading->AddComponent<LodingScreen>();
        screen->LoadingScreen = bar;
        screen->minTimeToComplete = config.loadingMinTime;

        BuildWatchdog();
    });
}

// Takes build index 1, as `RegisterMainLevelScene` does, so the two are alternatives. `name` has
// to match the settings' firstSceneName, the name the boot scene gives to the advertising layer.
void RegisterPlaceholderGameplayScene(const std::string& name) {
    SceneManager::Register(name, kFirstGameplaySceneIndex, [] {
        GameObject::Create("Ground");
        BuildWatchdog();
    });
}
