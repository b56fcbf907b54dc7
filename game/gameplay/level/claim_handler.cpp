/*
 * Routes the player between the main level and the bonus scenes, runs the start panel of a bonus
 * scene, and keeps world labels turned to the camera. Scene loads go through Load, which looks up
 * the scene switcher at the moment of use. Reward buttons hand the ad service a callback, and that
 * callback starts the load or swaps the panels. The two halves share the ad-watched mark in
 * ProgressionSystem: the reward buttons set it and BonusLevelAd clears it on waking.
 */
#include "game/gameplay/level/claim_handler.hpp"

#include "game/core/services/admob_manager.hpp"
#include "game/gameplay/level/progression_system.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "platform/camera.hpp"
#include "platform/log.hpp"

namespace {

// Logs when there is no switcher and returns null, so callers need only skip their own step.
SceneHandler* Scenes() {
    RefrenceManager* refs = RefrenceManager::Instance();
    SceneHandler* scenes = refs ? refs->sceneHandler.alive() : nullptr;
    if (!scenes) platform::Debug::LogError("No scene switcher in this scene: the load is not started");
    return scenes;
}

void Load(int index) {
    if (SceneHandler* scenes = Scenes()) scenes->ReloadSceneThroughIndex(index);
}

void SetActive(const platform::Ref<platform::GameObject>& go, bool shown) {
    if (platform::GameObject* g = go.alive()) g->SetActive(shown);
}

}  // namespace

// Each step has its own guard, so a missing switcher does not keep the panel open or stop the
// shift.
void ClaimHandler::OnClaimSuccessFull() {
    if (SceneHandler* scenes = Scenes()) scenes->ReloadScene();
    if (Marrowind::PlayerShifting* shifting = playerShifting.alive()) shifting->SpiderShifting();
    if (Marrowind::CompletePanel* panel = completePanel.alive()) panel->TogglePanel(false);
}

void ClaimHandler::OnClaimSuccessFullInRace() { Load(SceneHandler::kMainLevelIndex); }

void ClaimHandler::showexitAD() {
    if (AdmobManager* ads = AdmobManager::Instance()) ads->ShowAdMOBINTERRIAL();
}

void ClaimHandler::OnRewardShooting() {
    if (AdmobManager* ads = AdmobManager::Instance()) {
        // An ad can outlast this component, so the callback holds a Ref and does nothing once the
        // component is gone.
        platform::Ref<ClaimHandler> self = this;
        ads->ShowAdmobRewardedAd([self] {
            if (ClaimHandler* c = self.alive()) c->ShootingSuccessMehtod();
        });
    }
    Marrowind::ProgressionSystem::SetIsAdWatchAlready(1);
}

void ClaimHandler::OnRewardRace() {
    Marrowind::ProgressionSystem::SetIsAdWatchAlready(1);
    if (AdmobManager* ads = AdmobManager::Instance()) {
        platform::Ref<ClaimHandler> self = this;
        ads->ShowAdmobRewardedAd([self] {
            if (ClaimHandler* c = self.alive()) c->RaceSuccessMehtod();
        });
    }
}

void ClaimHandler::ShootingSuccessMehtod() { Load(SceneHandler::kShootingLevelIndex); }
void ClaimHandler::RaceSuccessMehtod() { Load(SceneHandler::kRaceLevelIndex); }

// --- bonus-scene start panel ----------------------------------------------------------------

void BonusLevelAd::Awake() {
    // The mark is cleared as the bonus scene starts, and the store is written only when it was
    // set.
    if (Marrowind::ProgressionSystem::IsAdWatchAlready() == 1) Marrowind::ProgressionSystem::SetIsAdWatchAlready(0);
    // With CanPlay false the play panel shows at once; with true the ad panel comes first.
    SetActive(playPanel, !CanPlay);
    SetActive(adPanel, CanPlay);
}

void BonusLevelAd::BonusLevelOnAd() {
    AdmobManager* ads = AdmobManager::Instance();
    if (!ads) return;
    platform::Ref<BonusLevelAd> self = this;
    ads->ShowAdmobRewardedAd([self] {
        if (BonusLevelAd* b = self.alive()) b->ToggelObject();
    });
}

void BonusLevelAd::ToggelObject() {
    SetActive(playPanel, true);
    SetActive(adPanel, false);
}

void BonusLevelAd::InterstitialCalling() {
    SetActive(playPanel, false);
    SetActive(adPanel, false);
    Load(SceneHandler::kMainLevelIndex);
}

// --- world labels -----------------------------------------------------------------------------

void NameLookAt::Update() {
    RefrenceManager* refs = RefrenceManager::Instance();
    platform::Camera* cam = refs ? refs->mainCam.alive() : nullptr;
    // Without a camera from the scene's references the platform's main camera is used; with
    // neither, the label waits for a later frame.
    if (!cam) cam = platform::Camera::main();
    if (!cam) return;
    platform::Transform* t = transform();
    const platform::Vector3 away = t->position() - cam->transform()->position();
    // A label exactly at the camera has no direction to look along, so it keeps its rotation.
    if (away.sqrMagnitude() <= 0) return;
    // A label well behind the camera cannot be seen, whichever way it faces: it is turned again
    // once it comes back in front. The margin covers the label's own width and a camera that
    // turns after the labels have.
    if (platform::Vector3::Dot(away, cam->transform()->forward()) < -kBehindMargin) {
        // Clearing the flag forces a full turn once the label is in front again, even if the
        // offset then equals the stored one.
        turned_ = false;
        return;
    }
    const platform::Transform* parent = t->parent();
    const platform::Quaternion parentRotation = parent ? parent->rotation() : platform::Quaternion::identity();
    const bool sameAway = turned_ && away == away_;
    // The label's own rotation is compared too, so a change made to it from elsewhere is corrected
    // on the next update.
    if (sameAway && parentRotation == parentRotation_ && t->localRotation() == local_) return;
    // When only the parent turned, the wanted world rotation is the same and is just applied
    // again.
    if (!sameAway) look_ = platform::Quaternion::LookRotation(away);
    t->SetRotation(look_);
    turned_ = true;
    away_ = away;
    parentRotation_ = parentRotation;
    // Read back after the turn, because the local value depends on the parent's rotation; the next
    // update compares against exactly this.
    local_ = t->localRotation();
}
