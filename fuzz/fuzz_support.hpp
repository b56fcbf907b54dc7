// What every fuzz target shares: a quiet log, a scratch folder of its own, and a way to stop
// loudly when a reader breaks a promise it makes (libFuzzer reports an abort as a crash).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/log.hpp"

namespace fuzz {

// The input as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at each `separator`, as the pieces of a command line or a list of flags.
inline std::vector<std::string> Split(std::string_view rest, char separator) {
    std::vector<std::string> pieces;
    while (!rest.empty()) {
        const auto cut = rest.find(separator);
        pieces.emplace_back(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    return pieces;
}

// Logging costs more than most readers; errors are expected, so none are printed.
inline void QuietLog() {
    platform::Debug::SetSink([](platform::LogLevel, std::string_view) {});
}

// A folder for this process, made once and reused by every input. scripts/fuzz names a parent
// in memory (the savers flush to the disk on every input) and removes it afterwards.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        const char* parent = std::getenv("CRITTER_FUZZ_SCRATCH");
        auto d = (parent && *parent ? std::filesystem::path(parent) : std::filesystem::temp_directory_path()) /
                 ("critter-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A broken promise: print it and abort, so the fuzzer keeps the input.
[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "broken promise: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzz
