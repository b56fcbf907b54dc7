/*
 * Fills the fail panel's labels once from the live scene: the creature's level, the coins of this
 * run and the progress bar's fill.
 */
#include "game/gameplay/level/fail_panel.hpp"

#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/player/spider_level.hpp"
#include "platform/format.hpp"

namespace Marrowind {

// Needs the RefrenceManager and the CurrencyManager in place by the time it runs; a label that is
// not set is skipped by itself.
void FailPanel::Start() {
    RefrenceManager* refs = RefrenceManager::Instance();
    if (platform::Text* level = characterLevel.alive())
        if (SpiderHandler* spider = refs->spiderHandler.alive()) level->text = LevelNumberText(spider->currentLevelCount);
    if (platform::Text* coins = coinText.alive()) coins->text = std::to_string(CurrencyManager::Instance()->CollectedCoins);
    UIHandler* ui = refs->uiManager.alive();
    // The bar is read only when the UI has a progression system. The label gets the raw fill, so a
    // half-full bar reads 0.5, not 50.
    if (ui && ui->haveProgressionSystem)
        if (platform::Text* health = characterHealth.alive())
            if (platform::Image* bar = ui->progressionBar.alive()) health->text = platform::FormatShortest(bar->fillAmount());
}

}  // namespace Marrowind
