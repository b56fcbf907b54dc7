// Ends the running scene the way a level's end does, for tests that check what goes with it.
#pragma once

#include "platform/host.hpp"
#include "platform/scene.hpp"

namespace testing_support {

// Loads an empty scene in place of the running one and runs the frame that switches: the old
// scene's objects are destroyed and its events emptied before the empty scene is built.
inline void SwitchToEmptyScene(platform::Host& host) {
    platform::SceneManager::Register("Empty", 99, [] {});
    platform::SceneManager::LoadScene("Empty");
    host.Step();
}

}  // namespace testing_support
