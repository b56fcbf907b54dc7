#include "game/core/framework/my_extensions.hpp"

#include <algorithm>
#include <utility>

#include "platform/random.hpp"

std::vector<int> MyExtensions::uniqRandAry(int max, int length) {
    // Each index gets a fresh random key and the order of the keys decides.
    std::vector<std::pair<float, int>> keyed;
    for (int i = 0; i < max; ++i) keyed.emplace_back(platform::Random::value(), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> out;
    for (int i = 0; i < length && i < static_cast<int>(keyed.size()); ++i) out.push_back(keyed[i].second);
    return out;
}
