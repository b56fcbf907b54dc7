// Pointer and key input as the game reads it, fed by the host once per frame.
//
// The host queues presses, moves and releases; at the start of a frame they are applied, so
// "went down this frame" and "released this frame" hold for exactly that frame. Position is in
// pixels with the origin at the bottom left, as the engine reports it.
#pragma once

#include <array>
#include <set>
#include <string>

#include "platform/math.hpp"
#include "platform/statics.hpp"

namespace platform {

enum class KeyCode { None, Space, Escape, Return, Left, Right, Up, Down, A, D, S, W, R, P };

class Input {
public:
    static bool GetMouseButtonDown(int button) { return valid(button) && state().down[button]; }
    static bool GetMouseButton(int button) { return valid(button) && state().held[button]; }
    static bool GetMouseButtonUp(int button) { return valid(button) && state().up[button]; }
    static Vector3 mousePosition() { return state().position; }
    static bool GetKeyDown(KeyCode k) { return state().keysDown.count(k) > 0; }
    static bool GetKey(KeyCode k) { return state().keysHeld.count(k) > 0; }
    static int touchCount() { return state().held[0] ? 1 : 0; }

    // Host side.
    struct State {
        std::array<bool, 3> down{}, held{}, up{};
        Vector3 position;
        std::set<KeyCode> keysDown, keysHeld;
    };
    static State& state() {
        static State s;
        return s;
    }
    static void Reset() { state() = State{}; }
    static inline const StaticReset reset_{Lifetime::Host, &Input::Reset};
    static void EndFrame() {
        auto& s = state();
        s.down = {};
        s.up = {};
        s.keysDown.clear();
    }

private:
    static bool valid(int b) { return b >= 0 && b < 3; }
};

}  // namespace platform
