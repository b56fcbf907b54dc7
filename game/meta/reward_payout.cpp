#include "game/meta/reward_payout.hpp"

#include <utility>

#include "game/gameplay/level/currency_manager.hpp"

namespace Reward_Systems::Reward_Helpers {

namespace {

void DefaultSink(int amount) { Marrowind::CurrencyManager::Instance()->CollectCoin(amount, true); }

RewardPayout::Sink& CurrentSink() {
    static RewardPayout::Sink sink = DefaultSink;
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
