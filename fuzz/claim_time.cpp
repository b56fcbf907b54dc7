// The stored time of the last daily reward claim: any text parses or is refused with a reason,
// and a time that parses writes back as text that parses to the same time.
#include "fuzz_support.hpp"
#include "platform/clock.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    auto time = platform::DateTime::Parse(fuzz::Text(data, size), &why);
    if (!time) {
        if (why.empty()) fuzz::Broken("a refused time gave no reason");
        return 0;
    }
    const std::string text = time->ToText();
    auto again = platform::DateTime::Parse(text);
    if (!again || again->ToText() != text) fuzz::Broken("\"" + text + "\" did not read back as itself");
    return 0;
}
