/*
 * Writes one shadow distance per phase into the shared quality settings: 0 in Awake, then the
 * distance for the run or the hub when its event arrives.
 */
#include "game/gameplay/level/shadow_setting.hpp"

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/player_shifting.hpp"

namespace Marrowind {

void ShadowSetting::Awake() {
    // The settings object is borrowed, not owned.
    pipelineAsset = &platform::QualitySettings::Current();
    if (pipelineAsset) pipelineAsset->shadowDistance = 0;
    PlayerShifting::OnPlayerInFreePlay.Subscribe(this, &ShadowSetting::OnFreePlay);
    GameManagers::onGameplay.Subscribe(this, &ShadowSetting::OnGameplay);
}

void ShadowSetting::OnGameplay() {
    if (pipelineAsset) pipelineAsset->shadowDistance = shadownDistance;
}

void ShadowSetting::OnFreePlay() {
    if (pipelineAsset) pipelineAsset->shadowDistance = FreePlayshadownDistance;
}

}  // namespace Marrowind
