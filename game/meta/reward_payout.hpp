// Where the coins won on the home screen's reward panels go.
//
// The panels only ever call `Pay`. By default it goes through the scene's reward coin counter
// (`Treasury_Systems::CoinsManager`, which credits the wallet and bursts on the counter); in a
// scene without one it credits the coin wallet directly as run coins (`CurrencyManager::
// CollectCoin` with the run's count raised too). Keeping the wallet behind this one call lets
// tests catch the payments.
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
