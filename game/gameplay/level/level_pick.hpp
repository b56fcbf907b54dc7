// Which row of a level table a scene plays for its stored counter.
//
// Rows are played in order; once the counter runs past the table, each load picks a row at
// random from 3 up to the second-last, so the first tutorial-like rows and the last row never
// come back. The counter itself is never rewritten here. A counter that does not fit the table
// (negative, or a table too short for the random range) is clamped into it instead of being used
// as an index.
#pragma once

#include <string_view>

namespace Marrowind {

constexpr int kFirstRandomLevel = 3;

// The level number shown for a 0-based counter: counter + 1, held at the largest int instead of
// wrapping for a counter that a corrupt store left at the top of the range.
int ShownLevelNumber(int counter);

// The row to load, or -1 (with an error in the log naming `tableName`) when the table is empty.
int PickLevelIndex(int counter, int tableLength, std::string_view tableName);

}  // namespace Marrowind
