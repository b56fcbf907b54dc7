// The coin counter's text: thousands as "1.00K", smaller amounts as plain digits.
#pragma once

#include <string>

namespace Marrowind {

// 1000 and more: amount / 1000 with two decimals (culture separator) and "K"; below: the integer.
std::string CoinCounterText(int amount);

}  // namespace Marrowind
