// Diagnostics at the three levels the game uses (information, warning, error).
//
// Everything goes through one sink so that tests can capture what was said and the app can
// print it; the default sink writes to stderr. Log calls are main-thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

namespace Debug {
using Sink = std::function<void(LogLevel, std::string_view)>;
void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void Write(LogLevel level, std::string_view message);
// Replaces the sink and returns the old one. An empty sink restores the stderr writer.
Sink SetSink(Sink sink);
}  // namespace Debug

// Captures every line while alive and restores the previous sink afterwards.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    int count(LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    Debug::Sink previous_;
    bool echo_;
};

}  // namespace platform
