// The fail panel's figures (the creature's level, the run's coins, the progress bar's fill),
// written the first time the panel shows in a scene and not refreshed after.
#pragma once

#include "platform/scene_object.hpp"
#include "platform/ui.hpp"

namespace Marrowind {

class FailPanel : public platform::Component {
public:
    platform::Ref<platform::Text> coinText;
    platform::Ref<platform::Text> characterLevel;
    platform::Ref<platform::Text> characterHealth;

    void Start() override;
};

}  // namespace Marrowind
