// The simulated clock. Only the host advances it; game code reads it and never the wall clock.
//
// `time`/`deltaTime` are game time (scaled by `timeScale`, each frame's step capped at
// `maximumDeltaTime`); `unscaledTime`/`unscaledDeltaTime` are real time. Inside a fixed step
// `deltaTime` reads `fixedDeltaTime`, as the engine the game was written for does.
#pragma once

#include "platform/statics.hpp"

namespace platform {

struct Time {
    static inline double time = 0;
    static inline float deltaTime = 0;
    static inline double unscaledTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline double fixedTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline float timeScale = 1;
    static inline long frameCount = 0;
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        time = unscaledTime = fixedTime = 0;
        deltaTime = unscaledDeltaTime = 0;
        fixedDeltaTime = 0.02f;
        maximumDeltaTime = 1.0f / 3.0f;
        timeScale = 1;
        frameCount = 0;
        inFixedTimeStep = false;
    }
    static inline const StaticReset reset_{Lifetime::Host, &Time::Reset};
};

}  // namespace platform
