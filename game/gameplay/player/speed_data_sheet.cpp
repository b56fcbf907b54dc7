/*
 * Reads a list of speeds into a sheet, refusing the whole list at the first bad entry, and looks
 * speeds up by an index held to the list's ends.
 */
#include "game/gameplay/player/speed_data_sheet.hpp"

float SpeedDataSheet::SpeedAt(int index) const {
    return sheet_file::ClampedAt(speedSheet, index, 0.0f, "The speed sheet is empty; the speed falls back to 0.");
}

SheetResult<SpeedDataSheet> SpeedDataSheet::Load(const std::string& path) {
    return sheet_file::Load<SpeedDataSheet>(path);
}

namespace {

SheetResult<SpeedDataSheet> Read(const nlohmann::json& doc, const std::string& source) {
    std::string error;
    const nlohmann::json* list = sheet_file::RequireList(doc, source, "speedSheet", error);
    if (!list) return {nullptr, error};
    auto sheet = std::make_shared<SpeedDataSheet>();
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto f = sheet_file::FiniteFloat((*list)[i]);
        // The empty result is tested first, so the dereference is valid. For [8.0, -1.0] the error
        // names speedSheet[1], and the 8.0 already stored is discarded with the sheet.
        if (!f || *f < 0.0f)
            return {nullptr, source + ": speedSheet[" + std::to_string(i) + "]: expected a finite speed of 0 or more"};
        sheet->speedSheet.push_back(*f);
    }
    return {sheet, {}};
}

}  // namespace

SheetResult<SpeedDataSheet> SpeedDataSheet::FromJson(const nlohmann::json& doc, const std::string& source) {
    return sheet_file::Checked<SpeedDataSheet>(source, "speedSheet", [&] { return Read(doc, source); });
}
