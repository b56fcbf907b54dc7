// The play command's autopilot: it steers the player the way a person would, by dragging the
// pointer over the swerve input, towards the gate of the next row that helps the creature most
// (now and then, by a seeded chance, towards another gate of the row instead).
//
// It reads the scene as a player sees it: where the gates stand, what their labels say, the
// creature's level and the super boost's button, which it taps once its ring is full. Drags keep to a hand's speed and to the screen; at an edge the finger is
// lifted and put down again with room to go on. Deterministic for a given seed.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

namespace Marrowind {
class Gate;
}

class Autopilot {
public:
    static constexpr float kMaxPointerStep = 80.0f;  // pixels per frame, a quick swipe
    static constexpr float kSteerGain = 1.5f;        // axis per metre of lateral error
    static constexpr float kLaneLimit = 1.45f;       // metres each side the autopilot aims within
    static constexpr float kClearance = 0.6f;        // metres off a gate's centre, away from its neighbour
    static constexpr float kPressHeight = 0.25f;     // share of the screen height, below the HUD bar

    Autopilot(platform::Host& host, std::uint64_t seed, double poorChoiceChance);

    // Called with a line for the play log when a row's choice is made.
    std::function<void(const std::string&)> onDecision;

    // One frame of steering; call before the host steps.
    void Steer();
    // Lifts the finger (the run ended or the scene changes).
    void Release();
    // Forgets the scene's objects; call after every scene load.
    void Reset();

    // What the creature's level number becomes through a gate ("+3" at 4 gives 7).
    static int Outcome(const Marrowind::Gate& gate, int levelNumber);

private:
    struct Choice {
        const void* row = nullptr;  // the row's identity: its first trigger
        platform::Ref<Marrowind::Gate> gate;
    };
    platform::Ref<Marrowind::Gate> PickGate(int levelNumber, float& lateral);
    // Taps the super boost's button once its ring is full; true while the tap is under way.
    bool TapBoostWhenReady();

    platform::Host& host_;
    std::mt19937_64 random_;
    double poorChance_;
    bool pressed_ = false;
    bool boostTap_ = false;
    platform::Vector2 pointer_;
    std::vector<Choice> choices_;
};
