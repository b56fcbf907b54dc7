// The connectivity watchdog: no network freezes the game (time scale 0) behind a panel, and the
// network's return releases it.
//
// The panel's active state is the watchdog's whole memory. A watchdog that starts while the game
// is already frozen (a scene loaded offline) shows its own panel at once, so the freeze is never
// left without a panel and the network's return always releases it.
#pragma once

#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"

class InternetChecker : public platform::Component {
public:
    platform::Ref<platform::GameObject> noInternetPanel;
    platform::Ref<platform::Button> retryButton;

    // The retry button's action.
    void CheckInternetAndResume();

    void Start() override;
    void Update() override;
};
