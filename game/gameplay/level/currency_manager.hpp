// The scene's coin wallet: the balance on the HUD counter, the coins of this run, payments, the
// stored balance, and the level-end bonus payout that hands over to the claim routing.
//
// Saving: the balance is written to "savedcoins" at the first start, at every payment, right
// after every credit, when the application is paused and when the wallet goes; a credit also
// puts the store on disk at once, so coins won (an ad-paid claim included) survive the process
// being killed before the next payment or scene change.
#pragma once

#include <queue>
#include <string>

#include "game/core/framework/singleton.hpp"
#include "platform/event.hpp"
#include "platform/math.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/routine.hpp"
#include "platform/tween.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

namespace Marrowind {

class CurrencyManager : public Vostrel::BasicGameSet::SingletonLocal<CurrencyManager> {
public:
    // A payment in or out changed the balance; carries the new balance.
    static inline platform::Event<int> OnCoinsChanged{platform::Lifetime::Scene};

    int Coins = 0;
    int CollectedCoins = 0;
    int CollectedFood = 0;

    platform::Ref<platform::Text> coinText;
    platform::Ref<platform::TweenAnimation> coinTextAnim;
    platform::Ref<platform::TweenAnimation> coinAnim;
    platform::Ref<platform::Text> collectCoinText;
    platform::Color32 orignalColor{255, 255, 255, 255};
    bool UseAnimatedCoins = false;
    platform::TemplateRef animatedCoinPrefab = nullptr;
    platform::Ref<platform::Transform> Container;
    int maxCoins = 0;
    std::queue<platform::Ref<platform::GameObject>> coinsQueue;
    std::shared_ptr<const platform::AudioClip> coinCollectionClip;

    static constexpr const char* kSavedCoinsKey = "savedcoins";
    static constexpr const char* kInitialCashKey = "InitialCash";
    static int SavedCoins();
    static void SetSavedCoins(int value);
    static int InitialCash();
    static void SetInitialCash(int value);
    static int TotalCash() { return SavedCoins(); }

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    void CollectCoin(int value, bool saveCurrentCoins);
    bool CanDoTransaction(int amount) const { return Coins >= amount; }
    void DeductCoins(int price);
    void AddBonusCoins(int animateCount, int totalCash, bool isRaceLevel);
    void RestartScene(bool isRaceLevels);
    void UpdateCollectCoinText();
    void SaveCoins();
    void TestAddCash(int amount) { CollectCoin(amount, true); }
    void CollectFood(int value) { CollectedFood += value; }
    int GetCollectedFood() const { return CollectedFood; }
    int GetCollectedCoins() const { return CollectedCoins; }

private:
    void LoadCoins();
    void UpdateText();
    void Pulse(bool withCoinImage);
    platform::Routine ResetTextColor();
    platform::Routine AnimateCoins(int animateCount, bool isRaceLevel);
};

}  // namespace Marrowind
