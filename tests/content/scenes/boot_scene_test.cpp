/*
 * Tests the launch in two parts: reading the two boot files, with the messages that malformed ones
 * give, and running the boot scene until the first gameplay scene takes over. The launch tests
 * configure the phone, create a host, register both scenes and load the first, then advance frames
 * while they watch the bar, the clock and the active scene. Phone, application settings and
 * dispatcher are shared by the whole process, so the fixture puts them back between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "content/scenes/boot_scene.hpp"
#include "game/core/services/admob_manager.hpp"
#include "game/core/services/analytic_trackers.hpp"
#include "game/core/services/internet_checker.hpp"
#include "game/core/services/loding_screen.hpp"
#include "platform/application.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/scene.hpp"
#include "platform/services/dispatcher.hpp"
#include "platform/services/phone.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Tests only read from here; the ones that break a file work on copies in a temporary folder.
const fs::path kDataDir = fs::path(CRITTER_CONTENT_DIR) / "data";

// ---- configuration ----

class BootConfigFiles : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // Called again by a test to start over from the shipped files.
        if (!dir.empty()) fs::remove_all(dir);
        dir = testing_support::UniqueTempDir("boot-config");
        fs::copy_file(kDataDir / "ad_setting.json", dir / "ad_setting.json", fs::copy_options::overwrite_existing);
        fs::copy_file(kDataDir / "boot_scene.json", dir / "boot_scene.json", fs::copy_options::overwrite_existing);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const char* file, const std::string& text) { std::ofstream(dir / file) << text; }
    // Gives the message of the exception that Load throws, or an empty text if the files load. A
    // malformed file that is accepted therefore fails the searches made in the result.
    std::string LoadError() {
        try {
            BootSceneConfig::Load(dir);
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
};

}  // namespace

TEST(BootConfig, ShippedDataLoads) {
    BootSceneConfig config = BootSceneConfig::Load(kDataDir);
    EXPECT_EQ(config.firstSceneName, "MainLevel");
    EXPECT_FLOAT_EQ(config.loadingMinTime, 4.0f);
    EXPECT_EQ(config.adSetting.AdmobRewardedId(), "critter-run-android-rewarded");
    // The ids are chosen when they are asked for, so the config already loaded switches to the iOS
    // ones.
    Application::platform = RuntimePlatform::IPhonePlayer;
    EXPECT_EQ(config.adSetting.AdmobRewardedId(), "critter-run-ios-rewarded");
    EXPECT_EQ(config.adSetting.AdmobAppId(), "critter-run-ios-app");
    // The platform is a global and would otherwise stay set for the tests that follow.
    ResetApplicationSettings();
}

TEST_F(BootConfigFiles, MalformedFilesNameTheFileAndTheField) {
    // Each case replaces one file whole. The misspelt field has to be reported even though
    // required fields are missing beside it. 1e400 exceeds a double and stops the JSON parser,
    // while 1e300 parses but is too large for a float, so it is refused at its field.
    struct Case {
        const char* file;
        std::string text;
        const char* mentions;
    } cases[] = {
        {"ad_setting.json", R"({"admobAppIdAndroid": "a"})", "missing field \"admobAppIdIOS\""},
        {"ad_setting.json", "[1, 2]", "expected an object"},
        {"ad_setting.json", R"({"admobBannerIdAndriod": "a"})", "unknown field \"admobBannerIdAndriod\""},
        {"ad_setting.json", "{\"admobAppIdAndroid\": ", "not valid JSON"},
        {"ad_setting.json", R"({"admobAppIdAndroid": 1e400})", "number overflow parsing '1e400'"},
        {"boot_scene.json", R"({"firstSceneName": "MainLevel"})", "missing field \"loadingMinTime\""},
        {"boot_scene.json", R"({"firstSceneName": 3, "loadingMinTime": 4})", "\"firstSceneName\""},
        {"boot_scene.json", R"({"firstSceneName": "MainLevel", "loadingMinTime": "4"})", "\"loadingMinTime\""},
        {"boot_scene.json", R"({"firstSceneName": "MainLevel", "loadingMinTime": 1e300})", "\"loadingMinTime\""},
        {"boot_scene.json", R"({"firstSceneName": "MainLevel", "loadingMinTime": -1})", "\"loadingMinTime\""},
        {"boot_scene.json", R"({"firstSceneName": "MainLevel", "loadingMinTime": 4, "extra": 1})", "unknown field \"extra\""},
    };
    for (const Case& c : cases) {
        // Restores both files; otherwise a broken ad_setting.json from an earlier case could be
        // what a boot_scene.json case reports.
        SetUp();
        Write(c.file, c.text);
        const std::string error = LoadError();
        EXPECT_NE(error.find((dir / c.file).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    // Wrong types in the ad units, read from the shipped file with one field changed.
    SetUp();
    std::ifstream in(kDataDir / "ad_setting.json");
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The quotes are part of what is replaced, so the value becomes the bare number 42 and the
    // file stays valid JSON. If the id were not in the file, replace would throw and the test
    // would fail.
    text.replace(text.find("\"critter-run-android-interstitial\""), std::string("\"critter-run-android-interstitial\"").size(), "42");
    Write("ad_setting.json", text);
    EXPECT_NE(LoadError().find("field \"admobInterstitialIdAndroid\" must be a text"), std::string::npos) << LoadError();
    SetUp();
    fs::remove(dir / "boot_scene.json");
    EXPECT_NE(LoadError().find("boot_scene.json: cannot be read"), std::string::npos);
}

// ---- the boot ----

namespace {

class BootSceneTest : public ::testing::Test {
protected:
    // Held by pointer because Boot creates it with the frame length of the test, after the phone
    // is configured.
    std::unique_ptr<Host> host;
    std::unique_ptr<LogCapture> log;
    // Each test has its own copy, which it may change before the scenes are registered.
    BootSceneConfig config = BootSceneConfig::Load(kDataDir);
    // The phone's network, set once the host has put the settings back to their defaults.
    NetworkReachability network = NetworkReachability::ReachableViaLocalAreaNetwork;

    void SetUp() override { Phone::Reset(); }
    void TearDown() override {
        // The host goes first, while the log still captures what its end writes. The dispatcher is
        // drained after that, so nothing queued in this test is left for the next.
        host.reset();
        log.reset();
        Phone::Reset();
        MainThreadDispatcher::Instance().Drain();
        ResetApplicationSettings();
    }
    // The order counts: the phone is configured before the host exists, and the network is set
    // before the scene loads, so the boot's first look at it finds the test's value. The
    // placeholder takes the configured name, which gives the launch a scene to go to. The final
    // step brings the boot scene up.
    void Boot(ads::AdServiceSettings settings = {}, float frameSeconds = 1.0f / 60.0f) {
        Phone::Config phone;
        phone.ads = settings;
        Phone::Configure(phone);
        host = std::make_unique<Host>(Host::Options{frameSeconds, {}});
        Application::internetReachability = network;
        log = std::make_unique<LogCapture>();
        RegisterBootScene(config);
        RegisterPlaceholderGameplayScene(config.firstSceneName);
        SceneManager::LoadScene(kBootSceneIndex);
        host->Step();
    }
    bool InFirstScene() const { return SceneManager::GetActiveScene().name == config.firstSceneName; }
    // Null once the loading screen is gone, so the tests read the fill only while the boot scene
    // is up.
    Image* Bar() const {
        auto* screen = FindObjectOfType<LodingScreen>();
        return screen ? screen->LoadingScreen.get() : nullptr;
    }
};

}  // namespace

TEST_F(BootSceneTest, BootHandsOverToTheFirstGameplaySceneKeepingOnlyTheServices) {
    Boot();
    ASSERT_EQ(SceneManager::GetActiveScene().buildIndex, kBootSceneIndex);
    ASSERT_NE(AdmobManager::Instance(), nullptr);
    ASSERT_NE(AnalyticTrackers::Instance(), nullptr);
    ASSERT_NE(FindObjectOfType<InternetChecker>(), nullptr);
    // These references are kept across the scene change. The two services must still be the same
    // objects afterwards, while the reference to the screen has to read as null.
    Ref<AdmobManager> layer = AdmobManager::Instance();
    Ref<AnalyticTrackers> analytics = AnalyticTrackers::Instance();
    Ref<LodingScreen> screen = FindObjectOfType<LodingScreen>();
    EXPECT_FLOAT_EQ(screen->minTimeToComplete, config.loadingMinTime);
    EXPECT_EQ(layer->SceneName, "MainLevel");

    ASSERT_TRUE(host->RunUntil([&] { return InFirstScene(); }, 1000));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, kFirstGameplaySceneIndex);
    EXPECT_FALSE(screen.get());  // destroyed with the boot scene, part-filled
    EXPECT_EQ(layer.get(), AdmobManager::Instance());
    EXPECT_EQ(analytics.get(), AnalyticTrackers::Instance());
    EXPECT_TRUE(layer->loadingScreen.alive());
    EXPECT_NE(FindObjectOfType<InternetChecker>(), nullptr);  // the gameplay scene's own watchdog
    EXPECT_EQ(Phone::Ads().ShownAds().size(), 1u);           // the launch's app-open ad
    EXPECT_TRUE(log->contains("Analytics started."));
    // The staggered loads land in the gameplay scene.
    EXPECT_EQ(layer->rewardedAd(), nullptr);
    host->RunSeconds(5.0f);
    EXPECT_NE(layer->rewardedAd(), nullptr);
}

TEST_F(BootSceneTest, ASevenSecondLaunchShowsTheBarFullFromFourSeconds) {
    ads::AdServiceSettings s;
    // With no app-open ad to show, the launch runs its full length.
    s.fillAppOpen = false;
    // An eighth of a second is exact in binary, so the frame times add up without rounding: 3
    // seconds are 24 frames and 1.25 seconds are 10.
    Boot(s, 0.125f);
    Ref<LodingScreen> screen = FindObjectOfType<LodingScreen>();
    host->RunSeconds(3.0f);
    // About three of the four seconds have passed, so the fill should be near 0.75.
    EXPECT_LT(Bar()->fillAmount(), 0.85f);
    host->RunSeconds(1.25f);
    EXPECT_FLOAT_EQ(Bar()->fillAmount(), 1.0f);
    host->RunSeconds(1.0f);
    // The bar is full and the screen is done at a little over five seconds, yet the scene changes
    // only at seven.
    EXPECT_TRUE(screen->DoneLoading);
    EXPECT_FALSE(InFirstScene());
    // A hundred frames of this length are 12.5 seconds, ample for the rest of the wait.
    ASSERT_TRUE(host->RunUntil([&] { return InFirstScene(); }, 100));
    EXPECT_GE(Time::time, 7.0);
}

TEST_F(BootSceneTest, OfflineBootFreezesTheBarAndTheLaunchUntilTheNetworkReturns) {
    ads::AdServiceSettings s;
    s.fillAppOpen = false;
    network = NetworkReachability::NotReachable;
    Boot(s);
    host->Step();  // the bar's first frame comes before the watchdog's first look
    const float held = Bar()->fillAmount();
    // Frames go on although the time scale is zero. Twenty seconds would be enough for a whole
    // launch if the outage did not hold it.
    host->RunSeconds(20.0f);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_FALSE(InFirstScene());
    EXPECT_FLOAT_EQ(Bar()->fillAmount(), held);
    // One frame of a four-second fill is 1/240, about 0.004, so the bar stopped within its first
    // frames.
    EXPECT_LT(held, 0.01f);
    EXPECT_TRUE(FindGameObject("NoInternetPanel") != nullptr);

    Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    // A thousand frames are about 16.7 seconds, which leaves room for the full seven that the
    // outage held back.
    ASSERT_TRUE(host->RunUntil([&] { return InFirstScene(); }, 1000));
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_GE(Time::time, 7.0);
}

TEST_F(BootSceneTest, ANameThatIsNoSceneLeavesTheBootScreenUpWithAnError) {
    // Misspelt on purpose, so that no registered scene has this name.
    config.firstSceneName = "MainLevl";
    Phone::Config phone;
    Phone::Configure(phone);
    host = std::make_unique<Host>();
    log = std::make_unique<LogCapture>();
    RegisterBootScene(config);
    // This is why Boot is not used here: it would register the placeholder under the misspelt
    // name, and the scene would then exist.
    RegisterPlaceholderGameplayScene("MainLevel");
    SceneManager::LoadScene(kBootSceneIndex);
    // Ten seconds are well past the seven at which the launch tries to change the scene.
    host->RunSeconds(10.0f);
    EXPECT_TRUE(log->contains(LogLevel::Error, "\"MainLevl\""));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, kBootSceneIndex);
    EXPECT_FLOAT_EQ(Bar()->fillAmount(), 1.0f);
}
