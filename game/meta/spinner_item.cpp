/*
 * Caches the child label when none is set, and writes the count into it each time the segment is
 * enabled.
 */
#include "game/meta/spinner_item.hpp"

#include <string>

namespace Reward_Systems::Spinner_System {

void SpinnerItem::OnValidate() {
    if (!countText.get()) countText = GetComponentInChildren<platform::Text>(true);
}

void SpinnerItem::OnEnable() {
    if (platform::Text* label = countText.get()) label->text = std::to_string(count);
}

}  // namespace Reward_Systems::Spinner_System
