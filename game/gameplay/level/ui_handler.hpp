// The level's panel switcher: one of five panels follows the game state, with the level caption,
// the banner swaps, an interstitial after every level end and the level-end analytics events.
//
// The end panels wait in routines of their own (1 s of game time, plus `delay` for the fail and
// hub-defeat panels, then 0.3 s of real time) that a later state change does not cancel; while
// the game is frozen the game-time part waits and the real-time part does not. Services that are
// absent from a scene (no ad layer, no analytics, no sound) are skipped, never called through.
#pragma once

#include <string>

#include "platform/event.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

namespace Marrowind {

class UIHandler : public platform::Component {
public:
    // One of the five panels came into sight (it was hidden before).
    static inline platform::Event<platform::GameObject*> OnPanelShown{platform::Lifetime::Scene};

    bool isMainLevel = false;
    platform::Ref<platform::GameObject> homePanel;
    platform::Ref<platform::GameObject> gamplayPanel;
    platform::Ref<platform::GameObject> competePanel;
    platform::Ref<platform::GameObject> levelFailPanel;
    platform::Ref<platform::GameObject> freePlayPanel;
    platform::Ref<platform::Text> levelCounter;
    platform::Ref<platform::Text> gamePlayCounter;
    platform::Ref<platform::Image> progressionBar;
    platform::Ref<platform::TweenAnimation> barSprite;
    platform::Ref<platform::GameObject> hand;
    int levelNo = 0;
    float delay = 0;
    bool haveProgressionSystem = false;

    static constexpr const char* kTutorialPlayedKey = "TutorialPlayed";

    void Awake() override;

    void Home();
    void Gameplay();
    void OnLevelComplete();
    void LevelFail();
    void FreePlay();
    void OnFreePlayEnter();
    void UpDateCompleteButton() {}
    void TapToPlay();
    void PlayTutorial();
    void DisableHand();
    void ActivePanel(bool freePlay, bool gameplay, bool home, bool complete, bool fail);

    // "LEVEL 01" ... "LEVEL 09", then "LEVEL 10" and on.
    static std::string LevelCaption(int levelNumber);

private:
    platform::Routine CompletePanelRoutine();
    platform::Routine FailPanelRoutine();
    platform::Routine FreePlayPanelRoutine();
    void ShowEndBanners();
};

}  // namespace Marrowind
