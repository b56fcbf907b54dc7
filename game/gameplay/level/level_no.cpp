/*
 * Keeps a level label in step with the UI handler's level number: written on waking, then
 * rewritten when a level completes or fails.
 */
#include "game/gameplay/level/level_no.hpp"

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/level_pick.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "platform/format.hpp"
#include "platform/log.hpp"

namespace Marrowind {

void LevelNo::Awake() {
    DispalyLevel();
    GameManagers::onLevelComplete.Subscribe(this, &LevelNo::DispalyLevel);
    GameManagers::onLevelFail.Subscribe(this, &LevelNo::DispalyLevel);
}

void LevelNo::DispalyLevel() {
    // Without a UI handler the number falls back to 0, which `Show` writes as 01 after
    // `levelname`.
    UIHandler* ui = RefrenceManager::Instance()->uiManager.alive();
    Show(ui ? ui->levelNo : 0);
}

void LevelNo::Show(int n) {
    platform::Debug::Log(std::to_string(n));
    if (platform::Text* label = textLevelNo.alive()) label->text = levelname + " " + platform::FormatPadded(ShownLevelNumber(n), 2);
}

}  // namespace Marrowind
