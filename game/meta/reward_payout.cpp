#include "game/meta/reward_payout.hpp"

#include <string>
#include <utility>

#include "platform/log.hpp"

namespace Reward_Systems::Reward_Helpers {

namespace {

void DefaultSink(int amount) {
    platform::Debug::LogError("No coin wallet to pay " + std::to_string(amount) + " reward coins into.");
}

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
