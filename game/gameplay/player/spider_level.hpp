// The evolution level of every level-bearing creature.
//
// A plain 32-bit index: the number a player sees is the value plus one. Levels keep counting
// past the last named value, so the type is an unscoped enumeration over `int32_t` that holds
// any value and converts to a number for comparisons and arithmetic.
#pragma once

#include <cstdint>
#include <string>

enum SpiderLevel : std::int32_t {
    SpiderLevel1 = 0, SpiderLevel2, SpiderLevel3, SpiderLevel4, SpiderLevel5,
    SpiderLevel6, SpiderLevel7, SpiderLevel8, SpiderLevel9, SpiderLevel10,
    SpiderLevel11, SpiderLevel12, SpiderLevel13, SpiderLevel14, SpiderLevel15,
    SpiderLevel16, SpiderLevel17, SpiderLevel18, SpiderLevel19, SpiderLevel20,
    SpiderLevel21, SpiderLevel22, SpiderLevel23, SpiderLevel24, SpiderLevel25,
    SpiderLevel26, SpiderLevel27, SpiderLevel28, SpiderLevel29, SpiderLevel30,
};

// Level numbers on every badge: "01" to "09", then the plain number.
inline std::string LevelNumberText(int number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
}
