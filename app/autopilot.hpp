// The play command's autopilot: it steers the player the way a person would, by dragging the
// pointer over the swerve input, towards the gate of the next row that helps most (the
// creature's level for evolution gates, the ring's count for sword gates; now and then, by a
// seeded chance, towards another gate of the row instead).
//
// It reads the scene as a player sees it: where the gates stand, what their labels say, the
// creature's level, the badges of the run creatures, what lies in the lanes ahead, how wide the
// lane is and the boost buttons. It finds them in the play feed's cast (taken when the scene
// loaded, walking enemies added as they spawn) and learns from the feed's events what the player
// has met (a gate row passed, a fall-off, hurdle or run creature touched, a magnet picked up) and
// whether the shield is on; it never searches the scene. Between gate rows it steers for the
// nearest food, diamond, timed magnet, sword pickup, fire-rate gate, trampoline (a trampoline it
// jumps on), run creature it can eat (any while a boost makes them edible) or walking enemy (its
// body kills one that is not human); whatever it aims at, it keeps out of the lanes of fall-off
// zones (the shield does not help there), of run creatures that would hurt it and of hurdles
// unless the shield is on. On a side path it keeps within the path's narrow lane; junctions,
// side-path offers and cages span the lane, so it runs through them. It taps the super boost's
// button once its ring is full and the special boost's button once it shows; at a boss fight it
// taps the screen to throw. Drags keep to a hand's speed and to the screen; at an edge the
// finger is lifted and put down again with room to go on. Deterministic for a given seed.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/spline.hpp"
#include "play_feed.hpp"

namespace Marrowind {
class Gate;
}
class SpiderEnemy;

class Autopilot {
public:
    static constexpr float kMaxPointerStep = 80.0f;  // pixels per frame, a quick swipe
    static constexpr float kSteerGain = 1.5f;        // axis per metre of lateral error
    static constexpr float kLaneLimit = 1.45f;       // metres each side the autopilot aims within
    static constexpr float kClearance = 0.6f;        // metres off a gate's centre, away from its neighbour
    static constexpr float kPressHeight = 0.25f;     // share of the screen height, below the HUD bar
    static constexpr float kGateCommit = 14.0f;      // metres ahead from which a gate row wins over pickups
    static constexpr float kPickupHorizon = 16.0f;   // metres ahead the autopilot looks for pickups
    static constexpr float kHazardHorizon = 18.0f;   // metres ahead it keeps clear of hazards
    static constexpr float kGateHorizon = 60.0f;     // metres ahead it reads gate rows
    static constexpr float kHazardHold = 8.0f;       // metres ahead within which it never swerves across one
    static constexpr float kHazardBehind = 2.5f;     // metres behind the runner a hazard still counts
    static constexpr float kOffLane = 4.0f;          // metres off the lane's centre: another path's piece
    static constexpr float kBodyHalfWidth = 0.7f;    // the creature's half width, with room to spare
    static constexpr float kCreatureMargin = 0.6f;   // the body's half width beside a run creature it passes close
    static constexpr float kSwerveOvershoot = 0.6f;  // metres a swerve runs on past its aim, kept from close run-enders
    static constexpr int kLaneSteps = 29;            // spots tried on each side of the centre
    static constexpr float kThrowEvery = 0.4f;       // seconds between taps at a boss

    Autopilot(platform::Host& host, const PlayFeed& feed, std::uint64_t seed, double poorChoiceChance);

    // Called with a line for the play log when a row's choice is made.
    std::function<void(const std::string&)> onDecision;

    // One frame of steering; call before the host steps.
    void Steer();
    // Lifts the finger (the run ended or the scene changes).
    void Release();
    // Forgets the last run; call when a run starts.
    void Reset();

    // What the creature's level number becomes through a gate ("+3" at 4 gives 7).
    static int Outcome(const Marrowind::Gate& gate, int levelNumber);

private:
    // Where a point stands on the runner's track, seen from the player: metres ahead of it along
    // the track, and where on the path that is, for its offset across the track (`Lane`), which
    // is worked out only when asked: most pieces are turned away by how far ahead they are.
    struct TrackSpot {
        float ahead = 0;
        double percent = 0;
        std::uint32_t slot = 0;  // the piece's entry in the track view
    };
    // The runner's track as one steering frame reads it: the spline's path, the player's eye and
    // where the eye falls on the path for each horizon asked, taken once for the frame (nothing
    // moves while the autopilot steers) instead of once for each piece it looks at. Where a piece
    // lies along the path is kept from frame to frame while it stands still, so a frame tests only
    // the ends of the piece's range of the track; a piece that moves is found anew each frame.
    class TrackView {
    public:
        void Take(const PlayFeed::Cast& cast, int sceneLoads);
        std::optional<TrackSpot> Along(const platform::Component* piece, float horizon) {
            if (!Reaches(piece, horizon)) return std::nullopt;
            return Near(piece, horizon);
        }
        // Along for a piece Reaches has already let through.
        TrackSpot Near(const platform::Component* piece, float horizon);
        // False when Along would find the piece out of the horizon's reach.
        bool Reaches(const platform::Component* piece, float horizon) const { return InReach(Apart(piece), horizon); }
        // Whether a piece that far from the eye is within the horizon's reach.
        static bool InReach(float apart, float horizon) { return apart <= horizon + 5.0f; }
        // How far the piece stands from the eye, for Reaches; infinite without a track.
        float Apart(const platform::Component* piece) const {
            // A transform keeps its world position until it or a parent moves, so a standing
            // piece's costs nothing to read again.
            if (!path_ || !(length_ > 0)) return INFINITY;
            return platform::Vector3::Distance(piece->transform()->position(), eye_);
        }
        // The spot's offset across the track; kept while the piece and its place on the path stay.
        float Lane(const TrackSpot& at);

    private:
        const platform::SplinePath* path_ = nullptr;
        double length_ = 0;
        double runner_ = 0;
        platform::Vector3 eye_;
        struct Eye {
            float horizon;
            double from;
            platform::SplinePath::Projection kept;
        };
        std::vector<Eye> eyes_;
        struct Spot {
            platform::ObjectId id;
            platform::Vector3 at;
            platform::SplinePath::Projection kept;
            bool whole = false;  // kept over the whole path, not one frame's range
            bool laneKnown = false;
            double percent = 0;  // where the lane below was measured
            float lane = 0;
        };
        // This scene's pieces, found by the index of their id (ids never come back, and their
        // indices stay few): 0 for none, else one past the piece's entry.
        std::vector<Spot> spots_;
        std::vector<std::uint32_t> slots_;
        int sceneLoads_ = -1;
    };
    // A piece to keep out of the lane of, as this frame sees it.
    struct Hazard {
        platform::ObjectId id;  // ids never come back, where a freed piece's address may
        float x, halfWidth, ahead;
        const char* kind;
        std::optional<int> badge;  // a run creature's level as its badge shows it
        bool ends = false;  // it ends the run (a fall-off, a hurdle), where a creature only hurts
    };
    struct Choice {
        platform::ObjectId row;  // the row's identity: its first trigger
        platform::Ref<platform::Component> gate;
    };
    // The nearest gate row ahead of either kind (evolution gates by the creature's level, sword
    // gates by the ring's count) and where to pass it; false when there is none.
    bool PickGate(int levelNumber, float& lateral, float& ahead);
    template <class G>
    bool PickRow(const std::vector<platform::Ref<G>>& pieces, int current, const char* what, const char* unit,
                 std::mt19937_64& random, float& lateral, float& ahead);
    // The nearest pickup, trampoline, edible creature or walking enemy ahead within the horizon;
    // false when there is none. Leaves the run creatures within the hazards' reach for KeepClear.
    bool NearestPickup(float& lateral, float& ahead);
    // How far each side of the lane's centre the autopilot aims: the lane narrows on a side path.
    float LaneLimit() const;
    bool Untouched(const SpiderEnemy* c) const;
    bool Edible(const SpiderEnemy* c) const;
    // `wanted` moved to the nearest lane spot that no hazard ahead blocks (close to a hazard: the
    // player's `current` spot when that is free).
    float KeepClear(float wanted, float current);
    // Taps the super boost's button once its ring is full, and the special boost's button once it
    // shows; true while a tap is under way.
    bool TapBoostWhenReady();
    bool Tap(platform::GameObject* button, const std::string& why);
    // At a boss fight: lifts the steering finger and taps the screen now and then, each tap a
    // throw; true while the fight is on.
    bool ThrowAtTheBoss();

    platform::Host& host_;
    const PlayFeed& feed_;
    std::mt19937_64 random_;
    // Sword rows draw their chances apart, so a level's swords leave its gate choices as they were.
    static constexpr std::uint64_t kSwordStream = 0x5a0d5a0d5a0d5a0dULL;
    std::mt19937_64 swordRandom_;
    double poorChance_;
    bool pressed_ = false;
    bool boostTap_ = false;
    platform::Vector2 pointer_;
    TrackView track_;
    std::vector<Hazard> hazards_;         // this frame's, kept for their room
    std::vector<SpiderEnemy*> nearCreatures_;  // this frame's, from NearestPickup
    std::vector<platform::Component*> row_;  // this frame's nearest gate row, likewise
    std::vector<std::pair<platform::Component*, std::optional<TrackSpot>>> spots_;  // and its gates' spots
    std::vector<Choice> choices_;
    std::vector<platform::ObjectId> dodged_;  // hazards already named in the log
    bool specialTapped_ = false;
    bool throwTap_ = false;
    double lastThrow_ = -1e9;
    int throws_ = 0;
};
