// The weapon-skin progress bar of the complete panel: each completed level moves it one step
// along a list of percentages, and the last step completes the current skin.
//
// Progress is kept per progression object, under keys that end in the object's name, so two bars
// in two scenes never share it. Stored values are read as indices only after clamping: a skin
// number outside the skin list reads as the first skin, a step past the list reads its last
// entry, and a step at or past the last step completes the skin at the next level end (so a
// skin whose stored step ran past a shortened list still completes). A list that is empty, or a
// skin list without a skin to show, is an error naming the list (said once), and the bar then
// shows nothing of it; it never reads out of range.
//
// `OnProgressionComplete` is raised once when a skin completes in the level-end count; the
// weapon try (a rewarded ad) completes the skin at once and loads the shooting level without it.
// The event belongs to the scene, so it never reaches a listener of an unloaded scene.
#pragma once

#include <string>
#include <vector>

#include "platform/event.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/statics.hpp"
#include "platform/ui.hpp"

namespace Marrowind {

class ProgressionSystem : public platform::Component {
public:
    static inline platform::Event<> OnProgressionComplete{platform::Lifetime::Scene};
    // A level end's count is done: the skin it counted for and the percentage it ended on.
    static inline platform::Event<int, int> OnStepCounted{platform::Lifetime::Scene};
    // The first progression object created (nothing reads it).
    static inline platform::Ref<ProgressionSystem> instance;
    static inline const platform::StaticReset instanceReset{platform::Lifetime::Host, [] { instance = nullptr; }};

    static constexpr const char* kIsAdWatchAlreadyKey = "IsAdWatchAlready";
    static constexpr const char* kPopUpTween = "POPUP";
    static constexpr float kCountStartWait = 0.1f;
    static constexpr float kFillDelay = 1.5f;
    static constexpr float kFillSeconds = 2.0f;
    static constexpr float kCountRate = 0.5f;
    static constexpr int kShootingLevelIndex = 2;

    std::vector<float> decreaseValues;
    std::vector<int> percentValue;
    std::vector<float> decreaseValueFirts;
    std::vector<int> percentValueFirts;
    platform::Ref<platform::Text> percentText;
    platform::Ref<platform::Image> progressionBar;
    std::vector<platform::Ref<platform::GameObject>> gunSprite;
    std::vector<platform::Ref<platform::Image>> bgGunSprite;
    platform::Ref<platform::GameObject> PercentageBar;
    platform::Ref<platform::GameObject> nothankx;
    platform::Ref<platform::GameObject> claimButton;

    platform::Ref<platform::Image> progressionImg;
    int currentGun = 1;
    bool progressComleted = false;
    float val = 0;

    // The stored entries of this object (keys end in its name).
    int FirstSkin() const;
    void SetFirstSkin(int value) const;
    int CurrentSkin() const;
    void SetCurrentSkin(int value) const;
    int Progress() const;
    void SetProgress(int value) const;
    int ProgressCompleted() const;
    void SetProgressCompleted(int value) const;
    static int IsAdWatchAlready();
    static void SetIsAdWatchAlready(int value);

    void TryWeaponOnAd();
    void TryWeapon();
    void UpdateSkin();
    void SaveData() { SetProgress(Progress() + 1); }
    void ResetData();
    void CheckForCompletion();
    void FailOnTryWeaponOnAd() {}

    void Awake() override;

private:
    std::string Key(const char* prefix) const;
    // Entry min(i, last) of a list (0 for i below 0); 0 when the list is empty, which is an error
    // said once per list.
    template <class T>
    T At(const std::vector<T>& list, int i, const char* name) const;
    void OnLevelEnd();
    platform::Routine CountRoutine();
    void ReportEmpty(const char* name) const;
    void CompleteSkinDisplay();
    void PopUpSkin(int skin);

    mutable std::vector<std::string> reportedEmpty_;
};

}  // namespace Marrowind
