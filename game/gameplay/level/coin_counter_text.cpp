#include "game/gameplay/level/coin_counter_text.hpp"

#include "platform/format.hpp"

namespace Marrowind {

std::string CoinCounterText(int amount) {
    // The division is done in float, as the counter always did: 12340 reads "12.34K".
    if (amount >= 1000) return platform::FormatFixed(static_cast<float>(amount) / 1000.0f, 2) + "K";
    return platform::FormatInt(amount);
}

}  // namespace Marrowind
