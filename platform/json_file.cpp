#include "platform/json_file.hpp"

#include <fstream>
#include <sstream>

namespace platform::json_file {

namespace {

using nlohmann::json;

// Thrown out of the parser's callback to stop at the first container past the limit, so a
// document nested a million deep costs no more than one nested `kMaxDepth` deep.
struct TooDeep {};

}  // namespace

std::string Where(const std::string& source, std::string_view entry) {
    return entry.empty() ? source : source + ": " + std::string(entry);
}

std::string Reason(const std::exception& e) {
    std::string text = e.what();
    if (text.rfind("[json.exception.", 0) == 0)
        if (const auto end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
    return text;
}

std::string Quote(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

bool IsUtf8(std::string_view text) {
    try {
        (void)json(std::string(text)).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

Document Parse(std::string_view text, const std::string& source, Options options) {
    json::parser_callback_t depthLimit = [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kMaxDepth)
            throw TooDeep{};
        return true;
    };
    Document out;
    try {
        out.json = json::parse(text, depthLimit, /*allow_exceptions=*/true, options.comments);
    } catch (const TooDeep&) {
        out.error = source + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } catch (const json::exception& e) {
        out.error = source + ": not valid JSON: " + Reason(e);
    }
    return out;
}

Document Read(const std::filesystem::path& path, const std::string& source, Options options) {
    std::error_code ec;
    std::ifstream in;
    // A folder opens as a stream on some systems; only a regular file is a document.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in.is_open() || in.bad()) return {std::nullopt, path.string() + ": cannot be read"};
    return Parse(text.str(), source.empty() ? path.string() : source, options);
}

}  // namespace platform::json_file
