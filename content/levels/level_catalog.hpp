// The main scene's level list as the content ships it: content/levels/levels.json names the
// resource prefix and, in play order, one level file per template.
//
//   {"resourceLocation": "Levels/Level_", "levels": ["level_01.json", "level_02.json", ...]}
//
// Entry i becomes the template at resourceLocation + i (the level the home panel captions
// "LEVEL 0<i+1>"). Reading never throws: a broken list or level file is reported with the file
// and entry named, the level stays out of the catalog (its slot records the error), and the rest
// still load.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/gameplay/level/level_file.hpp"

namespace content {

// Fewest rows a level table may have: past the table rows 3 to the second-last are picked at
// random, so at least one such row must exist.
inline constexpr int kMinimumLevelRows = 5;

struct LevelCatalog {
    struct Slot {
        std::string file;
        std::optional<Marrowind::LevelDesign> design;  // empty when the file was refused
        std::string error;
    };
    std::string resourceLocation;
    std::vector<Slot> levels;
    std::vector<std::string> errors;  // every problem found, in reading order

    std::string TemplatePath(int index) const { return resourceLocation + std::to_string(index); }
    bool ok() const { return errors.empty(); }
};

// Reads `levelsDir`/levels.json and every level file it names; logs each error it finds.
LevelCatalog ReadLevelCatalog(const std::string& levelsDir);

}  // namespace content
