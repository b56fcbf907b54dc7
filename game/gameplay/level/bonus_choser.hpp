// The complete panel's bonus bar: a pointer swept over segments marked x2, x3 and x4 shows the
// bonus a claim would pay (the run's coins times the segment's factor), and the claim, paid by a
// rewarded ad, pays what stands under the pointer when the reward arrives.
//
// The run's coins are read once, when the pointer is created with the complete panel after the
// run. The payout happens once: a second reward (two ad requests pressed before the first reward
// came) pays nothing more. Amounts saturate at the top of int.
#pragma once

#include "game/core/framework/singleton.hpp"
#include "platform/event.hpp"
#include "platform/physics.hpp"
#include "platform/scene_object.hpp"
#include "platform/statics.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

namespace Marrowind {

enum class BonusMultiplier : int { Two = 0, Tree = 1, Four = 2 };

// One segment of the bar; carries a 2D trigger volume.
class BarMultipliers : public platform::Component {
public:
    BonusMultiplier bonusMultiplier = BonusMultiplier::Two;
    platform::Ref<platform::TweenAnimation> bounceAnim;

    BonusMultiplier GetMultiplier() const { return bonusMultiplier; }
    void StartAnimation();
    void StopAnim();
};

// The pointer; carries a 2D box trigger volume and the tween component that sweeps it.
class BonusChoser : public platform::Component {
public:
    // The claim paid out: the segment's factor (0 before any segment) and the bonus paid.
    static inline platform::Event<int, int> OnBonusPaid{platform::Lifetime::Scene};
    static inline platform::Ref<BonusChoser> Instance;
    static inline const platform::StaticReset InstanceReset{platform::Lifetime::Host, [] { Instance = nullptr; }};

    static constexpr float kClickVolume = 0.3f;

    platform::Ref<platform::Text> multiplierText;
    platform::Ref<platform::Text> claimText;
    platform::Ref<platform::Button> claim;
    int collectedAmount = 0;
    int value = 0;
    int cashSpawnCount = 0;

    // The factor, coin icons and claim label of a segment; false outside the table.
    static bool Lookup(BonusMultiplier m, int& factor, int& icons, const char*& label);

    void GiveBonusCashAD(bool isRaceLevel);
    void StopAnimation(bool isRaceLevel);
    void SwitchMultiplier(BonusMultiplier multiplier);
    void SetText(int amount, const std::string& claimLabel);
    void FailedToGet2xCash() {}
    bool paidOut() const { return paid_; }

    void Awake() override;
    void OnTriggerEnter2D(platform::Collider2D* other) override;
    void OnTriggerExit2D(platform::Collider2D* other) override;

private:
    bool paid_ = false;
    int factor_ = 0;
};

}  // namespace Marrowind
