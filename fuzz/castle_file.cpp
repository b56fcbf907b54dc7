// The meta castle's save file as it may be found: loading never crashes, and whatever the load
// leaves behind (the record kept, or a fresh one) verifies on the next start.
#include <cmath>

#include "fuzz_support.hpp"
#include "game/meta/meta_system.hpp"
#include "platform/application.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    platform::Application::SetPersistentDataPath(fuzz::Scratch().string());
    fuzz::WriteFile(MetaSystem::GetSavePath(), fuzz::Text(data, size));
    MetaData::ForgetInstance();
    (void)MetaData::Instance();

    int complaints = 0;
    platform::Debug::SetSink([&](platform::LogLevel level, std::string_view text) {
        if (level == platform::LogLevel::Error || text.find("Tampering") != std::string_view::npos) ++complaints;
    });
    MetaData::ForgetInstance();
    auto record = MetaData::Instance();
    if (complaints) fuzz::Broken("the file left by a load did not verify on the next start");
    if (!std::isfinite(record->FillAmount))
        fuzz::Broken("a record with a non-finite fill was kept");
    MetaData::ForgetInstance();
    return 0;
}
