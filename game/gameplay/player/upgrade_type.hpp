// What an upgrade price button sells.
#pragma once

#include <cstdint>

namespace Marrowind {

enum class UpgradeType : std::int32_t { None = 0, Character = 1, Speed = 2 };

}  // namespace Marrowind
