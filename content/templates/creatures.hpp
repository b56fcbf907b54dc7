// The player's creature models, one template per evolution level of the creature sheet.
#pragma once

#include <string>

namespace content {

// Template path of the model for sheet level `level` (0-based): "Creatures/Spider01" ...
std::string CreatureTemplatePath(int level);
inline constexpr int kCreatureModelCount = 12;

// Registers every creature model template. Call once before the creature sheet is read.
void RegisterCreatureTemplates();

}  // namespace content
