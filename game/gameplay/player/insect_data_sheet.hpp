// The creature model sheet: which template shows which evolution level.
//
// Read from JSON: {"spiderDataSheets": [{"level": 0, "insect": "<template path>"}, ...]}.
// A sheet is accepted only when it lists every level from 0 to (count - 1) exactly once and each
// template is registered, so the model factory can never miss a level inside the sheet's range.
#pragma once

#include <string>
#include <vector>

#include "game/gameplay/player/sheet_file.hpp"
#include "game/gameplay/player/spider_level.hpp"
#include "platform/resources.hpp"

class InsectDataSheet {
public:
    struct SpiderData {
        platform::TemplateRef insect = nullptr;
        SpiderLevel level = SpiderLevel1;
    };

    std::vector<SpiderData> spiderDataSheets;

    // The template of the first entry for that level, else the first entry's; null when empty.
    platform::TemplateRef TemplateFor(SpiderLevel level) const {
        for (const auto& entry : spiderDataSheets)
            if (entry.level == level) return entry.insect;
        return spiderDataSheets.empty() ? nullptr : spiderDataSheets.front().insect;
    }

    // Templates named by the sheet must be registered before it is read.
    static SheetResult<InsectDataSheet> Load(const std::string& path);
    static SheetResult<InsectDataSheet> FromJson(const nlohmann::json& doc, const std::string& source);
};
