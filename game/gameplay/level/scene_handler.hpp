// Scene loads by build index. Each switch is an asynchronous load that replaces the current
// scene and is activated when ready, with a medium vibration.
#pragma once

#include "platform/scene_object.hpp"

class SceneHandler : public platform::Component {
public:
    void ReloadSceneThroughIndex(int index);
};
