/*
 * Checks the shadow distance through the phases of a level: 0 at home, the run's own distance in
 * Gameplay, the hub's distance after the free-play event, and no reset when the next scene has no
 * such setting.
 */
#include "game/gameplay/level/shadow_setting.hpp"

#include <gtest/gtest.h>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "platform/host.hpp"
#include "platform/scene.hpp"

namespace {

using namespace platform;

TEST(ShadowSetting, OffAtHomeThenTheRunsThenTheHubsAndKeptIntoTheNextScene) {
    Host host;
    SceneManager::Register("ShadowLevel", 1, [] {
        GameObject::Create("GameManagers")->AddComponent<GameManagers>();
        GameObject::Create("PlayerShifting")->AddComponent<Marrowind::PlayerShifting>();
        auto* shadows = GameObject::Create("ShadowSetting")->AddComponent<Marrowind::ShadowSetting>();
        shadows->shadownDistance = 35;
        shadows->FreePlayshadownDistance = 90;
    });
    SceneManager::Register("Plain", 2, [] { GameObject::Create("Ground"); });
    QualitySettings& quality = QualitySettings::Current();
    // Differs from 0, 35 and 90, so the 0 read after loading must have been written by the scene
    // itself.
    quality.shadowDistance = 150;

    SceneManager::LoadScene("ShadowLevel");
    host.Step();
    EXPECT_EQ(quality.shadowDistance, 0);
    GameManagers::changeGameState(GameState::Gameplay);
    EXPECT_EQ(quality.shadowDistance, 35);
    Marrowind::PlayerShifting::OnPlayerInFreePlay.Invoke();
    EXPECT_EQ(quality.shadowDistance, 90);

    // The plain scene has nothing that writes the distance, so 90 stays until the level loads
    // again and its home phase writes 0.
    SceneManager::LoadScene("Plain");
    host.Step();
    EXPECT_EQ(quality.shadowDistance, 90);
    SceneManager::LoadScene("ShadowLevel");
    host.Step();
    EXPECT_EQ(quality.shadowDistance, 0);
}

}  // namespace
