// Where the coins won on the home screen's reward panels go.
//
// The panels only ever call `Pay`. By default it credits the scene's coin wallet as run coins
// (`CurrencyManager::CollectCoin` with the run's count raised too), finding or making the
// wallet as any other payer does. Keeping the wallet behind this one call lets a counter
// effect be put in front of it later without touching the panels, and lets tests catch the
// payments.
#pragma once

#include <functional>

namespace Reward_Systems::Reward_Helpers {

class RewardPayout {
public:
    using Sink = std::function<void(int amount)>;

    // Credits `amount` coins (0 credits nothing).
    static void Pay(int amount);
    // Replaces the sink and returns the previous one. An empty sink restores the wallet.
    static Sink SetSink(Sink sink);
};

}  // namespace Reward_Systems::Reward_Helpers
