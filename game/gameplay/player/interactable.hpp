// What the run's level-bearing creatures offer: whether a player level may take them, and the
// taking itself. The track creatures and the end-point creatures implement it.
#pragma once

#include "game/gameplay/player/spider_level.hpp"

class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual bool CanInteract(SpiderLevel level) = 0;
    virtual void Interact() = 0;
};
