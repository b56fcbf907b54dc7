#include "game/meta/reward_payout.hpp"

#include <utility>

#include "game/gameplay/level/currency_manager.hpp"
#include "game/meta/coins_manager.hpp"
#include "platform/statics.hpp"

namespace Reward_Systems::Reward_Helpers {

namespace {

// Through the panel's coin counter when the scene has one; straight into the wallet otherwise,
// so a scene without a counter still pays.
void DefaultSink(int amount) {
    if (Treasury_Systems::CoinsManager* counter = Treasury_Systems::CoinsManager::Instance()) {
        counter->AddCoins(amount);
        return;
    }
    Marrowind::CurrencyManager::Instance()->CollectCoin(amount, true);
}

RewardPayout::Sink& CurrentSink() {
    static RewardPayout::Sink sink = DefaultSink;
    static const platform::StaticReset reset{platform::Lifetime::Host, [] { sink = DefaultSink; }};
    return sink;
}

}  // namespace

void RewardPayout::Pay(int amount) {
    if (amount == 0) return;
    CurrentSink()(amount);
}

RewardPayout::Sink RewardPayout::SetSink(Sink sink) {
    Sink old = std::move(CurrentSink());
    CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink);
    return old;
}

}  // namespace Reward_Systems::Reward_Helpers
