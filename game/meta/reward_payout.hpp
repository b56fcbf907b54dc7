// Where the coins won on the home screen's reward panels go.
//
// The panels only ever call `Pay`; the coin wallet is the sink behind it. Keeping the wallet
// behind one call lets the panels be built and tested without a gameplay scene, and lets the
// wallet change without touching them. A payment with no sink is never dropped silently: it is
// logged as an error with the amount.
#pragma once

#include <functional>

namespace Reward_Systems::Reward_Helpers {

class RewardPayout {
public:
    using Sink = std::function<void(int amount)>;

    // Credits `amount` coins (0 credits nothing).
    static void Pay(int amount);
    // Replaces the sink and returns the previous one. An empty sink restores the default.
    static Sink SetSink(Sink sink);
};

}  // namespace Reward_Systems::Reward_Helpers
