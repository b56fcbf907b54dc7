// Where the play command's finger presses a UI element: the middle of the element's rect on the
// screen (the screen's middle for an element without one), and whether a finger there meets the
// element, or a child of it, before anything else, so that an ad or overlay in front takes the
// press as it would take a player's.
#pragma once

#include "platform/math.hpp"

namespace platform {
class GameObject;
}  // namespace platform

namespace finger {

platform::Vector2 Middle(platform::GameObject* go);
bool MeetsFirst(platform::GameObject* go);

}  // namespace finger
