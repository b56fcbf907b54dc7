// Where the coin wallet hands over once a claimed reward has been paid out.
#pragma once

#include "game/gameplay/level/complete_panel.hpp"
#include "platform/scene_object.hpp"

class ClaimHandler : public platform::Component {
public:
    platform::Ref<Marrowind::CompletePanel> completePanel;

    // After a main-level claim: the complete panel closes.
    void OnClaimSuccessFull();
    // After a race claim: back to the main level.
    void OnClaimSuccessFullInRace();
};
