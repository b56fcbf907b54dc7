/*
 * Converts pickup kinds to their names and back through one table indexed by enum value.
 */
#include "game/gameplay/level/collectable_type.hpp"

#include <array>

namespace Marrowind {
namespace {
// The order must follow the enum values: index 4 is Orange_Quarter because its value is 4.
constexpr std::array<std::string_view, 11> kNames = {
    "Grapes", "RedGrapes", "Orange", "Lime", "Orange_Quarter", "WaterMelon",
    "Brain", "Fish", "Pineapple", "Diamond", "Skull",
};
}  // namespace

std::string_view CollectableTypeName(CollectableType type) {
    // A negative value becomes a huge index here, so the single bound check catches it too.
    auto i = static_cast<std::size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<CollectableType> ParseCollectableType(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<CollectableType>(i);
    return std::nullopt;
}

}  // namespace Marrowind
