/*
 * Checks that level counters are kept per scene name, start at 0 and go up by one with each
 * SetLevel.
 */
#include "game/core/state/data_base.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/prefs.hpp"
#include "platform/scene.hpp"

using namespace platform;

TEST(DataBase, EachSceneCountsItsOwnLevels) {
    Host host;
    EXPECT_EQ(DataBase::GetLevel("Runner"), 0);
    EXPECT_EQ(DataBase::GetLevel("Sword"), 0);
    DataBase::SetLevel("Runner");
    EXPECT_EQ(DataBase::GetLevel("Runner"), 1);
    EXPECT_EQ(DataBase::GetLevel("Sword"), 0);
    DataBase::SetLevel("Runner");
    // The scene name itself is the PlayerPrefs key, so another entry of that name would share the
    // counter.
    EXPECT_EQ(PlayerPrefs::GetInt("Runner"), 2);
}

TEST(DataBase, GetSceneIsTheActiveSceneName) {
    Host host;
    SceneManager::Register("Gameplay 3", 4, [] {});
    SceneManager::LoadScene(4);
    host.Step();
    EXPECT_EQ(DataBase::GetScene(), "Gameplay 3");
    // GetScene supplies the key, so the active scene's own counter moves.
    DataBase::SetLevel(DataBase::GetScene());
    EXPECT_EQ(DataBase::GetLevel("Gameplay 3"), 1);
}
