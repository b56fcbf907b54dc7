/*
 * Moves a stored step along a list of percentages after each completed level, and turns the last
 * step into the next skin. Awake settles which skin is shown and picks its image; OnLevelEnd sets
 * the starting display and starts CountRoutine, which counts the text up, stores the new step and,
 * at the end of the list, calls UpdateSkin. The stored entries outlive the scene, while currentGun
 * and progressComleted belong to this object, so currentGun still names the finished skin after
 * the stored number has moved on.
 */
#include "game/gameplay/level/progression_system.hpp"

#include <algorithm>
#include <cmath>

#include "game/core/services/admob_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/core/state/stored_count.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui_tweens.hpp"

namespace Marrowind {

namespace {

void SetActive(const platform::Ref<platform::GameObject>& go, bool shown) {
    if (platform::GameObject* g = go.alive()) g->SetActive(shown);
}
void SetFill(const platform::Ref<platform::Image>& image, float fill) {
    if (platform::Image* i = image.alive()) i->set_fillAmount(fill);
}

}  // namespace

// The object's name is part of the stored key, so renaming the scene object starts its skin and
// progress afresh.
std::string ProgressionSystem::Key(const char* prefix) const { return prefix + gameObject()->name(); }

int ProgressionSystem::FirstSkin() const { return stored_count::Read(Key("FirstSkin"), 0); }
void ProgressionSystem::SetFirstSkin(int value) const { platform::PlayerPrefs::SetInt(Key("FirstSkin"), value); }
int ProgressionSystem::CurrentSkin() const { return stored_count::Read(Key("cSkin"), 0); }
void ProgressionSystem::SetCurrentSkin(int value) const { platform::PlayerPrefs::SetInt(Key("cSkin"), value); }
int ProgressionSystem::Progress() const { return stored_count::Read(Key("Progress"), 0); }
void ProgressionSystem::SetProgress(int value) const { platform::PlayerPrefs::SetInt(Key("Progress"), value); }
int ProgressionSystem::ProgressCompleted() const { return stored_count::Read(Key("pcomplete"), 0, 0, 1); }
void ProgressionSystem::SetProgressCompleted(int value) const { platform::PlayerPrefs::SetInt(Key("pcomplete"), value); }
// This key carries no object name, so progression objects share the one entry.
int ProgressionSystem::IsAdWatchAlready() { return stored_count::Read(kIsAdWatchAlreadyKey, 0, 0, 1); }
void ProgressionSystem::SetIsAdWatchAlready(int value) { platform::PlayerPrefs::SetInt(kIsAdWatchAlreadyKey, value); }

template <class T>
T ProgressionSystem::At(const std::vector<T>& list, int i, const char* name) const {
    // An empty list has to leave here: last would be -1, and std::clamp is undefined when its low
    // bound is above its high one. With four entries, a step of 7 reads entry 3.
    if (list.empty()) {
        ReportEmpty(name);
        return T{};
    }
    const int last = static_cast<int>(list.size()) - 1;
    return list[static_cast<std::size_t>(std::clamp(i, 0, last))];
}

// CountRoutine calls At on every frame of the count, so without this memory an empty list would
// log an error each frame.
void ProgressionSystem::ReportEmpty(const char* name) const {
    for (const auto& said : reportedEmpty_)
        if (said == name) return;
    reportedEmpty_.emplace_back(name);
    platform::Debug::LogError("ProgressionSystem '" + gameObject()->name() + "': " + name + " is empty");
}

void ProgressionSystem::Awake() {
    GameManagers::onLevelComplete.Subscribe(this, &ProgressionSystem::OnLevelEnd);
    if (!instance.alive()) instance = this;

    // FirstSkin reads 0 until this has run once under the object's name; the 1 stored here keeps
    // later scenes from setting the skin back.
    if (FirstSkin() == 0) {
        SetFirstSkin(1);
        SetCurrentSkin(1);
    }
    // Skins run from 1: entry 0 of the lists is never shown.
    const int skins = static_cast<int>(gunSprite.size());
    // UpdateSkin raises the number without looking at the list, and this brings it back. With 4
    // entries the skins are 1 to 3, so a stored 4 becomes 1 again.
    if (CurrentSkin() >= skins || CurrentSkin() < 1) SetCurrentSkin(1);
    const int skin = CurrentSkin();
    if (skins < 2) {
        platform::Debug::LogError("ProgressionSystem '" + gameObject()->name() +
                                  "': gunSprite needs at least two entries (entry 0 is never shown)");
    } else {
        SetActive(gunSprite[static_cast<std::size_t>(skin)], true);
    }
    if (skin < static_cast<int>(bgGunSprite.size())) progressionImg = bgGunSprite[static_cast<std::size_t>(skin)];
    else platform::Debug::LogError("ProgressionSystem '" + gameObject()->name() + "': bgGunSprite has no image for skin " +
                                   std::to_string(skin));
    currentGun = skin;

    const int p = Progress();
    SetFill(progressionImg, At(decreaseValues, p, "decreaseValues"));
    const int percent = At(percentValue, p, "percentValue");
    val = static_cast<float>(percent) / 100.0f;
    SetFill(progressionBar, val);
    if (platform::Text* t = percentText.alive()) t->text = std::to_string(percent) + "%";

    // Skin 1 has its own steps. Replacing the lists here makes OnLevelEnd and CountRoutine read
    // them for the rest of the scene, and their length then decides which step is the last.
    if (skin == 1) {
        decreaseValues = decreaseValueFirts;
        percentValue = percentValueFirts;
    }
}

// Text and image start at the old step while the bar goes straight to the new one. With
// percentages 0, 25, 60, 100 and a stored step of 1, the text reads 25% and the bar is filled to
// 0.6.
void ProgressionSystem::OnLevelEnd() {
    const int p = Progress();
    SetFill(progressionImg, At(decreaseValues, p, "decreaseValues"));
    if (platform::Text* t = percentText.alive()) t->text = std::to_string(At(percentValue, p, "percentValue")) + "%";
    val = static_cast<float>(At(percentValue, saturating::Add(p, 1), "percentValue")) / 100.0f;
    SetFill(progressionBar, val);
    StartCoroutine(CountRoutine(), "Count");
}

void ProgressionSystem::PopUpSkin(int skin) {
    if (skin < 0 || skin >= static_cast<int>(gunSprite.size())) return;
    if (platform::GameObject* go = gunSprite[static_cast<std::size_t>(skin)].alive())
        if (auto* tween = go->GetComponent<platform::TweenAnimation>()) tween->DORestartById(kPopUpTween);
}

void ProgressionSystem::CompleteSkinDisplay() {
    if (platform::Text* t = percentText.alive()) t->text = "100%";
    SetActive(claimButton, false);
}

platform::Routine ProgressionSystem::CountRoutine() {
    co_await platform::WaitForSeconds{kCountStartWait};
    // A completion still stored from before skips the count: no step is added, the skin number
    // stays and OnProgressionComplete is not raised.
    if (ProgressCompleted() == 1) {
        PopUpSkin(currentGun);
        progressComleted = true;
        SetProgressCompleted(1);
        CompleteSkinDisplay();
        OnStepCounted.RaiseIfAny(currentGun, 100);
        co_return;
    }
    float T = 0;
    // The delayed call can fire after this object is gone, so it holds a handle and looks the
    // object up again.
    platform::Ref<ProgressionSystem> self = this;
    platform::Tween::DelayedCall(this, kFillDelay, [self] {
        ProgressionSystem* s = self.alive();
        if (!s) return;
        platform::Image* image = s->progressionImg.alive();
        if (!image) return;
        // The stored step is read when the call fires, which relies on SetProgress below not
        // having run yet: 1.5 s of delay against about 2 s of counting at normal speed. A longer
        // delay could aim the fill at the wrong step.
        const float end = s->At(s->decreaseValues, saturating::Add(s->Progress(), 1), "decreaseValues");
        // Like the call that starts it, the fill runs in real time: a frozen game still fills.
        platform::DOFillAmount(image, end, kFillSeconds).SetUpdate(true);
    });
    while (T <= 1) {
        // At a rate of 0.5, T passes 1 after about two seconds of summed frame time.
        T += platform::Time::deltaTime * kCountRate;
        const int p = Progress();
        const float start = static_cast<float>(At(percentValue, p, "percentValue"));
        const float next = static_cast<float>(At(percentValue, saturating::Add(p, 1), "percentValue"));
        // From 25 to 60, T = 0.5 gives 42.5 and shows 42%. The clamp matters on the last pass,
        // where T is above 1: the text then ends on the new percentage and not beyond it.
        const int shown = static_cast<int>(std::floor(start + (next - start) * std::clamp(T, 0.0f, 1.0f)));
        if (platform::Text* t = percentText.alive()) t->text = std::to_string(shown) + "%";
        co_await platform::WaitNextFrame{};
    }
    // Step and percentage are taken before the completion branch, because UpdateSkin sets the
    // stored step back to 0.
    const int reached = saturating::Add(Progress(), 1);
    const int percent = At(percentValue, reached, "percentValue");
    SetProgress(reached);
    OnStepCounted.RaiseIfAny(currentGun, percent);
    // At or past the last step: a stored step beyond a shortened list must still complete.
    const int lastStep = static_cast<int>(percentValue.size()) - 1;
    if (reached >= lastStep) {
        progressComleted = true;
        SetProgressCompleted(1);
        // The stored skin moves on before the event, so a listener that reads CurrentSkin gets the
        // next skin; the pop-up below still plays on the finished one through currentGun.
        UpdateSkin();
        OnProgressionComplete.RaiseIfAny();
        CompleteSkinDisplay();
        PopUpSkin(currentGun);
    }
}

void ProgressionSystem::UpdateSkin() {
    SetCurrentSkin(saturating::Add(CurrentSkin(), 1));
    SetProgress(0);
    SetProgressCompleted(0);
}

void ProgressionSystem::ResetData() {
    SetProgress(0);
    SetProgressCompleted(0);
}

void ProgressionSystem::CheckForCompletion() {
    if (progressComleted) UpdateSkin();
}

void ProgressionSystem::TryWeaponOnAd() {
    AdmobManager* ads = AdmobManager::Instance();
    if (!ads) return;
    platform::Ref<ProgressionSystem> self = this;
    // The reward may arrive after the scene has changed; the handle then comes up empty and
    // nothing is unlocked.
    ads->ShowAdmobRewardedAd([self] {
        if (ProgressionSystem* s = self.alive()) s->TryWeapon();
    });
}

void ProgressionSystem::TryWeapon() {
    SetIsAdWatchAlready(1);
    SetProgressCompleted(1);
    progressComleted = true;
    // The new skin is stored before the load is asked for, so the next scene's Awake reads it.
    UpdateSkin();
    if (platform::Text* t = percentText.alive()) t->text = "100%";
    if (platform::Image* image = progressionImg.alive()) image->gameObject()->SetActive(false);
    SetActive(PercentageBar, false);
    SetActive(claimButton, false);
    SetActive(nothankx, false);
    RefrenceManager* refs = RefrenceManager::Instance();
    if (SceneHandler* scenes = refs ? refs->sceneHandler.alive() : nullptr) scenes->ReloadSceneThroughIndex(kShootingLevelIndex);
    else platform::Debug::LogError("ProgressionSystem: no scene switcher in this scene; the shooting level cannot load");
}

}  // namespace Marrowind
