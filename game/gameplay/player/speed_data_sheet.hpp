// The run's forward speeds by speed index.
//
// Read from JSON: {"speedSheet": [8.0, 9.5, ...]}; the list must be non-empty and every speed a
// finite number of 0 or more.
#pragma once

#include <string>
#include <vector>

#include "game/gameplay/player/sheet_file.hpp"

class SpeedDataSheet {
public:
    std::vector<float> speedSheet;

    // The speed at `index`; an index past the end uses the last entry and a negative one the
    // first. An empty sheet gives 0 and an error in the log.
    float SpeedAt(int index) const;

    static SheetResult<SpeedDataSheet> Load(const std::string& path);
    static SheetResult<SpeedDataSheet> FromJson(const nlohmann::json& doc, const std::string& source);
};
