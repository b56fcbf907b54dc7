/*
 * Shows one of five panels as the game state changes, together with the banners, sounds, vibration
 * and analytics that go with it. Home and Gameplay switch at once; the three end routines wait,
 * open their panel, then wait again before the ads. Panel changes go through ActivePanel, which
 * also announces newly opened panels. Home and Gameplay set levelNo, and the complete and fail
 * routines later put it into their analytics names.
 */
#include "game/gameplay/level/ui_handler.hpp"

#include <utility>
#include <vector>

#include "game/core/services/admob_manager.hpp"
#include "game/core/services/analytic_trackers.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/tutorial_manager.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/data_base.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/level_pick.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/level/progression_system.hpp"
#include "platform/prefs.hpp"

namespace Marrowind {

namespace {
void SetActive(const platform::Ref<platform::GameObject>& go, bool value) {
    if (platform::GameObject* g = go.alive()) g->SetActive(value);
}
void SetText(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.alive()) t->text = text;
}
void MediumVibrate() {
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->MediumVibrate();
}
}  // namespace

// Pads to two digits: 7 gives LEVEL 07 and 12 gives LEVEL 12.
std::string UIHandler::LevelCaption(int levelNumber) {
    return (levelNumber <= 9 ? "LEVEL 0" : "LEVEL ") + std::to_string(levelNumber);
}

void UIHandler::Awake() {
    GameManagers::onLevelComplete.Subscribe(this, &UIHandler::OnLevelComplete);
    GameManagers::onGameplay.Subscribe(this, &UIHandler::Gameplay);
    GameManagers::onLevelFail.Subscribe(this, &UIHandler::LevelFail);
    GameManagers::onHome.Subscribe(this, &UIHandler::Home);
    GameManagers::onFreePlay.Subscribe(this, &UIHandler::FreePlay);
    ProgressionSystem::OnProgressionComplete.Subscribe(this, &UIHandler::UpDateCompleteButton);
    PlayerShifting::OnPlayerInFreePlay.Subscribe(this, &UIHandler::OnFreePlayEnter);
}

void UIHandler::Home() {
    if (AdmobManager* ads = AdmobManager::Instance()) {
        ads->HideAdmobSmallBanner();
        ads->HideAdmobRECBanner();
    }
    ActivePanel(false, false, true, false, false);
    levelNo = ShownLevelNumber(DataBase::GetLevel(DataBase::GetScene()));
    const std::string caption = LevelCaption(levelNo);
    SetText(levelCounter, caption);
    SetText(gamePlayCounter, caption);
}

void UIHandler::Gameplay() {
    if (AdmobManager* ads = AdmobManager::Instance()) {
        ads->HideAdmobRECBanner();
        ads->ShowAdmobSmallBannerOLD();
    }
    // From here levelNo is the stored level without ShownLevelNumber, and this is the number the
    // end routines report. The captions keep the text Home gave them.
    levelNo = DataBase::GetLevel(DataBase::GetScene());
    ActivePanel(false, true, false, false, false);
}

void UIHandler::OnLevelComplete() { StartCoroutine(CompletePanelRoutine(), "CompletePanel"); }
void UIHandler::LevelFail() { StartCoroutine(FailPanelRoutine(), "FailPanel"); }

// Answers the game state's own free-play event. The player's walk into the hub arrives at
// OnFreePlayEnter instead, which swaps the banners and leaves the panels alone.
void UIHandler::FreePlay() {
    if (AdmobManager* ads = AdmobManager::Instance()) ads->HideAdmobRECBanner();
    StartCoroutine(FreePlayPanelRoutine(), "FreePlayPanel");
}

void UIHandler::OnFreePlayEnter() {
    if (AdmobManager* ads = AdmobManager::Instance()) {
        ads->HideAdmobRECBanner();
        ads->ShowAdmobSmallBannerOLD();
    }
}

void UIHandler::ShowEndBanners() {
    if (AdmobManager* ads = AdmobManager::Instance()) {
        ads->HideAdmobSmallBanner();
        ads->ShowAdmobRECBanner();
        ads->ShowAdMOBINTERRIAL();
    }
}

platform::Routine UIHandler::CompletePanelRoutine() {
    MediumVibrate();
    co_await platform::WaitForSeconds{1.0f};
    ActivePanel(false, false, false, true, false);
    // This wait runs in real time, so the banners still come if the game is frozen once the panel
    // is open.
    co_await platform::WaitForSecondsRealtime{0.3f};
    ShowEndBanners();
    if (haveProgressionSystem)
        if (SoundHandler* sound = SoundHandler::Instance()) sound->PlayOneShot(sound->progression, 1.0f);
    if (AnalyticTrackers* analytics = AnalyticTrackers::Instance())
        analytics->SendAnalytics("Level_Complete_" + std::to_string(levelNo));
}

platform::Routine UIHandler::FailPanelRoutine() {
    MediumVibrate();
    co_await platform::WaitForSeconds{1.0f};
    // The configured delay comes on top of the fixed second: with a delay of 1.5 the panel opens
    // 2.5 s after the fail.
    co_await platform::WaitForSeconds{delay};
    ActivePanel(false, false, false, false, true);
    co_await platform::WaitForSecondsRealtime{0.3f};
    ShowEndBanners();
    if (AnalyticTrackers* analytics = AnalyticTrackers::Instance())
        analytics->SendAnalytics("Level_Fail_" + std::to_string(levelNo));
}

platform::Routine UIHandler::FreePlayPanelRoutine() {
    MediumVibrate();
    if (SoundHandler* sound = SoundHandler::Instance()) sound->PlayOneShot(sound->fail, 1.0f);
    co_await platform::WaitForSeconds{1.0f};
    co_await platform::WaitForSeconds{delay};
    ActivePanel(true, false, false, false, false);
    co_await platform::WaitForSecondsRealtime{0.3f};
    ShowEndBanners();
}

void UIHandler::TapToPlay() {
    GameManagers::changeGameState(GameState::Gameplay);
    if (TutorialManager* tutorial = TutorialManager::Instance.alive()) tutorial->StepCompleted("Tap");
}

void UIHandler::PlayTutorial() {
    // The tutorial counts as played as soon as the hand appears, whether or not the player follows
    // it.
    platform::PlayerPrefs::SetInt(kTutorialPlayedKey, 1);
    SetActive(hand, true);
}

void UIHandler::DisableHand() { SetActive(hand, false); }

// The arguments are positional, so their order matters at each call: only the third one true
// leaves the home panel alone on screen. Each call sets all five panels, which closes whatever was
// open before.
void UIHandler::ActivePanel(bool freePlay, bool gameplay, bool home, bool complete, bool fail) {
    const std::pair<const platform::Ref<platform::GameObject>*, bool> panels[] = {
        {&gamplayPanel, gameplay}, {&homePanel, home}, {&competePanel, complete}, {&levelFailPanel, fail}, {&freePlayPanel, freePlay}};
    std::vector<platform::GameObject*> shown;
    for (const auto& [panel, on] : panels) {
        platform::GameObject* go = panel->alive();
        // The old state must be read before SetActive changes it. A panel that was already open is
        // not collected, so asking for it again raises no second event.
        if (go && on && !go->activeSelf()) shown.push_back(go);
        SetActive(*panel, on);
    }
    // The events wait until all panels are set, so a listener sees the finished layout and not a
    // half-switched one.
    for (platform::GameObject* go : shown) OnPanelShown.Invoke(go);
}

}  // namespace Marrowind
