// A pay-zone of the hub: a patch with a price that the player pays off by standing in it.
//
// While the player stands inside (its owner calls `OnPlayerStay` once a physics step) without
// touching the screen, and shows a level above `requiredLevel`, each step pays `priceDeductor`
// (1 from a wallet that holds less; nothing from an empty one; a zone priced 9 or less pays 1 on
// every fifth step). Every payment leaves the wallet in the step that lowers the remaining price,
// so a zone costs exactly its price. When nothing is left it unlocks for good 0.3 s of real time
// later: its object shows, its price display goes, a particle plays and `OnUnlock` fires.
//
// Kept in preference entries under `name`: "RemainingPrice" (saved at every payment, so leaving
// the hub or the app pauses the countdown), "SetPrice" (the full price was stored once) and
// "Lock" (1 once unlocked; a later visit starts unlocked). A zone priced 0 or less unlocks at
// the first step and shows a full fill, never a division by zero.
#pragma once

#include <string>

#include "platform/event.hpp"
#include "platform/recorders.hpp"
#include "platform/scene_object.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"

class LockChecker : public platform::Component {
public:
    static constexpr float kBorderScale = 1.1f;
    static constexpr float kBorderSeconds = 0.3f;
    static constexpr float kUnlockDelay = 0.3f;  // real time
    static constexpr int kCheapPrice = 9;        // zones up to this price pay every fifth step
    static constexpr int kCheapSteps = 5;

    static constexpr const char* kRemainingPriceKey = "RemainingPrice";
    static constexpr const char* kSetPriceKey = "SetPrice";
    static constexpr const char* kLockKey = "Lock";

    // Raised at each payment a zone takes, and when a paid or manual unlock completes.
    static inline platform::Event<LockChecker*, int> OnPricePaid{platform::Lifetime::Scene};
    static inline platform::Event<LockChecker*> OnZoneUnlocked{platform::Lifetime::Scene};

    bool isUnlocked = false;
    std::string name;  // the key prefix of the zone's entries; unique per zone
    int price = 100;
    int priceDeductor = 10;
    int requiredLevel = 0;
    platform::Ref<platform::GameObject> objectToUnlock;
    platform::Ref<platform::Transform> border;
    platform::Ref<platform::GameObject> canvas;
    platform::Ref<platform::Image> fillImage;
    platform::Ref<platform::Text> priceText;
    platform::Ref<platform::Text> reuiredLevelText;
    platform::Ref<platform::ParticleSystem> unlockParticle;  // optional
    platform::SceneEvent<> OnUnlock;
    int deductionDelay = 0;
    int deductedAmount = 0;
    bool cashCollecting = false;

    int TotalPrice() const { return price; }
    int RemainingPrice() const;
    bool IsUnlocked() const { return isUnlocked; }

    // The zone's preference keys.
    std::string RemainingPriceKey() const { return name + kRemainingPriceKey; }
    std::string SetPriceKey() const { return name + kSetPriceKey; }
    std::string LockKey() const { return name + kLockKey; }

    // The creation handler: the restore.
    void Awake() override;
    virtual void Unlock();
    virtual void ManuallyUnlock();
    virtual void Lock();
    virtual void OnPlayerEnter();
    virtual void OnPlayerExit();

    // One payment step.
    void OnPlayerStay();
    void DeductPrice(int amount);
    void UpdateUI();

protected:
    void CheckLock();

private:
    void SetRemainingPrice(int value);
    void Pay(int payment);
    void UnlockLater();
    void UnlockSteps();
    platform::Tween borderTween_;
};
