/*
 * Shows or hides the referenced panel object, doing nothing once it is gone.
 */
#include "game/gameplay/level/complete_panel.hpp"

namespace Marrowind {

void CompletePanel::TogglePanel(bool shown) {
    if (platform::GameObject* panel = completePanel.alive()) panel->SetActive(shown);
}

}  // namespace Marrowind
