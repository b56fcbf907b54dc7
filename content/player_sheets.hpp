// The player's data sheets as the content ships them in content/data/.
//
// Every sheet is checked when it is read; a refused file leaves its slot empty and logs one
// error naming the file and the entry, and the game goes on with the sheets that did load.
#pragma once

#include <memory>
#include <string>

#include "game/gameplay/player/insect_data_sheet.hpp"
#include "game/gameplay/player/speed_data_sheet.hpp"
#include "game/gameplay/player/spider_canvus_data.hpp"

namespace content {

struct PlayerSheets {
    std::shared_ptr<const InsectDataSheet> creatureModels;   // creature_models.json
    std::shared_ptr<const SPiderCanvusData> badgePositions;  // badge_positions.json
    std::shared_ptr<const SpeedDataSheet> speeds;            // speeds.json
    bool complete() const { return creatureModels && badgePositions && speeds; }
};

// Reads the three sheets from `contentDir`/data. The creature templates must be registered first.
PlayerSheets LoadPlayerSheets(const std::string& contentDir);

}  // namespace content
