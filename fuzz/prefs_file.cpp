// The preference file as a player's phone may hold it after a crash, an edit or a bad disk:
// loading never crashes, and whatever it keeps saves and loads back to the same file.
#include "fuzz_support.hpp"
#include "platform/prefs.hpp"

using platform::PlayerPrefs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const auto file = fuzz::Scratch() / "prefs.json";
    std::filesystem::remove(file.string() + ".corrupt");
    fuzz::WriteFile(file, fuzz::Text(data, size));
    PlayerPrefs::Open(file.string());
    (void)PlayerPrefs::GetInt("savedcoins");
    (void)PlayerPrefs::GetFloat("CashData");
    (void)PlayerPrefs::GetString("LastClaimTime");
    if (!PlayerPrefs::Save()) fuzz::Broken("a loaded store could not be saved");
    const std::string first = fuzz::ReadFile(file);
    PlayerPrefs::Open(file.string());
    if (!PlayerPrefs::Save()) fuzz::Broken("a saved store could not be saved again");
    if (fuzz::ReadFile(file) != first) fuzz::Broken("a saved store changed on its way back in");
    PlayerPrefs::Close();
    return 0;
}
