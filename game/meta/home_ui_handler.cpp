/*
 * Picks the start button and reveals the level buttons the player has earned. Start works out the
 * level first, because ShowUnlockedButtons derives from it how many buttons to show; the
 * preference store remembers which were shown before.
 */
#include "game/meta/home_ui_handler.hpp"

#include <string>

#include "game/core/framework/saturating.hpp"
#include "game/core/state/data_base.hpp"
#include "game/gameplay/level/level_handler.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "platform/prefs.hpp"
#include "platform/tween_animation.hpp"

using namespace platform;

namespace Marrowind {

void HomeUiHandler::Awake() {
    const bool played = PlayerPrefs::GetInt(kGameStatusKey, 0) != 0;
    if (GameObject* init = startButtonInit.alive()) init->SetActive(!played);
    if (GameObject* final = startButtonFinal.alive()) final->SetActive(played);
    // `played` was read before this write, so this run still shows the first-launch button.
    if (!played) PlayerPrefs::SetInt(kGameStatusKey, 1);
}

void HomeUiHandler::Start() {
    LoadPlayerLevel();
    ShowUnlockedButtons();
}

void HomeUiHandler::LoadPlayerLevel() {
    // Past the last template the loader reports a randomly picked row; the stored counter keeps
    // counting the levels passed, so the buttons follow it there instead of jumping about.
    const int stored = DataBase::GetLevel(DataBase::GetScene());
    LevelHandler* loader = RefrenceManager::Instance()->levelHandler.alive();
    int index = stored;
    if (loader && stored < static_cast<int>(loader->levels.size())) index = loader->levelNo;
    // Levels count from 1 here, and the saturating sum keeps a huge stored value from wrapping to
    // a negative level.
    currentLevel = saturating::Add(index, 1);
}

void HomeUiHandler::ShowUnlockedButtons() {
    if (currentLevel < 2) return;
    const int count = static_cast<int>(levelButtons.size());
    // At level 3 two levels are passed, so buttons 0 and 1 are shown.
    for (int i = 0; i <= currentLevel - 2 && i < count; ++i) {
        GameObject* button = levelButtons[static_cast<std::size_t>(i)].alive();
        const std::string key = kButtonShownPrefix + std::to_string(i);
        if (PlayerPrefs::GetInt(key, 0) == 0) {
            if (button) ActivateButtonWithAnimation(button);
            PlayerPrefs::SetInt(key, 1);
        } else if (button && !button->activeSelf()) {
            // Its key says it was shown before, so it appears without the animation.
            button->SetActive(true);
        }
    }
    PlayerPrefs::Save();
}

void HomeUiHandler::ActivateButtonWithAnimation(GameObject* button) {
    if (!button) return;
    button->SetActive(true);
    if (auto* anim = button->GetComponent<TweenAnimation>()) anim->DORestart();
}

}  // namespace Marrowind
