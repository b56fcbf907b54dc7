/*
 * Each gained diamond becomes one icon that flies across the screen to the HUD counter.
 * SpawnDiamondToUI starts a routine that spawns icons from the pool with a short gap between them;
 * the end of an icon's flight calls Land, which bounces the counter, returns the icon to the pool
 * and rewrites the number. The amount passed in decides only how many icons fly: the number shown
 * is read from MetaManager on landing, and nothing here changes it.
 */
#include "game/gameplay/level/cash_animator.hpp"

#include "game/core/services/money_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/meta_manager.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "platform/log.hpp"
#include "platform/pool.hpp"
#include "platform/random.hpp"
#include "platform/tween.hpp"

namespace Marrowind {

using platform::Vector3;

void CashAnimator::Start() {
    // Drawn once per scene and used twice: as the gap between two spawns and as a small addition
    // to the flight time.
    _randomNumber = platform::Random::Range(0.025f, 0.035f);
    _mainCamera = platform::Camera::main();
    // Found or made now, as the level starts, not inside the frame the first diamond lands in.
    MoneyManager::Instance();
    GameManagers::onLevelComplete.Subscribe(this, &CashAnimator::DisableDiamond);
    GameManagers::onLevelFail.Subscribe(this, &CashAnimator::DisableDiamond);
    GameManagers::onFreePlay.Subscribe(this, &CashAnimator::DisableDiamond);
    PlayerShifting::OnPlayerInFreePlay.Subscribe(this, &CashAnimator::EnableDiamond);
}

void CashAnimator::SpawnDiamondToUI(int amount) { StartCoroutine(SpawnDiamond(amount), "SpawnDiamond"); }

platform::Routine CashAnimator::SpawnDiamond(int amount) {
    for (int i = 0; i < amount; ++i) {
        // A pickup in the HUD's first frame, before it took the camera, still flies.
        if (!_mainCamera.alive()) _mainCamera = platform::Camera::main();
        platform::Camera* cam = _mainCamera.alive();
        platform::Transform* from = cashSpawnPos.alive();
        platform::Transform* target = uiDiamondSpawnPos.alive();
        // Checked again for every icon, because any of these can go while the routine waits; the
        // icons still due are then dropped.
        if (!cam || !from || !target || !screenDiamond) {
            platform::Debug::LogWarning("CashAnimator: the camera, the start point, the counter icon or the icon template is not set");
            co_return;
        }
        Vector3 start = cam->WorldToScreenPoint(from->position());
        start.x += platform::Random::Range(-30.0f, 30.0f);
        start.z = 0;
        platform::GameObject* icon =
            platform::PoolManager::Spawn(screenDiamond, start, platform::Quaternion::identity(), target);
        if (icon) {
            platform::Transform* t = icon->transform();
            platform::DOScale(t, Vector3{1, 1, 1}, 0.5f);
            platform::Ref<CashAnimator> self = this;
            platform::Ref<platform::GameObject> iconRef = icon;
            // With 0.03 an icon lands about 0.2 + 0.53 = 0.73 s after its spawn, so the last of
            // ten lands roughly 1 s after the first spawn. The callback holds Refs because the HUD
            // or the icon may be gone by then.
            platform::DOMove(t, target->position(), _randomNumber + 0.5f).SetDelay(0.2f).OnComplete([self, iconRef] {
                if (CashAnimator* hud = self.alive()) hud->Land(iconRef.alive());
            });
        }
        co_await platform::WaitForSeconds{_randomNumber};
    }
}

void CashAnimator::Land(platform::GameObject* icon) {
    // Two Yoyo loops are one swing out to 1.2 and one back, 0.3 s together.
    if (platform::Transform* counter = uiDiamondSpawnPos.alive())
        platform::DOScale(counter, 1.2f, 0.15f).SetLoops(2, platform::LoopType::Yoyo).SetEase(platform::Ease::Linear);
    if (icon) platform::PoolManager::Despawn(icon);
    MoneyManager::Instance()->SettingPriceFormatGUI(diamondText.alive(), static_cast<float>(MetaManager::Diamond()));
}

}  // namespace Marrowind
