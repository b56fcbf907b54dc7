/*
 * Keeps two upgrade counts in the player preferences and applies them, one as the creature's level
 * and the other as the follower's speed. Each count has a flag beside it: while the flag is 0 the
 * component's own starting value is stored, and after that the stored count replaces it.
 * UpgradeThisProfile serves both a new upgrade and the return of a stored one, so it holds
 * conditions that keep the celebration out of the latter. An upgraded speed reaches the follower
 * in OnGameStart, not at the moment of the upgrade.
 */
#include "game/gameplay/player/upgrade_profile.hpp"

#include "game/core/services/tutorial_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/core/state/stored_count.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/feedback.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/spline_follower.hpp"

using namespace platform;

namespace Marrowind {

namespace {
SpiderHandler* Player() {
    RefrenceManager* refs = RefrenceManager::Instance();
    return refs ? refs->spiderHandler.alive() : nullptr;
}

}  // namespace

// --- character profile -------------------------------------------------------------------

int CharacterUpgrade::DataSynced() const { return PlayerPrefs::GetInt(SyncedKey(), 0); }
void CharacterUpgrade::set_DataSynced(int value) { PlayerPrefs::SetInt(SyncedKey(), value); }
int CharacterUpgrade::CharcterUpGradeCount() const { return PlayerPrefs::GetInt(CountKey(), 0); }
void CharacterUpgrade::set_CharcterUpGradeCount(int value) { PlayerPrefs::SetInt(CountKey(), value); }

void CharacterUpgrade::InitData() {
    if (DataSynced() == 0)
        SaveDataToPrefs();
    else
        LoadDataFromPrefs();
}

void CharacterUpgrade::SaveDataToPrefs() {
    set_CharcterUpGradeCount(currIndexCount);
    // The flag is written after the count, so a flag of 1 means that a count has been stored for
    // LoadDataFromPrefs to read.
    set_DataSynced(1);
}

void CharacterUpgrade::LoadDataFromPrefs() { currIndexCount = stored_count::Read(CountKey(), 0); }

void CharacterUpgrade::Start() {
    InitData();
    // A test level takes the place of the loaded count for this session.
    UpgradeThisProfile(isTesting ? static_cast<int>(testSpiderLevel) : currIndexCount);
}

void CharacterUpgrade::UpgradeThisProfile(int level) {
    currIndexCount = level;
    // The count is used directly as a level value, so a count of 0 shows SpiderLevel1.
    spiderLevel = static_cast<SpiderLevel>(level);
    // Skipping the save while testing keeps the test level from overwriting the stored count.
    if (!isTesting) SaveDataToPrefs();
    if (SpiderHandler* player = Player()) {
        player->UpdateCharacter(spiderLevel);
        player->SpinSpider();
        // canPlay turns true at the end of each call. If it begins as false, the call from Start
        // restores the level without particles, sound or a tutorial step, and later calls have all
        // three.
        if (canPlay) player->UpGradeParticle();
    }
    if (canPlay) {
        feedback::PlayUpgrade();
        if (TutorialManager* tutorial = TutorialManager::Instance.alive()) tutorial->StepCompleted("DinoUpgrade");
    }
    canPlay = true;
}

// --- speed profile -----------------------------------------------------------------------

int MoveSpeedUpgrade::DataSynced() const { return PlayerPrefs::GetInt(SyncedKey(), 0); }
void MoveSpeedUpgrade::set_DataSynced(int value) { PlayerPrefs::SetInt(SyncedKey(), value); }
int MoveSpeedUpgrade::MoveSpeedCount() const { return PlayerPrefs::GetInt(CountKey(), 0); }
void MoveSpeedUpgrade::set_MoveSpeedCount(int value) { PlayerPrefs::SetInt(CountKey(), value); }

void MoveSpeedUpgrade::InitData() {
    if (DataSynced() == 0)
        SaveDataToPrefs();
    else
        LoadDataFromPrefs();
}

void MoveSpeedUpgrade::SaveDataToPrefs() {
    set_MoveSpeedCount(currIndexCount);
    set_DataSynced(1);
}

void MoveSpeedUpgrade::LoadDataFromPrefs() { currIndexCount = stored_count::Read(CountKey(), 0); }

void MoveSpeedUpgrade::Awake() {
    // Loading comes before the subscription, so OnGameStart finds the stored index in
    // currIndexCount.
    InitData();
    GameManagers::onGameplay.Subscribe(this, &MoveSpeedUpgrade::OnGameStart);
}

void MoveSpeedUpgrade::UpgradeThisProfile(int index) {
    currIndexCount = index;
    // The index is saved before the sheet is consulted, so a missing sheet leaves the speed
    // unchanged but still keeps the upgrade.
    SaveDataToPrefs();
    if (moveSpeedSheet) {
        currentSpeed = moveSpeedSheet->SpeedAt(index);
    } else {
        Debug::LogError("MoveSpeedUpgrade on '" + gameObject()->name() + "' has no speed sheet; the speed stays " +
                        std::to_string(currentSpeed) + ".");
    }
    feedback::MediumVibrate();
    // OnGameStart also comes through here to work out the speed again; once the state is Gameplay,
    // the sound, pop, particles and tutorial step are left out.
    if (GameManagers::gameState == GameState::Gameplay) return;
    feedback::PlaySpeedUpgrade();
    if (SpiderHandler* player = Player()) player->PopSpider();
    if (ParticleSystem* p = speedUpgrade.alive()) p->Play();
    if (TutorialManager* tutorial = TutorialManager::Instance.alive()) tutorial->StepCompleted("DinoSpeed");
}

void MoveSpeedUpgrade::OnGameStart() {
    // currentSpeed is not stored in the preferences, only the index is, so it has to be looked up
    // from the sheet before the follower gets it below.
    UpgradeThisProfile(currIndexCount);
    RefrenceManager* refs = RefrenceManager::Instance();
    SpiderController* controller = refs ? refs->spiderController.alive() : nullptr;
    if (!controller) return;
    if (SplineFollower* follower = controller->splineMove.alive()) follower->followSpeed = currentSpeed;
}

}  // namespace Marrowind
