// The ad service's settings as a JSON text (what --ads-file holds): applied or refused with one
// clean message, and a refusal changes nothing.
#include "fuzz_support.hpp"
#include "platform/json_file.hpp"
#include "platform/services/ads.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::ads::AdServiceSettings settings;
    settings.loadLatency = 0.25;
    if (auto error = settings.ApplyJson(fuzz::Text(data, size))) {
        if (settings.loadLatency != 0.25) fuzz::Broken("a refused file changed a setting");
        if (!platform::json_file::IsUtf8(*error)) fuzz::Broken("a message that is not text");
    }
    return 0;
}
