#include "platform/json_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::json_file {

namespace {

using nlohmann::json;

// Thrown out of the parser's callback to stop at the first container past the limit, so a
// document nested a million deep costs no more than one nested `kMaxDepth` deep.
struct TooDeep {};

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t SequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t n = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (n == 0 || lead > 0xf4 || s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((byte(i) & 0xc0) != 0x80) return 0;
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if (lead == 0xe0 && byte(1) < 0xa0) return 0;
    if (lead == 0xed && byte(1) > 0x9f) return 0;
    if (lead == 0xf0 && byte(1) < 0x90) return 0;
    if (lead == 0xf4 && byte(1) > 0x8f) return 0;
    return n;
}

// `text` with each byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string ValidText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t n = SequenceLength(text);
        if (n == 0) {
            out += "\xef\xbf\xbd";
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, n));
            text.remove_prefix(n);
        }
    }
    return out;
}

}  // namespace

std::string Where(const std::string& source, std::string_view entry) {
    return entry.empty() ? source : source + ": " + std::string(entry);
}

std::string Reason(const std::exception& e) {
    // A parse error quotes the bytes it last read, which need not be text.
    std::string text = ValidText(e.what());
    if (text.rfind("[json.exception.", 0) == 0)
        if (const auto end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
    return text;
}

std::string Quote(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t n = SequenceLength(text);
        if (n == 0) return false;
        text.remove_prefix(n);
    }
    return true;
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
    // Plain reads rather than a stream: a file stream's locale set-up alone costs the start more
    // than reading every sheet. Non-blocking, so that a pipe is refused instead of waited on;
    // only a regular file is a document.
    std::string text;
    bool read = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        struct stat info {};
        // Once it is known to be a regular file it is read the ordinary blocking way: some file
        // systems answer a non-blocking read with "try again".
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) {
            text.resize(static_cast<std::size_t>(info.st_size));
            std::size_t have = 0;
            for (;;) {
                if (have == text.size()) text.resize(have + 4096);  // the file grew, or the size was short
                const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    read = n == 0;
                    break;
                }
                have += static_cast<std::size_t>(n);
            }
            text.resize(have);
        }
        ::close(fd);
    }
    if (!read) return {std::nullopt, path.string() + ": cannot be read"};
    return Parse(text, source.empty() ? path.string() : source, options);
}

}  // namespace platform::json_file
