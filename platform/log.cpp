/*
 * Sends each message through one process-wide, replaceable sink that prints to stderr by default.
 * Log, LogWarning and LogError add their level and go through Write to whichever sink is installed
 * at that moment. LogCapture installs its own sink while it lives and stores the lines for later
 * queries.
 */
#include "platform/log.hpp"

#include <cstdio>

namespace platform {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

namespace {
void StderrSink(LogLevel level, std::string_view message) {
    // A string_view need not end in a null byte, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
}
// A function-local static is built on first use, so logging works even during static
// initialisation.
Debug::Sink& CurrentSink() {
    static Debug::Sink sink = StderrSink;
    return sink;
}
}  // namespace

namespace Debug {
void Write(LogLevel level, std::string_view message) { CurrentSink()(level, message); }
void Log(std::string_view message) { Write(LogLevel::Info, message); }
void LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void LogError(std::string_view message) { Write(LogLevel::Error, message); }
Sink SetSink(Sink sink) {
    Sink old = std::move(CurrentSink());
    // Calling an empty std::function throws, so Write relies on a sink always being set.
    CurrentSink() = sink ? std::move(sink) : Sink(StderrSink);
    return old;
}
}  // namespace Debug

LogCapture::LogCapture(bool echo) : echo_(echo) {
    // The sink holds this object's address, so nested captures must end in reverse order of
    // creation.
    previous_ = Debug::SetSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
        if (echo_) StderrSink(level, text);
    });
}

LogCapture::~LogCapture() { Debug::SetSink(std::move(previous_)); }

bool LogCapture::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::contains(LogLevel level, std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_) n += l.level == level;
    return n;
}

}  // namespace platform
