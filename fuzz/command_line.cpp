// The command line, one argument per NUL-separated piece: parsing never crashes, and what it
// accepts is within the ranges the run relies on.
#include "args.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> argv = fuzz::Split(fuzz::Text(data, size), '\0');
    ParseResult parsed = ParseArgs(argv);
    if (parsed.error) {
        if (parsed.error->empty()) fuzz::Broken("a refusal without a reason");
        return 0;
    }
    if (parsed.args.levels < 1 || parsed.args.levels > 100000) fuzz::Broken("--levels accepted out of range");
    return 0;
}
