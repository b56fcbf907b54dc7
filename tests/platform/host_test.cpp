// The host: input reaches the game one frame at a time, frames follow the simulated clock, and
// each host keeps its data to itself (the resets it runs are pinned in statics_test.cpp).
#include "platform/host.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/durable_file.hpp"
#include "platform/input.hpp"
#include "platform/prefs.hpp"
#include "platform/scene_object.hpp"
#include "platform/time.hpp"
#include "support/env_var.hpp"
#include "support/temp_dir.hpp"

using namespace platform;

namespace {

// What the game sees of the pointer and a key, frame by frame, from its own `Update`.
struct InputReader : Component {
    std::vector<std::string> seen;
    void Update() override {
        std::string frame;
        if (Input::GetMouseButtonDown(0)) frame += "down ";
        if (Input::GetMouseButton(0)) frame += "held ";
        if (Input::GetMouseButtonUp(0)) frame += "up ";
        if (Input::GetKeyDown(KeyCode::Space)) frame += "space ";
        frame += std::to_string(static_cast<int>(Input::mousePosition().x));
        seen.push_back(frame);
    }
};

}  // namespace

TEST(HostInput, InputIsAppliedAtTheNextFrameAndItsFlagsLastThatFrame) {
    Host host;
    auto* reader = GameObject::Create("reader")->AddComponent<InputReader>();
    host.Step();
    host.PointerDown({10, 20});
    host.KeyDown(KeyCode::Space);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "queued, not yet applied";
    host.Step();
    host.PointerMove({30, 20});
    host.Step();
    host.PointerUp({40, 20});
    host.KeyUp(KeyCode::Space);
    host.Step();
    host.Step();
    EXPECT_EQ(reader->seen, (std::vector<std::string>{"0", "down held space 10", "held 30", "up 40", "40"}));
    // A press and a release queued for the same frame are both seen in it.
    reader->seen.clear();
    host.PointerDown({5, 5});
    host.PointerUp({5, 5});
    host.Step();
    EXPECT_EQ(reader->seen, (std::vector<std::string>{"down up 5"}));
}

TEST(HostFrames, RunSecondsAndRunUntilFollowTheSimulatedClock) {
    Host host(Host::Options{0.1f, {}});
    host.RunSeconds(1.0f);
    EXPECT_EQ(Time::frameCount, 10);
    EXPECT_NEAR(Time::unscaledTime, 1.0, 1e-6);
    EXPECT_TRUE(host.RunUntil([] { return Time::frameCount >= 15; }, 100));
    EXPECT_EQ(Time::frameCount, 15);
    EXPECT_FALSE(host.RunUntil([] { return false; }, 3));
    EXPECT_EQ(Time::frameCount, 18) << "gives up after the frames it was given";
    host.Step(-1.0f);  // a negative step counts as none
    EXPECT_NEAR(Time::unscaledTime, 1.8, 1e-5);
}

TEST(HostData, PreferencesSurviveARestartAndReachDiskOnPause) {
    std::string dir = (testing_support::UniqueTempDir("critter-run-host-test")).string();
    std::filesystem::remove_all(dir);
    {
        Host host(Host::Options{1.0f / 60.0f, dir});
        PlayerPrefs::SetInt("savedcoins", 120);
        host.Pause();                      // saved here
        PlayerPrefs::SetInt("late", 1);    // never saved: the process "dies"
    }
    {
        Host host(Host::Options{1.0f / 60.0f, dir});
        EXPECT_EQ(PlayerPrefs::GetInt("savedcoins"), 120);
        EXPECT_FALSE(PlayerPrefs::HasKey("late"));
    }
    EXPECT_TRUE(std::filesystem::exists(dir)) << "a folder given to the host is the player's: it stays";
    std::filesystem::remove_all(dir);
}

TEST(HostData, SavesAskedForInAFrameMakeOneWriteAtItsEnd) {
    std::string dir = (testing_support::UniqueTempDir("critter-run-host-frame-save")).string();
    std::filesystem::remove_all(dir);
    struct Earner : Component {
        int coins = 0;
        void Update() override {
            for (int i = 0; i < 5; ++i) {
                PlayerPrefs::SetInt("coins", ++coins);
                PlayerPrefs::SaveAtEndOfFrame();
            }
        }
    };
    {
        Host host(Host::Options{1.0f / 60.0f, dir});
        auto* earner = GameObject::Create("earner")->AddComponent<Earner>();
        const int before = durable_file::Writes();
        host.Step();
        EXPECT_EQ(durable_file::Writes() - before, 1);
        earner->set_enabled(false);
        host.Step();
        EXPECT_EQ(durable_file::Writes() - before, 1) << "nothing asked, nothing written";
        // Asked outside a frame, it waits for the next frame's end; a save meanwhile takes its place.
        PlayerPrefs::SetInt("coins", 100);
        PlayerPrefs::SaveAtEndOfFrame();
        PlayerPrefs::Save();
        host.Step();
        EXPECT_EQ(durable_file::Writes() - before, 2);
        PlayerPrefs::SetInt("coins", 200);
        PlayerPrefs::SaveAtEndOfFrame();
        host.Step();
        EXPECT_EQ(durable_file::Writes() - before, 3);
        PlayerPrefs::SetInt("coins", 300);
        PlayerPrefs::SaveAtEndOfFrame();
        // Killed before that frame ends.
    }
    {
        Host host(Host::Options{1.0f / 60.0f, dir});
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 200);
    }
    std::filesystem::remove_all(dir);
}

TEST(HostData, TestHostsKeepTheirDataApart) {
    std::string first;
    {
        Host host;
        first = host.dataDir();
        PlayerPrefs::SetInt("x", 1);
        PlayerPrefs::Save();
        EXPECT_TRUE(std::filesystem::exists(first));
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    Host host;
    EXPECT_NE(host.dataDir(), first);
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
}

// A host that cannot make its own folder refuses to start instead of keeping its prefs in the
// working folder, where the next host would read them as its own.
TEST(HostData, AHostWithoutAFolderOfItsOwnRefusesToStart) {
    // Without a host, prefs fall back to the person's own data folder: an empty one of ours.
    const std::filesystem::path home = testing_support::UniqueTempDir("host-home");
    testing_support::EnvVar xdg("XDG_DATA_HOME", home.c_str());
    testing_support::EnvVar tmp("TMPDIR", "/proc");  // no folder can be made there, even by root
    try {
        Host host;
        FAIL() << "a host started in " << host.dataDir();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/proc/critter-run-"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists("prefs.json"));
    EXPECT_FALSE(PlayerPrefs::HasKey("savedcoins"));
    PlayerPrefs::Close();
    std::filesystem::remove_all(home);
}

// A player's folder gets every save flushed to the disk; the host's own scratch folder, deleted
// when the host ends, is written over in place and never flushed.
TEST(HostData, OnlySavesInThePlayersFolderAreFlushedToTheDisk) {
    std::string dir = (testing_support::UniqueTempDir("critter-run-host-flush")).string();
    std::filesystem::remove_all(dir);
    const auto saveOnce = [] {
        const int writes = durable_file::Writes(), flushes = durable_file::Flushes();
        PlayerPrefs::SetInt("coins", 5);
        PlayerPrefs::Save();
        return std::pair{durable_file::Writes() - writes, durable_file::Flushes() - flushes};
    };
    {
        Host host;
        EXPECT_EQ(saveOnce(), (std::pair{1, 0}));
        // Written over in place, a shorter file leaves nothing of the longer one behind.
        PlayerPrefs::SetString("note", std::string(500, 'n'));
        PlayerPrefs::Save();
        PlayerPrefs::DeleteKey("note");
        PlayerPrefs::Save();
        const std::string file = (std::filesystem::path(host.dataDir()) / "prefs.json").string();
        PlayerPrefs::Open(file);
        EXPECT_FALSE(PlayerPrefs::HasKey("note"));
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
        EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
    }
    {
        Host host(Host::Options{1.0f / 60.0f, dir});
        EXPECT_EQ(saveOnce(), (std::pair{1, 1})) << "a scratch folder of an earlier host must not be remembered";
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
    }
    {
        Host host(Host::Options{1.0f / 60.0f, dir});
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
    }
    std::filesystem::remove_all(dir);
}

TEST(HostData, QuitSavesAndIsRemembered) {
    std::string dir = (testing_support::UniqueTempDir("critter-run-host-quit")).string();
    std::filesystem::remove_all(dir);
    {
        Host host(Host::Options{1.0f / 60.0f, dir});
        EXPECT_FALSE(host.quitRequested());
        PlayerPrefs::SetString("last", "quit");
        host.Quit();
        EXPECT_TRUE(host.quitRequested());
    }
    {
        Host host(Host::Options{1.0f / 60.0f, dir});
        EXPECT_EQ(PlayerPrefs::GetString("last"), "quit");
    }
    std::filesystem::remove_all(dir);
}
