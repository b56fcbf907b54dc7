// The shift of the player into the free-play hub of the main scene. This holds what the run and
// the panels listen to: the hub-entry event, which belongs to the scene and is emptied when it
// goes, so that each scene load starts with the listeners made with that scene.
#pragma once

#include "platform/event.hpp"
#include "platform/scene_object.hpp"

namespace Marrowind {

class PlayerShifting : public platform::Component {
public:
    // Raised once when the player enters the hub.
    static inline platform::Event<> OnPlayerInFreePlay{platform::Lifetime::Scene};

    // A bonus scene is loading: the player stays where the claim left it.
    bool isPlayerInBounceLeve = false;
};

}  // namespace Marrowind
