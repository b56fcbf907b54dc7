// The ad service's settings as --ads key=value flags, one per line: applied or refused with one
// clean message that is text, never an exception.
#include "fuzz_support.hpp"
#include "platform/json_file.hpp"
#include "platform/services/ads.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> flags = fuzz::Split(fuzz::Text(data, size), '\n');
    platform::ads::AdServiceSettings settings;
    if (auto error = settings.ApplyFlags(flags))
        if (!platform::json_file::IsUtf8(*error)) fuzz::Broken("a message that is not text");
    return 0;
}
