// The track objects of a level file, read beside the file's other sections:
//
//   "gateRows":     [{"at": 0.3, "gates": [{"kind": "+", "count": 2, "x": -1.5},
//                                          {"kind": "x", "count": 2, "x": 1.5}],
//                     "moving": {"speed": 2, "sweep": 1.5}}],
//   "speedPads":    [{"at": 0.2, "x": 0, "speed": 5, "time": 2}],
//   "shields":      [{"at": 0.4, "x": 1.5}],
//   "magnets":      [{"at": 0.5, "x": -1.5}],
//   "food":         [{"at": 0.15, "x": 0, "coins": 5}],
//   "diamonds":     [{"at": 0.25, "x": 1.5}],
//   "hurdles":      [{"at": 0.45, "x": 3, "jump": true}],
//   "superBooster": {"speed": 6, "time": 3},
//   "endCreatures": [2, 3, 4, 5, 6],
//   "trampolines":  [{"at": 0.3, "x": 0, "landAt": 0.34, "landX": 0, "height": 3, "seconds": 0.8}],
//   "fallOffs":     [{"at": 0.5, "x": 1.5, "delay": 0.5, "throw": [3, -2, 2], "turn": [0, 0, -60]}],
//   "fences":       [{"at": 0.6, "x": 0, "width": 4.5}],
//   "timedMagnets": [{"at": 0.2, "x": -1.5, "time": 5}],
//   "switches":     [{"at": 0.45, "x": 0, "canPlay": false, "coins": 5, "jump": false}],
//   "remoteSwitches": [{"at": 0.55, "x": 1.5, "canPlay": true, "item": "diamond"}],
//   "specialBooster": {"speed": 6, "time": 3},
//   "endPieces":    [{"at": 0.9, "x": 0, "level": 3}],
//   "wave":         {"from": 0.55, "to": 0.02, "entries": [{"kind": 0}, {"kind": 2}]},
//   "walkingEnemies": [{"kind": 1, "at": 0.3, "x": 0, "walk": true}],
//   "failLines":    [{"at": 0.03, "width": 60}],
//   "sidePaths":    [{"from": 0.3, "to": 0.45, "x": 8, "offerAt": 0.25}],
//   "cages":        [{"at": 0.6, "x": 0}],
//   "boss":         {"health": 100},
//   "swordRing":    {"swords": 3},
//   "swordGates":   [{"at": 0.3, "gates": [{"kind": "x", "count": 2, "x": -1.5},
//                                          {"kind": "-", "count": 1, "x": 1.5}]}],
//   "swordPickups": [{"at": 0.2, "x": 0}],
//   "swordAdders":  [{"at": 0.25, "x": -1.5, "count": 3}],
//   "fireRateGates": [{"at": 0.4, "x": 1.5, "seconds": 0.1}],
//   "shootingBoss": {"at": 1.0, "health": 600, "speed": 4, "delay": 1}
//
// A gate's "kind" is "x", "+" or "-" and its "count" a whole number from 0. A moving row sweeps
// `sweep` metres to each side at `speed` metres per second once the run starts. The end-point
// creatures stand in track order past the end point, one every `kEndCreatureSpacing` metres from
// `kEndCreatureStart`, with the final trigger `kFinalAfterRow` metres after the last; the track
// must reach that far. A trampoline throws the runner to its landing place further on; a
// fall-off zone throws it off the track by `throw` (metres, in the track's frame) and `turn`
// (degrees) and fails the run after `delay`; a fence lets the runner through; a timed magnet
// hides when touched and goes after `time` seconds; a switch shows a hurdle when `canPlay` is set
// and food otherwise; a remote switch shows its one item only when `canPlay` is set; the special
// boost puts its ad-paid button on the run's panel; an end piece past the end point falls away
// under a runner whose badge shows at least its `level`. A boss level ends in a boss fight in
// place of the end-point creatures: the fight area stands `kEndCreatureStart` metres past the
// end point and the boss, with `health` (a whole number from 1), `kBossDistance` metres beyond
// it; the track must reach `kBossReach` metres past the boss. A level has end-point creatures
// or a boss, not both.
//
// A wave walks the track from its share `from` to `to` (back towards the start when `to` is the
// smaller): its entries spawn at its start one a second from the run's start, spread across the
// track by the spawner. Walking enemies of `kind` 0 to
// 2 stand where they are placed, or walk the wave's path from there with `walk`. The wave is won
// when every entry and one enemy more have died, so a wave needs a placed walking enemy; without
// a wave, walking enemies, fences and fail lines have nothing to do and are refused. Nothing that
// any collider sets off once (run creatures, cages) may stand on the wave's stretch, and the wave
// and its enemies stay before the end point, whose row any collider ends. A side path leaves the
// track at `from`, runs `x` metres beside it and comes back at `to`, before the end point and
// clear of the other side paths; with `offerAt` it stays shut behind a rewarded offer standing
// there. A cage stops the runner while it opens. The run's sword ring starts with `swords`
// swords (at most the ring's cap); a row of sword gates changes it through the one gate passed
// ("x", "+" or "-" as the evolution gates, the count never below 0) and a sword pickup adds one.
// A fire-rate gate shortens the shooting level's fire interval by `seconds` (from 0 to 60). The
// shooting level's boss stands at `at` on the track with `health` (a whole number from 1) and,
// `delay` seconds after the tap, walks the track back towards the runner at `speed`. Every
// mistake names the file and the entry, as the rest of the file does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/gameplay/track/gate.hpp"
#include "platform/math.hpp"
#include "platform/spline.hpp"

namespace Marrowind {

struct LevelPlace;

struct TrackObjectsDesign {
    static constexpr float kEndCreatureStart = 8.0f;
    static constexpr float kEndCreatureSpacing = 5.0f;
    static constexpr float kFinalAfterRow = 5.0f;
    static constexpr float kBossDistance = 12.0f;
    static constexpr float kBossReach = 3.0f;
    static constexpr int kMaxBossHealth = 100000;

    struct Spot {
        double at = 0;
        float x = 0;
    };
    struct GateDesign {
        GateTypes kind = GateTypes::Addtion;
        int count = 1;
        float x = 0;
    };
    struct GateRow {
        double at = 0;
        std::vector<GateDesign> gates;
        bool moving = false;
        float speed = 0;
        float sweep = 0;
    };
    struct SpeedPad {
        Spot spot;
        float speed = 5;
        float time = 2;
    };
    struct FoodItem {
        Spot spot;
        int coins = 5;
    };
    struct Hurdle {
        Spot spot;
        bool jump = false;  // a revive steps the player back in front of it
    };
    struct Boost {
        float speed = 6;
        float time = 3;
    };
    struct Trampoline {
        Spot spot;
        Spot landing;
        float height = 3;
        float seconds = 0.8f;
    };
    struct FallOff {
        Spot spot;
        float delay = 0;
        platform::Vector3 throwBy{0, -3, 2};
        platform::Vector3 turn{45, 0, 0};
    };
    struct Fence {
        Spot spot;
        float width = 4.5f;
    };
    struct TimedMagnet {
        Spot spot;
        float time = 5;
    };
    struct Switch {  // a hurdle when `canPlay`, else food worth `coins`
        Spot spot;
        bool canPlay = false;
        int coins = 5;
        bool jump = false;
    };
    enum class SwitchItem { Hurdle, Food, Diamond };
    struct RemoteSwitch {
        Spot spot;
        bool canPlay = false;
        SwitchItem item = SwitchItem::Food;
    };
    struct EndPiece {
        Spot spot;
        int level = 1;  // the badge number that sets it off
    };

    static constexpr int kWalkingEnemyKinds = 3;
    static constexpr float kFailLineWidth = 60.0f;  // the spawner spreads its enemies over 40 m
    // A side path runs at least this far beside the track, so that neither the runner on it nor
    // its junctions meet the track's lanes.
    static constexpr float kSidePathMinOffset = 6.0f;
    struct WalkingEnemy {
        Spot spot;
        int kind = 0;
        bool walk = false;  // walks the wave's path from where it stands
    };
    struct WaveEntry {  // spawns at the wave's start
        int kind = 0;
    };
    struct Wave {
        double from = 0;
        double to = 0;
        std::vector<WaveEntry> entries;
    };
    struct FailLine {
        Spot spot;
        float width = kFailLineWidth;
    };
    struct SidePath {
        double from = 0;
        double to = 0;
        float x = 0;
        std::optional<double> offerAt;  // a side bonus path: shut until the offer's reward
    };

    std::vector<GateRow> gateRows;
    std::vector<SpeedPad> speedPads;
    std::vector<Spot> shields;
    std::vector<Spot> magnets;
    std::vector<FoodItem> food;
    std::vector<Spot> diamonds;
    std::vector<Hurdle> hurdles;
    std::optional<Boost> superBooster;
    std::vector<Trampoline> trampolines;
    std::vector<FallOff> fallOffs;
    std::vector<Fence> fences;
    std::vector<TimedMagnet> timedMagnets;
    std::vector<Switch> switches;
    std::vector<RemoteSwitch> remoteSwitches;
    std::optional<Boost> specialBooster;
    std::vector<EndPiece> endPieces;
    std::optional<Wave> wave;
    std::vector<WalkingEnemy> walkingEnemies;
    std::vector<FailLine> failLines;
    std::vector<SidePath> sidePaths;
    std::vector<Spot> cages;
    struct Boss {
        int health = 100;
        double areaAt = 0;  // the fight area's share of the track
        double bossAt = 0;  // the boss's
    };
    std::optional<Boss> boss;
    static constexpr int kMaxRingSwords = 100;
    static constexpr float kMaxFireRateCut = 60.0f;
    struct SwordGateRow {
        double at = 0;
        std::vector<GateDesign> gates;
    };
    struct FireRateGate {
        Spot spot;
        float seconds = 0.1f;
    };
    std::optional<int> swordRing;  // the ring's swords at the start
    std::vector<SwordGateRow> swordGates;
    std::vector<Spot> swordPickups;
    struct SwordAdder {  // a lone gate that adds its count of swords
        Spot spot;
        int count = 1;
    };
    std::vector<SwordAdder> swordAdders;
    std::vector<FireRateGate> fireRateGates;
    struct ShootingBoss {
        double at = 1.0;
        int health = 600;
        float speed = 4;
        float delay = 1;
    };
    std::optional<ShootingBoss> shootingBoss;
    std::vector<int> endCreatureLevels;  // badge numbers, in track order
    // Filled when there are end creatures: where each stands and where the final trigger is.
    std::vector<double> endCreatureAt;
    double finalAt = 1.0;

    // Whether a share of the track lies on the wave's stretch (none without a wave).
    bool OnWaveStretch(double at) const;
};

// The section names this reader owns.
const std::vector<const char*>& TrackObjectSections();

// Reads the sections above from `doc`; `endPointAt` is the end point's share of the track when it
// stands on the track. Returns the error ("level_03.json: gateRows[1].gates[0].kind: ...").
std::optional<std::string> ReadTrackObjects(const nlohmann::json& doc, const std::string& source,
                                            const platform::SplinePath& track, std::optional<double> endPointAt,
                                            TrackObjectsDesign& out);

}  // namespace Marrowind
