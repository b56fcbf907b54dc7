/*
 * Builds the creature sheet in one pass over the JSON list, checking every entry before it is
 * added. The first bad entry ends the read with an error naming its index, and the partly filled
 * sheet is dropped. The public entry point runs this read inside a guard that turns JSON
 * exceptions into the same kind of refusal.
 */
#include "game/gameplay/player/insect_data_sheet.hpp"

#include <limits>

SheetResult<InsectDataSheet> InsectDataSheet::Load(const std::string& path) {
    return sheet_file::Load<InsectDataSheet>(path);
}

namespace {

SheetResult<InsectDataSheet> Read(const nlohmann::json& doc, const std::string& source) {
    std::string error;
    const nlohmann::json* list = sheet_file::RequireList(doc, source, "spiderDataSheets", error);
    if (!list) return {nullptr, error};

    auto sheet = std::make_shared<InsectDataSheet>();
    const std::size_t count = list->size();
    std::vector<bool> seen(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& e = (*list)[i];
        const std::string where = source + ": spiderDataSheets[" + std::to_string(i) + "]";
        if (!e.is_object()) return {nullptr, where + ": expected an object"};
        auto level = e.find("level");
        if (level == e.end() || !level->is_number_integer())
            return {nullptr, where + ": \"level\" must be a whole number"};
        const auto value = level->get<long long>();
        // Range and duplicate checks together prove the sheet complete: three entries with
        // distinct levels within 0..2 must cover 0, 1 and 2. This check must also come before the
        // lookup below, which uses the level as an index.
        if (value < 0 || value >= static_cast<long long>(count))
            return {nullptr, where + ": level " + std::to_string(value) + " is outside 0.." + std::to_string(count - 1)};
        if (seen[value]) return {nullptr, where + ": level " + std::to_string(value) + " is listed twice"};
        seen[value] = true;
        auto insect = e.find("insect");
        if (insect == e.end() || !insect->is_string() || insect->get<std::string>().empty())
            return {nullptr, where + ": \"insect\" must be a template path"};
        const std::string path = insect->get<std::string>();
        platform::TemplateRef t = platform::Templates::Find(path);
        if (!t) return {nullptr, where + ": no template is registered at \"" + path + "\""};
        // File order is kept, so the first listed entry is the one a lookup falls back to.
        sheet->spiderDataSheets.push_back({t, static_cast<SpiderLevel>(value)});
    }
    return {sheet, {}};
}

}  // namespace

SheetResult<InsectDataSheet> InsectDataSheet::FromJson(const nlohmann::json& doc, const std::string& source) {
    return sheet_file::Checked<InsectDataSheet>(source, "spiderDataSheets", [&] { return Read(doc, source); });
}
