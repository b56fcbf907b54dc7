// The player badge's local position for each level number.
//
// Read from JSON: {"canvasPosition": [[x, y, z], ...]}, index 0 for level number 1. The list
// must be non-empty and every entry three finite numbers.
#pragma once

#include <string>
#include <vector>

#include "game/gameplay/player/sheet_file.hpp"
#include "platform/math.hpp"

class SPiderCanvusData {
public:
    std::vector<platform::Vector3> canvasPosition;

    // The position for a level number; numbers past the list use its last entry and numbers of
    // 0 or below its first. An empty list gives zero and an error in the log.
    platform::Vector3 PositionFor(int levelNumber) const;

    static SheetResult<SPiderCanvusData> Load(const std::string& path);
    static SheetResult<SPiderCanvusData> FromJson(const nlohmann::json& doc, const std::string& source);
};
