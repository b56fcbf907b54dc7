/*
 * Keeps the coin balance in memory, mirrors it to the stored preferences and shows it on the
 * counter. Awake loads the balance; after that CollectCoin and DeductCoins change it, and both
 * refresh the text, pulse the counter, store the value and then tell the listeners. A bonus payout
 * credits the coins first, plays its animation, and ends by handing over to the ClaimHandler.
 * CollectedCoins is counted apart from the balance and written to its own label when the level
 * completes.
 */
#include "game/gameplay/level/currency_manager.hpp"

#include <charconv>

#include "game/core/services/icons_animator.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/core/state/stored_count.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/coin_counter_text.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace Marrowind {

namespace {

// Accepts only a text that is a whole number from end to end: "250" gives 250, while "1.50K", "25
// ", an empty text or a number too large for int gives nothing.
std::optional<int> ParseCount(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

int CurrencyManager::SavedCoins() { return stored_count::Read(kSavedCoinsKey, 0); }
void CurrencyManager::SetSavedCoins(int value) { platform::PlayerPrefs::SetInt(kSavedCoinsKey, value); }
int CurrencyManager::InitialCash() { return platform::PlayerPrefs::GetInt(kInitialCashKey, 0); }
void CurrencyManager::SetInitialCash(int value) { platform::PlayerPrefs::SetInt(kInitialCashKey, value); }

void CurrencyManager::Awake() {
    SingletonLocal<CurrencyManager>::Awake();
    if (UseAnimatedCoins) {
        platform::Transform* container = Container.alive();
        if (!animatedCoinPrefab || !container) {
            platform::Debug::LogError("Coin Refrences not Assign !!");
        } else {
            for (int i = 0; i < maxCoins; ++i) {
                platform::GameObject* coin = platform::Instantiate(animatedCoinPrefab, container->position(),
                                                                   platform::Quaternion::identity(), container);
                // The first failed copy ends the filling, so the queue may hold fewer than
                // maxCoins.
                if (!coin) break;
                coin->transform()->SetLocalScale({1, 1, 1});
                coin->SetActive(false);
                coinsQueue.push(coin);
            }
        }
    }
    LoadCoins();
    GameManagers::onLevelComplete.Subscribe(this, &CurrencyManager::UpdateCollectCoinText);
}

void CurrencyManager::LoadCoins() {
    // The second test tells a player who has spent everything from a first start: a stored 0 with
    // the mark set is loaded as 0, and the scene's text is not granted again.
    if (SavedCoins() != 0 || InitialCash() != 0) {
        Coins = SavedCoins();
        UpdateText();
        return;
    }
    // First start of the game: the scene's counter text is the start balance.
    SetInitialCash(1);
    platform::Text* label = coinText.alive();
    // A missing label quietly means 0. Only a label whose text does not parse leaves this empty,
    // which is why the error below can use the label.
    std::optional<int> start = label ? ParseCount(label->text) : std::optional<int>(0);
    if (!start) {
        platform::Debug::LogError("The coin counter's start text \"" + label->text +
                                  "\" is not a whole number; starting with 0 coins");
        start = 0;
    }
    Coins = *start;
    SetSavedCoins(Coins);
}

void CurrencyManager::UpdateText() {
    if (platform::Text* label = coinText.alive()) label->text = CoinCounterText(Coins);
}

void CurrencyManager::Pulse(bool withCoinImage) {
    auto restart = [](const platform::Ref<platform::TweenAnimation>& anim) {
        // An animation that has onComplete listeners is not restarted, so a pulse does not set off
        // what hangs on its end.
        platform::TweenAnimation* a = anim.alive();
        if (a && a->onComplete.ListenerCount() == 0) a->DORestart();
    };
    restart(coinTextAnim);
    if (withCoinImage) restart(coinAnim);
}

void CurrencyManager::SaveCoins() { SetSavedCoins(Coins); }

// The flag decides only whether the coins also count for this run; the balance is changed and
// stored either way. The sums saturate, so a credit at the top of the int range stays there
// instead of wrapping to a negative balance.
void CurrencyManager::CollectCoin(int value, bool saveCurrentCoins) {
    Coins = saturating::Add(Coins, value);
    if (saveCurrentCoins) CollectedCoins = saturating::Add(CollectedCoins, value);
    Pulse(true);
    UpdateText();
    // Written when this frame ends, so a credit survives the process being killed after it;
    // a frame of many pickups writes once.
    SaveCoins();
    platform::PlayerPrefs::SaveAtEndOfFrame();
    // Sent last, so a listener finds the balance, the text and the stored value already updated.
    OnCoinsChanged.Invoke(Coins);
}

// Takes the price without checking that the balance covers it, so callers ask CanDoTransaction
// first.
void CurrencyManager::DeductCoins(int price) {
    Coins = saturating::Sub(Coins, price);
    UpdateText();
    Pulse(false);
    SaveCoins();
    // The counter turns red, and the routine started next gives it back its colour after 0.15 s.
    if (platform::Text* label = coinText.alive()) label->color = platform::Color(1, 0, 0, 1);
    StartCoroutine(ResetTextColor(), "ResetTextColor");
    OnCoinsChanged.Invoke(Coins);
}

platform::Routine CurrencyManager::ResetTextColor() {
    co_await platform::WaitForSeconds{0.15f};
    if (platform::Text* label = coinText.alive()) label->color = orignalColor.toColor();
    StopCoroutine("ResetTextColor");
}

void CurrencyManager::UpdateCollectCoinText() {
    platform::Debug::Log("Collected Coin" + std::to_string(CollectedCoins));
    if (platform::Text* label = collectCoinText.alive()) label->text = std::to_string(CollectedCoins);
}

void CurrencyManager::AddBonusCoins(int animateCount, int totalCash, bool isRaceLevel) {
    // Credited before the animation starts, so the payout does not depend on the animation running
    // to its end.
    CollectCoin(totalCash, true);
    StartCoroutine(AnimateCoins(animateCount, isRaceLevel), "AnimateCoins");
    if (SoundHandler* sound = SoundHandler::Instance()) sound->PlayOneShot(sound->coinCollectionClip, 1.0f);
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->LightVibrate();
}

// The animation only shows the payout and times the hand-over: with 10 coins the waits add up to
// 10 x 0.02 + 3 = 3.2 s before RestartScene. A count of 0 still waits the 3 s.
platform::Routine CurrencyManager::AnimateCoins(int animateCount, bool isRaceLevel) {
    for (int i = 0; i < animateCount; ++i) {
        if (IconsAnimator* icons = IconsAnimator::instance.alive()) icons->SpawnGemsToUI(GameEconomyItems::Coin);
        co_await platform::WaitForSeconds{0.02f};
        Pulse(true);
    }
    co_await platform::WaitForSeconds{3.0f};
    RestartScene(isRaceLevel);
}

void CurrencyManager::RestartScene(bool isRaceLevels) {
    // Tweens go first, because the claim that follows may load another scene and take their
    // targets away.
    platform::Tween::KillAll(false);
    ClaimHandler* claim = RefrenceManager::Instance()->claimHandler.alive();
    if (!claim) {
        platform::Debug::LogWarning("No claim handler in this scene: the claim ends here");
        return;
    }
    if (isRaceLevels) claim->OnClaimSuccessFullInRace();
    else claim->OnClaimSuccessFull();
}

void CurrencyManager::OnApplicationPause(bool paused) {
    // A paused application may be ended without another call, so the balance is stored now.
    if (paused) SaveCoins();
}

void CurrencyManager::OnDestroy() { SaveCoins(); }

}  // namespace Marrowind
