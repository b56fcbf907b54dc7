// Whole-number counters and amounts kept in the preference store (levels, coins, diamonds,
// upgrade levels), read within the range the game can use.
//
// A value outside its range can only come from a damaged or edited file, or from a build that
// let a counter wrap; it is read as the nearest end of the range with a warning that names the
// key, so the game never works on it and what it writes back is in range. Adding to a counter
// saturates (see saturating.hpp), so nothing is ever saved wrapped.
#pragma once

#include <string>

#include "game/core/framework/saturating.hpp"

namespace stored_count {

// The entry `key` (`defaultValue` when absent), held within [lo, hi].
int Read(const std::string& key, int defaultValue, int lo = 0, int hi = saturating::kMax);

// Adds `delta` to the entry (read as above), saturating, stores and returns the result.
int Add(const std::string& key, int delta, int defaultValue = 0, int lo = 0, int hi = saturating::kMax);

}  // namespace stored_count
