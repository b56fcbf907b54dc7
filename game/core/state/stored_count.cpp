/*
 * Reads preference entries through a clamp and stores only clamped sums, so callers work on values
 * within the range.
 */
#include "game/core/state/stored_count.hpp"

#include <algorithm>

#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace stored_count {

int Read(const std::string& key, int defaultValue, int lo, int hi) {
    const int stored = platform::PlayerPrefs::GetInt(key, defaultValue);
    const int held = std::clamp(stored, lo, hi);
    if (held != stored)
        platform::Debug::LogWarning("The stored value \"" + key + "\" is " + std::to_string(stored) + ", outside " +
                                    std::to_string(lo) + " to " + std::to_string(hi) + "; using " +
                                    std::to_string(held) + ".");
    return held;
}

int Add(const std::string& key, int delta, int defaultValue, int lo, int hi) {
    // With the default range, an entry of 5 and a delta of -8 sum to -3, which is stored and
    // returned as 0.
    const int value = std::clamp(saturating::Add(Read(key, defaultValue, lo, hi), delta), lo, hi);
    platform::PlayerPrefs::SetInt(key, value);
    return value;
}

}  // namespace stored_count
