/*
 * Maps a stored level counter to a row that exists in the table, or to -1 when there is none. An
 * empty table, a negative counter and one in range are dealt with first, so the random pick is
 * reached only by a counter past the end.
 */
#include "game/gameplay/level/level_pick.hpp"

#include <limits>
#include <string>

#include "platform/log.hpp"
#include "platform/random.hpp"

namespace Marrowind {

int ShownLevelNumber(int counter) {
    return counter == std::numeric_limits<int>::max() ? counter : counter + 1;
}

int PickLevelIndex(int counter, int tableLength, std::string_view tableName) {
    if (tableLength <= 0) {
        platform::Debug::LogError(std::string(tableName) + ": the level table is empty; no level is loaded");
        return -1;
    }
    const int last = tableLength - 1;
    if (counter < 0) {
        platform::Debug::LogWarning(std::string(tableName) + ": level counter " + std::to_string(counter) +
                                    " is below 0; playing row 0");
        return 0;
    }
    if (counter <= last) return counter;
    // The upper bound is excluded: 10 rows give 3 to 8, 5 rows give just 3, and 4 rows fall
    // through to the last row, 3.
    if (last > kFirstRandomLevel) return platform::Random::Range(kFirstRandomLevel, last);
    // Too few rows for the random range: stay on the last row rather than index past the table.
    platform::Debug::LogWarning(std::string(tableName) + ": only " + std::to_string(tableLength) +
                                " rows, too few for a random pick; playing row " + std::to_string(last));
    return last;
}

}  // namespace Marrowind
