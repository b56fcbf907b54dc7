// Shared set-up of the reward panel tests: a phone clock at a fixed date, coins caught at the
// payout seam, and a sound service whose cash clip can be counted.
#pragma once

#include <string>
#include <vector>

#include "content/templates/reward_panels.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/meta/reward_payout.hpp"
#include "platform/clock.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"

namespace reward_test {

// Catches what the panels pay while alive; the previous sink comes back afterwards. A new host
// puts the payout sink back, so one made before the host catches again with `Catch`.
class PaidCoins {
public:
    PaidCoins() { previous_ = Reward_Systems::Reward_Helpers::RewardPayout::SetSink(sink()); }
    void Catch() { Reward_Systems::Reward_Helpers::RewardPayout::SetSink(sink()); }
    ~PaidCoins() { Reward_Systems::Reward_Helpers::RewardPayout::SetSink(previous_); }
    PaidCoins(const PaidCoins&) = delete;
    PaidCoins& operator=(const PaidCoins&) = delete;

    int total() const {
        int sum = 0;
        for (int a : amounts) sum += a;
        return sum;
    }
    std::vector<int> amounts;

private:
    Reward_Systems::Reward_Helpers::RewardPayout::Sink sink() {
        return [this](int amount) { amounts.push_back(amount); };
    }
    Reward_Systems::Reward_Helpers::RewardPayout::Sink previous_;
};

// A scene sound service with an effect source; the cash clip is named "cash".
inline platform::AudioSource* MakeSoundService() {
    auto* go = platform::GameObject::Create("SoundHandler");
    auto* effects = platform::GameObject::Create("Effects", go->transform())->AddComponent<platform::AudioSource>();
    auto* sound = go->AddComponent<SoundHandler>();
    sound->effectSource = effects;
    sound->coinCollectionClip = platform::AudioClip::Create("cash", 1.0f);
    return effects;
}

inline int CashSounds(const platform::AudioSource* effects) {
    int n = 0;
    for (const auto& play : effects->playLog()) n += play.clip == "cash";
    return n;
}

}  // namespace reward_test
