// The pickups a level template places, one template per collectable kind: "Collectables/Orange" ...
// Each is the pickup's look (a named body); what a pickup does when touched belongs to the
// pickup behaviour added to these templates.
#pragma once

#include <string>

#include "game/gameplay/level/collectable_type.hpp"

namespace content {

std::string CollectableTemplatePath(Marrowind::CollectableType type);

// Registers every collectable template. Call once before the collectable sheet is read.
void RegisterCollectableTemplates();

}  // namespace content
