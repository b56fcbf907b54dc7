// The store's picture sheet: one picture per card, in card order. Plain data, shared read-only
// by whoever shows the cards.
#pragma once

#include <string>
#include <vector>

struct SpiderInfo {
    std::string spiderSprite;  // the card's picture; empty = none
};

struct SpiderData {
    std::vector<SpiderInfo> spiderData;
};
