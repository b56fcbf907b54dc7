/*
 * Passes coin rewards on to the currency manager and plays the visible effects around them. The
 * adapter that wins the slot in Awake subscribes to scene loads, and each load schedules a delayed
 * search for a helper whose burst it then uses. `inUse_` marks that winner: a rejected copy leaves
 * it false, so its Start and OnDestroy touch neither the coins nor the subscription. The helper's
 * container moves by tweens of its own, apart from the adapter.
 */
#include "game/meta/coins_manager.hpp"

#include "game/gameplay/level/currency_manager.hpp"
#include "platform/log.hpp"
#include "platform/scene.hpp"
#include "platform/tween.hpp"
#include "platform/ui_tweens.hpp"

using namespace platform;

namespace Treasury_Systems {

void CoinsManagerHelper::MoveContainer() {
    RectTransform* container = coinsContainer.alive();
    if (!container) {
        Debug::LogWarning("Coins container is not assigned!");
        return;
    }
    // A call during a move is dropped, as it would take a position halfway as its start. From (0,
    // 0) with the default offset, the container goes to (10, 10) and back, 0.5 s each way.
    if (Tween::IsTweening(container)) return;
    const Vector2 start = container->anchoredPosition;
    const float duration = moveDuration;
    Ref<RectTransform> target(container);
    // The return leg starts from the first leg's end, so the container never sits untweened between.
    DOAnchorPos(container, start + moveOffset, duration).OnComplete([target, duration] {
        if (RectTransform* rt = target.alive()) DOAnchorPos(rt, Vector2(0, 0), duration).SetEase(Ease::Linear);
    });
}

void CoinsManagerHelper::OnDisable() {
    if (RectTransform* container = coinsContainer.get()) Tween::Kill(container);
}

void CoinsManager::Awake() {
    CoinsManager* held = instance_.alive();
    if (held && held != this) {
        Destroy(gameObject());
        return;
    }
    instance_ = this;
    inUse_ = true;
    sceneLoadedToken_ = SceneManager::sceneLoaded().Subscribe(this, [this](Scene, LoadSceneMode) { ScheduleHelperLookup(); });
    ScheduleHelperLookup();
}

void CoinsManager::Start() {
    if (!inUse_) return;
    coins = Marrowind::CurrencyManager::Instance()->Coins;
}

void CoinsManager::OnDestroy() {
    if (!inUse_) return;
    SceneManager::sceneLoaded().Unsubscribe(sceneLoadedToken_);
    StopAnimateCoinsCoroutine();
}

void CoinsManager::ScheduleHelperLookup() {
    Ref<CoinsManager> self(this);
    Tween::DelayedCall(this, 0.1f, [self] {
        if (CoinsManager* m = self.alive()) m->FindHelper();
    });
}

void CoinsManager::FindHelper() {
    CoinsManagerHelper* helper = FindObjectOfType<CoinsManagerHelper>();
    if (!helper) return;
    // A helper without a live burst leaves the one found earlier in use.
    if (ParticleSystem* burst = helper->GetCoinTextAndBurst().second.alive()) coinBurst = burst;
}

void CoinsManager::AddCoins(int amount) {
    // The credit comes before the display checks, whose early returns skip just the burst.
    Marrowind::CurrencyManager::Instance()->CollectCoin(amount, true);
    if (!coinsText.alive()) {
        Debug::LogWarning("CoinsText is null. Unable to update display.");
        return;
    }
    if (amount == 0) return;
    if (ParticleSystem* burst = coinBurst.alive()) burst->Play();
}

void CoinsManager::RefreshCoinsDisplay() {
    Text* label = coinsText.alive();
    if (!label) {
        Debug::LogWarning("CoinsText is null. Unable to refresh display.");
        return;
    }
    label->text = std::to_string(Marrowind::CurrencyManager::Instance()->Coins);
}

void CoinsManager::StartAnimateCoinsCoroutine() {
    // Ends a run still waiting, so a restart begins the 1 s wait anew.
    StopAnimateCoinsCoroutine();
    animateCoinsCoroutine = StartCoroutine(AnimateCoins(), "AnimateCoins");
}

void CoinsManager::StopAnimateCoinsCoroutine() {
    if (animateCoinsCoroutine != 0) StopCoroutine(animateCoinsCoroutine);
    animateCoinsCoroutine = 0;
}

Routine CoinsManager::AnimateCoins() {
    co_await WaitForSeconds{1.0f};
    if (coinsText.alive() && !IsDead(this)) {
        if (previousCoins != coins) {
            if (ParticleSystem* burst = coinBurst.alive()) burst->Play();
        }
    } else {
        Debug::LogWarning("CoinsText not found in the scene or CoinsManager was destroyed.");
    }
    // Zero means no routine is running, so a later stop has no finished id to act on.
    animateCoinsCoroutine = 0;
}

}  // namespace Treasury_Systems
