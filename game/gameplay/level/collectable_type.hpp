// The kinds of pickup a level template can place, with their names as the level files spell them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Marrowind {

enum class CollectableType : std::int32_t {
    Grapes = 0,
    RedGrapes = 1,
    Orange = 2,
    Lime = 3,
    Orange_Quarter = 4,
    WaterMelon = 5,
    Brain = 6,
    Fish = 7,
    Pineapple = 8,
    Diamond = 9,
    Skull = 10,
};

// "Orange" for Orange; "" for a value outside the enumeration.
std::string_view CollectableTypeName(CollectableType type);
// The kind spelled exactly as its enumerator, or nothing.
std::optional<CollectableType> ParseCollectableType(std::string_view name);

}  // namespace Marrowind
