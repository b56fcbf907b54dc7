// The play command's walk through the free-play hub, played like a finger on the joystick: the
// finger goes down in the middle of the screen and pushes towards where the creature should go
// (screen right is the hub's +x, screen up its +z); it is lifted to stand still, and taps the
// screen's buttons where they show.
//
// The walk takes its goals in this order, each given up after `kGoalSeconds`: the level pickup on
// the way in (waiting for the ad's reward once it is touched), the pedestrians (the nearest
// first), the boss the arrow points at (along the arrow while its model shows, then at the boss
// in sight), the cheapest locked pay-zone whose level sign the creature's level is above (standing
// still inside until it unlocks, the wallet runs dry or the price stops moving), then the stand
// of an unlocked cage, whose upgrade it buys when the wallet holds the price its display shows.
// Wherever it goes it keeps a berth round the bosses whose badge is above the creature's level
// (a boss chases the first player it sees, for good), and leaves a pedestrian that wandered
// close to one. It reads only what a player sees: the feed's cast and its events, the pieces'
// places, labels and whether they show. Deterministic: it draws no random numbers.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/host.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "play_feed.hpp"

class CageBase;
class Upgrades;

class HubAutopilot {
public:
    static constexpr float kPressHeight = 0.55f;      // share of the screen height where the finger rests
    static constexpr float kStickReach = 0.85f;       // share of the stick's radius the finger pushes to
    static constexpr float kMaxPointerStep = 80.0f;   // pixels per frame, a quick swipe
    static constexpr float kReach = 0.8f;             // metres from a spot that count as there
    static constexpr float kZoneCentre = 1.5f;        // metres from a pay-zone's centre to stand still in
    static constexpr float kNearBoss = 10.0f;         // metres within which the boss the arrow led to is in sight
    static constexpr float kBerth = 9.0f;             // metres it keeps from a boss stronger than the creature
    static constexpr float kGoalSeconds = 25.0f;      // the longest any one goal is followed
    static constexpr float kArrowWait = 4.0f;         // the arrow's first target comes 2 s after the entry
    static constexpr float kRewardWait = 8.0f;        // from the pickup's touch to the ad's reward
    static constexpr float kStillPrice = 1.0f;        // seconds without a payment that end a stay in a zone
    static constexpr float kDisplayWait = 2.0f;       // a stand's display opening

    HubAutopilot(platform::Host& host, const PlayFeed& feed);

    // Called with a line for the play log at each decision.
    std::function<void(const std::string&)> onDecision;

    // One frame of the walk; call before the host steps. False once the walk is over, the
    // finger lifted.
    bool Steer();
    // Lifts the finger (the hub is left or lost).
    void Release();
    // Starts the walk again from its first goal; call at each hub arrival.
    void Reset();

    // The number a price label shows ("$150" is 150, "$1.5K" 1500); nothing for "Maxed" or junk.
    static std::optional<int> ReadPrice(const std::string& label);

private:
    enum class Goal { LevelPickup, Pedestrians, Boss, PayZone, Stand, Done };

    void Next(Goal goal);
    void Say(const std::string& line) const;
    // Says the line once per goal.
    void Announce(const std::string& line);
    platform::Transform* Player() const;
    // Pushes the stick towards `spot`; true once the player stands within `reach` of it.
    bool WalkTo(platform::Vector3 spot, float reach);
    // Away from the stronger bosses near the player: zero when none is within the berth, and
    // longer the closer one stands.
    platform::Vector2 Away() const;
    bool NearAStrongBoss(platform::Vector3 spot, float within) const;
    // Pushes the stick along a ground direction (x, z).
    void Push(platform::Vector2 direction);
    void Lift();
    void Tap(platform::GameObject* button);
    bool GoalTimedOut(const char* what);

    void TakeTheLevelPickup();
    void EatPedestrians();
    void FollowTheArrow();
    void StandInAPayZone();
    void BuyAtTheStand();

    CageBase* PayZoneToStandIn() const;
    Upgrades* StandToBuyAt() const;
    int Coins() const;

    platform::Host& host_;
    const PlayFeed& feed_;
    Goal goal_ = Goal::LevelPickup;
    double goalStart_ = 0;
    bool pressed_ = false;
    bool tapping_ = false;
    platform::Vector2 anchor_;
    platform::Vector2 pointer_;
    // The goal's state: the zone or stand chosen, the last price it showed and when it moved.
    platform::Ref<CageBase> zone_;
    platform::Ref<Upgrades> stand_;
    bool standing_ = false;
    int lastPrice_ = -1;
    double lastPayment_ = 0;
    int bossesAtStart_ = 0;
    bool followed_ = false;  // the arrow has shown the way this goal
    std::string tappedLabel_;  // the stand's price when its button was tapped
    double touched_ = -1;
    bool announced_ = false;
};
