// The claim routing after a won level, and the rewarded-ad buttons that open the bonus scenes.
//
// After a main-level claim has been paid, the scene switcher decides first (the shooting level,
// the race or nothing), then the player is shifted into the hub (which does nothing while a bonus
// scene loads), then the complete panel closes. The two ad buttons note that an ad opened a
// bonus scene ("IsAdWatchAlready") and load it only when the ad's reward comes. Services that
// are absent from a scene are skipped, never called through.
#pragma once

#include "game/gameplay/level/complete_panel.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "platform/scene_object.hpp"

class ClaimHandler : public platform::Component {
public:
    platform::Ref<Marrowind::PlayerShifting> playerShifting;
    platform::Ref<Marrowind::CompletePanel> completePanel;

    // After a main-level claim: the bonus-scene rule, the hub shift, the panel closes.
    void OnClaimSuccessFull();
    // After a race claim: back to the main level.
    void OnClaimSuccessFullInRace();
    void showexitAD();
    void OnRewardShooting();
    void OnRewardRace();
    void ShootingSuccessMehtod();
    void RaceSuccessMehtod();
};

// The start panel of a bonus scene: either the play panel at once, or an ad panel whose rewarded
// ad shows the play panel; its other button goes back to the main level.
class BonusLevelAd : public platform::Component {
public:
    platform::Ref<platform::GameObject> playPanel;
    platform::Ref<platform::GameObject> adPanel;
    bool CanPlay = false;

    void BonusLevelOnAd();
    void ToggelObject();
    void InterstitialCalling();
    void FailToLoad() {}
    void interAdClosed() {}

    void Awake() override;
};

// Turns a world-space label so that it reads correctly from the main camera. A label that
// keeps its place to the camera and under an unturned parent is already turned right, and is
// left as it is; so is one behind the camera, which no one sees until it is in front again.
class NameLookAt : public platform::Component {
public:
    static constexpr float kBehindMargin = 4.0f;  // metres behind the camera's plane
    void Update() override;

private:
    bool turned_ = false;            // the three below hold the last turn made
    platform::Vector3 away_;         // the camera to the label then
    platform::Quaternion parentRotation_;
    platform::Quaternion local_;     // the label's own rotation it gave
    platform::Quaternion look_;      // the world rotation it asked for
};
