/*
 * Checks the application layer's process-wide settings: their defaults, where the data folder
 * lies, which links may be opened and how reachability is switched. These settings are static, so
 * the fixture resets them before and after each test and removes its temporary folder at the end.
 * The path tests steer the lookup through environment variables or an override, and asking for the
 * path is also what creates the folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/application.hpp"
#include "platform/log.hpp"
#include "support/env_var.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {
using testing_support::EnvVar;

struct ApplicationTest : ::testing::Test {
    fs::path dir = testing_support::UniqueTempDir("critter-app-test");
    void SetUp() override { ResetApplicationSettings(); }
    void TearDown() override {
        ResetApplicationSettings();
        fs::remove_all(dir);
    }
};
}  // namespace

// Each setting is first moved off its default, so a reset that skipped one would show.
TEST_F(ApplicationTest, DefaultsAndReset) {
    Application::platform = RuntimePlatform::IPhonePlayer;
    Application::isEditor = true;
    Application::internetReachability = NetworkReachability::NotReachable;
    SystemInfo::systemMemorySize = 1024;
    Screen::width = 640;
    Screen::height = 480;
    Application::OpenURL("https://example.org");
    ResetApplicationSettings();
    EXPECT_EQ(Application::platform, RuntimePlatform::Android);
    EXPECT_FALSE(Application::isEditor);
    EXPECT_EQ(Application::internetReachability, NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(SystemInfo::systemMemorySize, 4096);
    EXPECT_EQ(Screen::width, 1080);
    EXPECT_EQ(Screen::height, 1920);
    EXPECT_TRUE(Application::openedURLs().empty());
}

TEST_F(ApplicationTest, DataPathFollowsXdgThenHomeAndIsCreated) {
    {
        EnvVar xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
        EXPECT_EQ(Application::persistentDataPath(), (dir / "xdg" / "critter-run").string());
        EXPECT_TRUE(fs::is_directory(dir / "xdg" / "critter-run"));
    }
    {
        // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and the lookup moves on to
        // .local/share under HOME.
        EnvVar xdg("XDG_DATA_HOME", "relative/ignored");
        EnvVar home("HOME", (dir / "home").c_str());
        EXPECT_EQ(Application::persistentDataPath(), (dir / "home" / ".local" / "share" / "critter-run").string());
    }
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EnvVar home("HOME", (dir / "home2").c_str());
    EXPECT_EQ(Application::persistentDataPath(), (dir / "home2" / ".local" / "share" / "critter-run").string());
}

TEST_F(ApplicationTest, DataPathOverride) {
    Application::SetPersistentDataPath((dir / "custom").string());
    EXPECT_EQ(Application::persistentDataPath(), (dir / "custom").string());
    EXPECT_TRUE(fs::is_directory(dir / "custom"));
    // An empty path drops the override. What follows depends on the environment of whoever runs
    // the test, so the check only asks that the custom folder is gone.
    Application::SetPersistentDataPath("");
    EXPECT_NE(Application::persistentDataPath(), (dir / "custom").string());
}

TEST_F(ApplicationTest, DataPathThatCannotBeCreatedWarns) {
    fs::create_directories(dir);
    { std::ofstream(dir / "file") << "x"; }
    // "file" is a regular file, so no folder can be made beneath it. The path is still returned as
    // set, with a warning.
    Application::SetPersistentDataPath((dir / "file" / "sub").string());
    // Capturing starts after the override is set, so the warning found here comes from asking for
    // the path.
    LogCapture log;
    EXPECT_EQ(Application::persistentDataPath(), (dir / "file" / "sub").string());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "data folder"));
}

TEST_F(ApplicationTest, OpenUrlAcceptsOnlyWebAddresses) {
    // The scheme is matched without regard to case, a scheme with nothing after it is refused, and
    // so is a space or line break anywhere in the address.
    struct Case { const char* url; bool accepted; } cases[] = {
        {"https://example.org/privacy", true}, {"http://example.org", true}, {"HTTPS://Example.org", true},
        {"ftp://example.org", false}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"https://", false}, {"", false}, {"example.org", false}, {"https://a.org/x y", false},
        {"https://a.org/\n--flag", false},
    };
    for (const auto& c : cases) {
        // Empties the list of opened addresses, so the count below is 0 or 1 for this case alone.
        ResetApplicationSettings();
        LogCapture log;
        Application::OpenURL(c.url);
        EXPECT_EQ(Application::openedURLs().size(), c.accepted ? 1u : 0u) << c.url;
        EXPECT_EQ(log.count(LogLevel::Warning), c.accepted ? 0 : 1) << c.url;
        if (c.accepted) {
            // An accepted address is recorded exactly as given, capitals included.
            EXPECT_EQ(Application::openedURLs()[0], c.url);
        }
    }
}

TEST_F(ApplicationTest, ReachabilityFlipsAtRunTime) {
    Application::internetReachability = NetworkReachability::NotReachable;
    EXPECT_EQ(Application::internetReachability, NetworkReachability::NotReachable);
    Application::internetReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    EXPECT_EQ(Application::internetReachability, NetworkReachability::ReachableViaCarrierDataNetwork);
}
