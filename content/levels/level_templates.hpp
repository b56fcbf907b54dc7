// The main scene's level templates, built from the level files of content/levels/.
//
// A template is a root object named after its level file with:
//   "Track"    the spline (control points in the template's own space),
//   "Markers"  one empty object per spawn and the end-point marker, placed along the track,
//   "Spawned"  the parent of what the placer creates from those markers,
// and a `LevelObjectsPlacer` on the root that places creatures and pickups when the template is
// created. Only levels whose files read cleanly are registered; the catalog keeps the errors.
#pragma once

#include <memory>
#include <string>

#include "content/levels/level_catalog.hpp"
#include "game/gameplay/level/collectable_data_sheet.hpp"
#include "game/gameplay/player/insect_data_sheet.hpp"
#include "platform/resources.hpp"

namespace content {

struct LevelSheets {
    std::shared_ptr<const InsectDataSheet> creatures;
    std::shared_ptr<const Marrowind::CollectableDataSheet> collectables;
};

// Builds one level's template root from its design.
platform::GameObject* BuildLevelTemplate(const Marrowind::LevelDesign& design, const LevelSheets& sheets);

// Reads the catalog from `levelsDir` and registers resourceLocation + i for every level that read
// cleanly. Returns the catalog (errors included) for the scene that plays it.
LevelCatalog RegisterLevelTemplates(const std::string& levelsDir, const LevelSheets& sheets);

}  // namespace content
