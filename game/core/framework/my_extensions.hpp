// Distinct random indices: `uniqRandAry(max, length)` gives `length` different values from
// 0 to max - 1 (all of them, shuffled, when `length` >= `max`).
#pragma once

#include <vector>

class MyExtensions {
public:
    static std::vector<int> uniqRandAry(int max, int length);
};
