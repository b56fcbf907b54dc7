#include "game/gameplay/level/meta_manager.hpp"

#include "game/core/state/meta_hooks.hpp"
#include "game/core/state/stored_count.hpp"
#include "game/gameplay/level/cash_animator.hpp"
#include "game/gameplay/level/level_handler.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace Marrowind {

int MetaManager::Diamond() { return stored_count::Read(kDiamondKey, 0); }

void MetaManager::AfterFillingMeta(int remaningCurrency) {
    // The castle has just saved what these diamonds bought; on disk both must move together.
    platform::PlayerPrefs::SetInt(kDiamondKey, remaningCurrency);
    platform::PlayerPrefs::Save();
}

void MetaManager::Awake() {
    if (isTesting) platform::PlayerPrefs::SetInt(kDiamondKey, TestDiamondCount);
}

void MetaManager::Start() {
    platform::GameObject* hand = tutorialHand.alive();
    if (!hand) return;
    RefrenceManager* refs = RefrenceManager::Instance();
    LevelHandler* loader = refs ? refs->levelHandler.alive() : nullptr;
    hand->SetActive(loader && loader->levelNo == 1);
}

void MetaManager::AddDiamond(int value) {
    stored_count::Add(kDiamondKey, value);
    CashAnimator::Instance()->SpawnDiamondToUI(1);
}

void MetaManager::OpenMeta() {
    // Activating a hidden castle lets it claim the screen slot (or give way to the one that
    // survived an earlier scene) before the slot is read.
    if (platform::Component* holder = metaHolder.alive()) holder->gameObject()->SetActive(true);
    platform::Debug::Log("Open Meta");
    MetaHooks::onOpenMeta.RaiseIfAny(Diamond(), &MetaManager::AfterFillingMeta, &MetaManager::AfterFillingMeta);
}

}  // namespace Marrowind
