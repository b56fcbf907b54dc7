// Every data sheet reader over the same input (seeded with the shipped sheets): the creature
// models, badge positions, speeds, collectables, race and weapon sheets, ad units and boot
// settings each give their sheet or one error, never a crash or an exception.
#include "content/scenes/boot_scene.hpp"
#include "fuzz_support.hpp"
#include "game/core/services/ad_setting.hpp"
#include "game/gameplay/level/collectable_data_sheet.hpp"
#include "game/gameplay/player/insect_data_sheet.hpp"
#include "game/gameplay/player/speed_data_sheet.hpp"
#include "game/gameplay/player/spider_canvus_data.hpp"
#include "game/gameplay/variants/firing_system.hpp"
#include "game/gameplay/variants/race.hpp"
#include "platform/json_file.hpp"

namespace {

template <class Result>
void Check(const Result& r, const char* sheet) {
    if (!r && r.error.empty()) fuzz::Broken(std::string(sheet) + ": refused without a reason");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::Text(data, size);
    if (auto doc = platform::json_file::Parse(text, "sheet.json", {.comments = true})) {
        Check(InsectDataSheet::FromJson(*doc.json, "sheet.json"), "creature models");
        Check(SPiderCanvusData::FromJson(*doc.json, "sheet.json"), "badge positions");
        Check(SpeedDataSheet::FromJson(*doc.json, "sheet.json"), "speeds");
        Check(Marrowind::CollectableDataSheet::FromJson(*doc.json, "sheet.json"), "collectables");
        Check(RaceSheets::FromJson(*doc.json, "sheet.json"), "race sheets");
        Check(WeaponSheets::FromJson(*doc.json, "sheet.json"), "weapon sheets");
    }
    try {
        (void)AdSetting::FromJson(text, "ad_setting.json");
    } catch (const AdSettingError&) {
    }
    // The boot settings are read from a folder beside a good ad unit sheet.
    static const std::string adUnits = fuzz::ReadFile(std::filesystem::path(CRITTER_CONTENT_DIR) / "data" / "ad_setting.json");
    fuzz::WriteFile(fuzz::Scratch() / "ad_setting.json", adUnits);
    fuzz::WriteFile(fuzz::Scratch() / "boot_scene.json", text);
    try {
        (void)BootSceneConfig::Load(fuzz::Scratch());
    } catch (const std::runtime_error&) {
    }
    return 0;
}
