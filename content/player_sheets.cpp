/*
 * Loads the three sheets independently, passing each result through Take, which logs a failure and
 * returns the result's sheet either way; complete() then tells whether all three are there.
 */
#include "content/player_sheets.hpp"

#include "platform/log.hpp"

namespace content {

namespace {
template <class T>
std::shared_ptr<const T> Take(SheetResult<T> result) {
    if (!result) platform::Debug::LogError(result.error);
    return result.sheet;
}
}  // namespace

PlayerSheets LoadPlayerSheets(const std::string& contentDir) {
    const std::string dir = contentDir + "/data/";
    PlayerSheets sheets;
    sheets.creatureModels = Take(InsectDataSheet::Load(dir + "creature_models.json"));
    sheets.badgePositions = Take(SPiderCanvusData::Load(dir + "badge_positions.json"));
    sheets.speeds = Take(SpeedDataSheet::Load(dir + "speeds.json"));
    return sheets;
}

}  // namespace content
