// Named virtual input axes, set by on-screen controls and read by gameplay.
//
// A registry of float axes by name, as the cross-platform input layer of the engine offers:
// setting an axis that is not registered registers it; reading one that is not registered gives
// 0 and a warning, once per name. The registry belongs to the current world, so every host starts
// with none (without a world a process-wide registry stands in).
#pragma once

#include <string>
#include <string_view>

namespace platform {

class VirtualInput {
public:
    // False, with an error line, when the name is already taken.
    static bool RegisterAxis(std::string_view name);
    static bool UnregisterAxis(std::string_view name);
    static bool AxisExists(std::string_view name);
    static void SetAxis(std::string_view name, float value);
    static float GetAxis(std::string_view name);
    // Virtual axes are not smoothed, so the raw value is the value.
    static float GetAxisRaw(std::string_view name);
    // Forgets every axis (and the names already warned about).
    static void Reset();
};

}  // namespace platform
