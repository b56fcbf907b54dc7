// The boot scene's loading bar. It only shows progress: it fills its image over a minimum time
// of game time and loads nothing; the advertising layer does the scene switch.
//
// The bar follows elapsed game time until the first frame it reaches 0.85, holds that value
// until the minimum time is over, then jumps to full.
#pragma once

#include <memory>

#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"
#include "platform/world.hpp"

class LodingScreen : public platform::Component {
public:
    platform::Ref<platform::Image> LoadingScreen;
    float minTimeToComplete = 4.0f;
    std::shared_ptr<platform::AsyncOperation> operation;  // never assigned: the bar loads nothing
    bool DoneLoading = false;

    void Start() override;

private:
    platform::Routine StartLoad();
};
