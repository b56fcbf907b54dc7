// What the play command sees of the game, as one feed: the game's own events, the world's
// reports of callbacks that threw, and the ad and analytics services' records, each turned into
// its play-log line as it happens; and the scene's cast (the panels, the player, the track's
// pieces), taken once when a scene loads, for the session and the autopilot to read.
//
// - Nothing is searched for once a scene has loaded: every later read goes through the cast's
//   handles, which read empty once their object is gone.
// - The game tells every encounter through a static event; the one thing no event can tell is
//   that the runner went past a piece that did nothing, so after each frame `AfterFrame` names
//   each such piece once it is behind the runner.
// - Adding an encounter line: raise a static event where the encounter happens in the game (a
//   `platform::Lifetime::Scene` event joins the process-wide reset registry by itself), then add
//   one `Listen` to `ListenToTheScene` that prints its line (and calls `Met` on the piece, when the
//   autopilot should know of it or a passing line must not follow). A piece that is also named
//   when the runner passes it untouched gets a `WatchPassing` line in `WatchTheLevel`, and a list
//   in the cast when the autopilot steers by it. The hub's lines and pieces are in
//   play_feed_hub.cpp.
// - The game's events of a scene are emptied at each scene switch, so the feed listens anew at
//   every scene load; the world's and the services' feeds it joins once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/state/game_managers.hpp"
#include "platform/object.hpp"
#include "platform/scene.hpp"

namespace platform {
class BoxCollider;
class Button;
class SplineFollower;
class Transform;
class World;
}  // namespace platform
namespace Marrowind {
class CuttFail;
class CurrencyManager;
class Diamond;
class Food;
class Gate;
class Jump;
class PlayerShifting;
class SpiderHandler;
class SpiderHurdle;
class UIHandler;
class AreaBoss;
class ArrowIndicator3D;
class Pedestrain;
class UpgradeInFreePlay;
}  // namespace Marrowind
class AI;
class BonusLevelAd;
class CageBase;
class FightArea;
class Upgrades;
class InputManager;
class Magnet;
class SpiderController;
class SpiderEnemy;
class SwordGates;
class SwordHandler;
class FireRateGate;
class PickUpSowrd;

class PlayFeed {
public:
    // Receives each line; the text lives only for the call.
    using Sink = std::function<void(std::string_view)>;

    // The free-play hub's pieces, taken with the scene (the pedestrians also as they spawn).
    struct HubCast {
        template <class T>
        using Pieces = std::vector<platform::Ref<T>>;
        platform::Ref<Marrowind::ArrowIndicator3D> arrow;
        platform::Ref<Marrowind::UpgradeInFreePlay> levelPickup;
        Pieces<Marrowind::AreaBoss> bosses;
        Pieces<Marrowind::Pedestrain> pedestrians;
        Pieces<CageBase> cages;
        Pieces<Upgrades> stands;
    };

    // The scene's cast: what the session and the autopilot read, taken when the scene loads.
    struct Cast {
        template <class T>
        using Pieces = std::vector<platform::Ref<T>>;
        platform::Ref<Marrowind::UIHandler> ui;
        platform::Ref<SpiderController> controller;
        platform::Ref<platform::SplineFollower> follower;
        platform::Ref<Marrowind::SpiderHandler> creature;
        platform::Ref<InputManager> input;
        platform::Ref<Marrowind::CurrencyManager> wallet;
        platform::Ref<platform::Button> specialButton;
        platform::Ref<FightArea> fightArea;
        platform::Ref<Marrowind::PlayerShifting> shifting;  // the hub's shift and its next button
        platform::Ref<BonusLevelAd> bonusStart;             // a bonus scene's start panel
        Pieces<Marrowind::Gate> gates;
        Pieces<Marrowind::Food> food;
        Pieces<Marrowind::Diamond> diamonds;
        Pieces<Magnet> timedMagnets;
        Pieces<Marrowind::Jump> trampolines;
        Pieces<Marrowind::CuttFail> fallOffs;
        Pieces<Marrowind::SpiderHurdle> hurdles;
        Pieces<SpiderEnemy> creatures;
        Pieces<AI> walkingEnemies;  // those of the scene, then each as it spawns
        HubCast hub;
        platform::Ref<SwordHandler> swordRing;
        Pieces<SwordGates> swordGates;
        Pieces<FireRateGate> fireRateGates;
        Pieces<PickUpSowrd> swordPickups;
    };

    // How often the run met each kind of encounter, over every scene.
    struct Tally {
        int creaturesEaten = 0;
        int creaturesHurt = 0;  // hurts the player took from run creatures
        int enemiesKilled = 0;  // walking enemies, whatever ended them
        int failLineCrossings = 0;
        int wavesWon = 0;
        int junctionsTaken = 0;
        int cagesOpened = 0;
    };

    explicit PlayFeed(Sink line);
    PlayFeed(const PlayFeed&) = delete;
    PlayFeed& operator=(const PlayFeed&) = delete;

    // Joins the world's scene loads and fault reports, and the services' records of the ads
    // shown and the analytics events sent. Call once the host and the services exist.
    void Attach(platform::World& world);
    // After each frame: the pieces the runner has gone past untouched.
    void AfterFrame();

    const Cast& cast() const { return cast_; }
    // The state machine's state, as its last change left it.
    GameState state() const { return state_; }
    // Whether the player has met this piece: a gate gone through, a fall-off that threw it, a
    // hurdle it hit, a timed magnet it picked up, a run creature something touched first.
    bool Met(const platform::Object* piece) const;
    bool GateRowPassed(const Marrowind::Gate* gate) const;
    bool shieldOn() const { return shield_; }

    int sceneLoads() const { return sceneLoads_; }
    // Loads of a bonus scene, and the player's arrivals in the hub, since the feed was attached.
    int bonusScenes() const { return bonusScenes_; }
    int hubVisits() const { return hubVisits_; }
    // Hub bosses eaten and cages unlocked by paying, since the feed was attached.
    int bossesBeaten() const { return bossesBeaten_; }
    int cagesUnlocked() const { return cagesUnlocked_; }
    const std::string& lastPanel() const { return lastPanel_; }
    const std::vector<std::string>& analyticsNames() const { return analyticsNames_; }
    int coins() const { return coins_ < 0 ? 0 : coins_; }
    const Tally& tally() const { return tally_; }
    int faults() const { return faults_; }
    const std::string& firstFault() const { return firstFault_; }

    static const char* StateName(GameState state);
    // The level the stored counter points at, one-based.
    static int LevelNumber();
    int CreatureLevel() const;
    // The run's sword ring's count (0 without a ring).
    int Swords() const;

private:
    void OnSceneLoaded(const platform::Scene& scene);
    void TakeTheCast();
    void ListenToTheScene();
    void WatchTheLevel();
    void TakeTheHub();
    void ListenToTheHub();
    template <class... A, class F>
    void Listen(platform::Event<A...>& event, F handler) {
        event.Subscribe(std::function<void(A...)>(std::move(handler)));
    }
    template <class T>
    void WatchPassing(std::function<std::optional<std::string>(T*)> say);
    void MarkMet(const platform::Object* piece);
    // Sets of object keys as sorted lists, their room taken at each scene load.
    static bool Contains(const std::vector<std::uint64_t>& set, std::uint64_t key);
    static void Insert(std::vector<std::uint64_t>& set, std::uint64_t key);
    // Adds a piece that came into play; a full list first lets go of the pieces that are gone,
    // so it grows only with the live ones.
    template <class T>
    static void Keep(std::vector<platform::Ref<T>>& pieces, T* piece) {
        if (pieces.size() == pieces.capacity())
            pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const platform::Ref<T>& r) { return !r.get(); }),
                         pieces.end());
        pieces.emplace_back(piece);
    }
    void Say(std::string_view text) { line_(text); }
    // A line formatted in place: the listeners run inside the game's frames, which take no memory
    // from the heap.
    void Sayf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SayState();

    struct Passing {
        platform::Ref<platform::Component> piece;
        std::function<std::optional<std::string>(platform::Component*)> say;
        platform::Ref<platform::BoxCollider> box;  // the piece's, once found
        bool done = false;
    };

    Sink line_;
    Cast cast_;
    std::vector<Passing> passing_;
    std::vector<std::uint64_t> met_;
    std::vector<std::uint64_t> passedRows_;
    GameState state_ = GameState::Home;
    std::optional<GameState> said_;
    bool shield_ = false;
    bool magnet_ = false;
    int level_ = 0;  // the level this scene plays; the counter moves on at its completion
    int sceneLoads_ = 0;
    int bonusScenes_ = 0;
    int hubVisits_ = 0;
    int bossesBeaten_ = 0;
    int cagesUnlocked_ = 0;
    platform::ObjectId payingZone_;  // the zone whose payments the log last named
    std::string lastPanel_;
    int coins_ = -1;
    std::vector<std::string> analyticsNames_;
    Tally tally_;
    int faults_ = 0;
    std::string firstFault_;
};
