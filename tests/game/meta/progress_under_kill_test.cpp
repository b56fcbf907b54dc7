// Fault injection: a child saves progress in a loop and is killed with SIGKILL at random
// moments. After each kill the preference file and the castle file must load without an error,
// verify, and hold a step no earlier than the one read after the kill before.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "game/meta/meta_system.hpp"
#include "platform/application.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::LogLevel;

constexpr int kKills = 25;
constexpr auto kBudget = std::chrono::seconds(20);

struct Child {
    pid_t pid = -1;
    int out = -1;  // the child's standard output
};

Child Spawn(const std::string& dataDir) {
    const std::string program = CRITTER_SAVE_LOOP;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dataDir.c_str()), nullptr};
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    Child child;
    if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv, environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    child.out = fds[0];
    return child;
}

// Waits (a few seconds at most) for the child to say that its saves have begun.
bool Saving(const Child& child) {
    pollfd p{child.out, POLLIN, 0};
    char c = 0;
    return ::poll(&p, 1, 5000) == 1 && ::read(child.out, &c, 1) == 1;
}

struct Progress {
    int prefsStep = 0;
    int castleStep = 0;
};

// Loads both files as the game would at start and checks that neither had to be thrown away.
Progress LoadAndVerify(const fs::path& dir) {
    platform::LogCapture log;
    platform::PlayerPrefs::Open((dir / "prefs.json").string());
    Progress p;
    p.prefsStep = platform::PlayerPrefs::GetInt("Step", 0);
    if (p.prefsStep > 0) {
        EXPECT_EQ(platform::PlayerPrefs::GetString("Note"), "step " + std::to_string(p.prefsStep)) << "entries torn apart";
    }
    platform::PlayerPrefs::Close();
    platform::Application::SetPersistentDataPath(dir.string());
    MetaData::ForgetInstance();
    p.castleStep = MetaData::Instance()->CurrentFillObject;
    MetaData::ForgetInstance();
    platform::Application::SetPersistentDataPath("");
    EXPECT_EQ(log.count(LogLevel::Error), 0) << "a file could not be used after the kill";
    EXPECT_FALSE(log.contains("Tampering")) << "the castle file did not verify after the kill";
    EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt"));
    return p;
}

TEST(ProgressUnderKill, FilesKilledMidSaveLoadVerifyAndNeverGoBackward) {
    const fs::path dir = testing_support::UniqueTempDir("critter-kill");
    fs::remove_all(dir);
    std::mt19937 random(20240301);
    std::uniform_int_distribution<int> pauseMicros(0, 30000);
    const auto deadline = std::chrono::steady_clock::now() + kBudget;

    Progress last;
    int kills = 0;
    for (; kills < kKills && std::chrono::steady_clock::now() < deadline; ++kills) {
        SCOPED_TRACE("kill " + std::to_string(kills + 1));
        const Child child = Spawn(dir.string());
        ASSERT_GT(child.pid, 0) << "cannot start " << CRITTER_SAVE_LOOP;
        // One kill in five lands in the start-up (while the files are read); the rest anywhere
        // in the saves.
        if (kills % 5 != 0) {
            EXPECT_TRUE(Saving(child)) << "the child did not start saving";
            std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
        }
        ::kill(child.pid, SIGKILL);
        ::close(child.out);
        int status = 0;
        ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped before its kill, exit " << WEXITSTATUS(status);

        const Progress now = LoadAndVerify(dir);
        EXPECT_GE(now.prefsStep, last.prefsStep) << "the preference file went backward";
        EXPECT_GE(now.castleStep, last.castleStep) << "the castle file went backward";
        if (::testing::Test::HasFailure()) break;
        last = now;
    }
    EXPECT_GE(kills, 10) << "too few kills within the time budget to mean much";
    EXPECT_GT(last.prefsStep, 0) << "the child never got a save through between kills";
    fs::remove_all(dir);
}

}  // namespace
