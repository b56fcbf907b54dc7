/*
 * Drives a shooting level from two sides: start-up steps that apply stored counters and leave them
 * one higher for the next load, and handlers for the gameplay, complete and fail events that start
 * or stop the action. The handlers are subscribed in Awake, while the gun and speed counters are
 * applied in Start. List lookups go through one bounds-checked helper, so lists of unequal length
 * are tolerated and a missing entry skips its own step.
 */
#include "game/gameplay/variants/shooting.hpp"

#include <algorithm>

#include "game/core/framework/saturating.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/core/state/stored_count.hpp"
#include "game/gameplay/enemies/fail_line.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/boss_fight.hpp"
#include "game/gameplay/player/upgrade_profile.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/variants/firing_system.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

using namespace platform;

namespace {

// Returns null both for an index outside the list and for an entry whose object is gone, so
// callers need a single null test.
template <class T>
T* At(const std::vector<Ref<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].alive();
}

void Show(const std::vector<Ref<GameObject>>& list, int index, bool shown) {
    if (GameObject* go = At(list, index)) go->SetActive(shown);
}

}  // namespace

// --- controller ----------------------------------------------------------------------------------

int ShootingController::BounceLevel() { return SceneHandler::BounceLevel(); }

void ShootingController::Awake() {
    stored_count::Add(SceneHandler::kBounceLevelKey, 1);
    GameManagers::onGameplay.Subscribe(this, &ShootingController::OnGameStart);
    GameManagers::onLevelComplete.Subscribe(this, &ShootingController::OnGameStop);
    GameManagers::onLevelFail.Subscribe(this, &ShootingController::OnGameStop);
}

void ShootingController::Update() {
    if (!canShoot) return;
    FiringSystem* gun = firingSystem.alive();
    Transform* target = shootTarget.alive();
    if (gun && target) gun->Shot(target->position());
}

// --- boss ----------------------------------------------------------------------------------------

void ShootingLevelBoss::Awake() { GameManagers::onGameplay.Subscribe(this, &ShootingLevelBoss::OnGameStart); }

void ShootingLevelBoss::OnGameStart() { StartCoroutine(StartWalking(), "StartWalking"); }

Routine ShootingLevelBoss::StartWalking() {
    co_await WaitForSeconds{delay};
    // Movement and walk animation start in the same step after the wait; until then the follower
    // keeps the speed the scene gave it.
    if (SplineFollower* f = splineFollower.alive()) f->followSpeed = speed;
    if (Animator* a = animator.alive()) {
        a->speed = kWalkAnimatorSpeed;
        a->SetTrigger("Walk");
    }
}

// --- weapon buttons ------------------------------------------------------------------------------

int GunSelectionSystem::GunModelProgress() { return stored_count::Read(kGunModelProgressKey, 0); }
void GunSelectionSystem::SetGunModelProgress(int value) { PlayerPrefs::SetInt(kGunModelProgressKey, value); }

void GunSelectionSystem::Awake() { GameManagers::onGameplay.Subscribe(this, &GunSelectionSystem::OnGameStart); }

void GunSelectionSystem::Start() {
    const int models = static_cast<int>(GunsModel.size());
    if (models == 0) {
        Debug::LogError("GunSelectionSystem: no gun models; \"GunModelProgress\" stays as it is");
        return;
    }
    // With 4 models a stored 6 becomes 3, is used as gun index 3 and is stored as 4; the next load
    // brings 4 back to 3, so the last entry repeats.
    if (GunModelProgress() >= models) SetGunModelProgress(models - 1);
    const int value = GunModelProgress();
    selectedGunIndex = value;
    if (gunPrfiles.empty()) {
        Debug::LogError("GunSelectionSystem: no model profiles; the buttons show no models");
    } else {
        // The counter is bounded by the model count, not the profile count, hence the second
        // bound: value 5 with 2 profiles takes profile 1. EndIndex is exclusive, so a range of 4
        // to 9 with 6 models shows models 4 and 5.
        const GunPrfile& profile = gunPrfiles[static_cast<std::size_t>(std::min(value, static_cast<int>(gunPrfiles.size()) - 1))];
        for (int i = std::max(profile.StartIndex, 0); i < std::min(profile.EndIndex, models); ++i) Show(GunsModel, i, true);
    }
    SetGunModelProgress(saturating::Add(value, 1));
}

void GunSelectionSystem::SelectGun(int index) {
    // The first selection has no earlier button to pop down. Later ones need the old index here,
    // before it is overwritten below.
    if (isGameStarted) {
        if (TweenAnimation* down = At(Guns, selectedGunIndex)) down->DORestartById("PopDown");
        Show(selectedImage, selectedGunIndex, false);
    }
    if (TweenAnimation* up = At(Guns, index)) {
        up->DORestartById("PopUp");
        Show(selectedImage, index, true);
    }
    selectedGunIndex = index;
    isGameStarted = true;
}

void GunSelectionSystem::SetCoolDown(int index) {
    // An index outside the list spares no button.
    for (int i = 0; i < static_cast<int>(bombUIControlls.size()); ++i)
        if (i != index)
            if (BombUIControll* button = At(bombUIControlls, i)) button->MakeButtonWaitForClick();
}

// --- character variants --------------------------------------------------------------------------

void ShootingCharacterManager::ActivateData(int index) {
    const int count = static_cast<int>(sprites.size());
    if (count == 0) {
        Debug::LogError("ShootingCharacterManager: no character variants; the player keeps its look");
        return;
    }
    index = std::clamp(index, 0, count - 1);
    // Every variant is hidden first, whatever the scene had active, so a single model is left
    // showing.
    for (int i = 0; i < count; ++i) {
        Show(sprites, i, false);
        if (Animator* a = At(animators, i)) a->gameObject()->SetActive(false);
    }
    Show(sprites, index, true);
    Animator* variant = At(animators, index);
    if (variant) variant->gameObject()->SetActive(true);
    RefrenceManager* refs = RefrenceManager::Instance();
    // A variant without an animator sets null here, so the creature does not keep one that was
    // just hidden.
    if (Marrowind::SpiderHandler* creature = refs ? refs->spiderHandler.alive() : nullptr) creature->currentAnimator = variant;
}

// --- speed progression ---------------------------------------------------------------------------

int ShootingSpeedmanager::SpeedProgress() { return stored_count::Read(kSpeedProgressKey, 0); }
void ShootingSpeedmanager::SetSpeedProgress(int value) { PlayerPrefs::SetInt(kSpeedProgressKey, value); }

void ShootingSpeedmanager::Start() {
    Marrowind::MoveSpeedUpgrade* profile = speedUpgrade.alive();
    // A missing profile and a missing sheet both count as zero levels, so past the check below the
    // profile is known to be present.
    const int levels = profile && profile->moveSpeedSheet ? static_cast<int>(profile->moveSpeedSheet->speedSheet.size()) : 0;
    if (levels == 0) {
        Debug::LogError("ShootingSpeedmanager: no speed sheet; \"SpeedProgress\" stays as it is");
        return;
    }
    if (SpeedProgress() >= levels) SetSpeedProgress(levels - 1);
    const int value = SpeedProgress();
    profile->UpgradeThisProfile(value);
    SetSpeedProgress(saturating::Add(value, 1));
}

// --- the boss reaching the runner -----------------------------------------------------------------

void ShootingBossReach::OnTriggerEnter(Collider* other) {
    GameObject* go = other ? other->gameObject() : nullptr;
    if (reached_ || !go || !go->GetComponent<SpiderController>()) return;
    // A boss without the fight component counts as standing. Returning before the latch is set
    // means that contact with a destroyed boss does not use it up.
    if (FightAi* boss = GetComponent<FightAi>(); boss && boss->IsDestroyed()) return;
    // Set before the failure is raised, so a contact arriving while it is handled cannot raise it
    // again.
    reached_ = true;
    RaiseLevelFail();
}
