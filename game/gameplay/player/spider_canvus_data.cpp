/*
 * Turns a JSON list of coordinate triples into a shared sheet and looks positions up in it by
 * one-based level number, refusing the whole document at the first bad entry so that no partly
 * filled sheet gets out.
 */
#include "game/gameplay/player/spider_canvus_data.hpp"

platform::Vector3 SPiderCanvusData::PositionFor(int levelNumber) const {
    // Widening to long long before the subtraction keeps the lowest int from overflowing. Level
    // number 3 reads index 2, while 0 becomes -1 and is clamped to the first entry.
    return sheet_file::ClampedAt(canvasPosition, static_cast<long long>(levelNumber) - 1, platform::Vector3::zero(),
                                 "The badge position sheet is empty; the badge stays at its origin.");
}

SheetResult<SPiderCanvusData> SPiderCanvusData::Load(const std::string& path) {
    return sheet_file::Load<SPiderCanvusData>(path);
}

namespace {

SheetResult<SPiderCanvusData> Read(const nlohmann::json& doc, const std::string& source) {
    std::string error;
    const nlohmann::json* list = sheet_file::RequireList(doc, source, "canvasPosition", error);
    if (!list) return {nullptr, error};
    auto sheet = std::make_shared<SPiderCanvusData>();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        const std::string where = source + ": canvasPosition[" + std::to_string(i) + "]";
        // The size is checked before any element is read, so e[k] below stays inside the array.
        if (!e.is_array() || e.size() != 3) return {nullptr, where + ": expected [x, y, z]"};
        float v[3];
        for (int k = 0; k < 3; ++k) {
            auto f = sheet_file::FiniteFloat(e[k]);
            if (!f) return {nullptr, where + ": expected three finite numbers"};
            v[k] = *f;
        }
        sheet->canvasPosition.push_back({v[0], v[1], v[2]});
    }
    return {sheet, {}};
}

}  // namespace

SheetResult<SPiderCanvusData> SPiderCanvusData::FromJson(const nlohmann::json& doc, const std::string& source) {
    return sheet_file::Checked<SPiderCanvusData>(source, "canvasPosition", [&] { return Read(doc, source); });
}
