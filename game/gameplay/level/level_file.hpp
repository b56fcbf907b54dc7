// The level file: one JSON file per level template, written by a designer and read once at start.
//
//   {
//     "track":        {"points": [[0,0,0], [0,0,60], [3,0,120]], "shape": "curved"},
//     "creatures":    [{"level": 2, "at": 0.25, "x": -1.5}],
//     "collectables": [{"type": "Orange", "at": 0.1}],
//     "endPoint":     {"at": 1.0},
//     "fog":          {"color": [0.55, 0.75, 0.95, 1], "start": 25, "end": 140},
//     "skybox":       "Sky_Day",
//     "spawnObjects": true
//   }
//
// Places are given along the track: "at" is the share of the track's length (0 start, 1 end),
// "x" the sideways offset (right positive) and "y" the height above the track; or, for a spot off
// the track, "position": [x, y, z] with an optional "rotation": [x, y, z] in degrees. A creature's
// "level" is the number its badge shows (1 for the first evolution). Only "track" is required.
//
// A file is checked as a whole: the result is either the whole design or one error that names the
// file and the entry at fault ("level_03.json: creatures[2].level: ..."); an unknown key is an
// error too, so a misspelt section never silently drops half a level. Sections that later track
// objects bring are added to `kSections` and read beside the others.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/gameplay/level/collectable_type.hpp"
#include "platform/math.hpp"
#include "platform/spline.hpp"

namespace Marrowind {

struct LevelPlace {
    // Along the track (the usual way) ...
    bool onTrack = true;
    double at = 0;
    float x = 0;
    float y = 0;
    // ... or at a fixed spot in the template's own space.
    platform::Vector3 position;
    platform::Vector3 rotationEuler;
};

struct LevelDesign {
    struct Creature {
        int levelIndex = 0;  // the evolution index: badge number - 1
        LevelPlace place;
    };
    struct Collectable {
        CollectableType type = CollectableType::Grapes;
        LevelPlace place;
    };

    std::string source;  // file name, for messages
    std::vector<platform::Vector3> trackPoints;
    platform::SplinePath::Type trackShape = platform::SplinePath::Type::CatmullRom;
    std::vector<Creature> creatures;
    std::vector<Collectable> collectables;
    std::optional<LevelPlace> endPoint;
    bool spawnObjects = true;
    platform::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 0;
    float fogEnd = 300;
    std::string skybox;

    // The track as a path in the template's own space.
    platform::SplinePath TrackPath() const { return platform::SplinePath(trackPoints, trackShape); }
    // World position and rotation of a place, with the template at the origin.
    void Resolve(const LevelPlace& place, platform::Vector3& position, platform::Quaternion& rotation) const;
};

struct LevelFileResult {
    std::optional<LevelDesign> design;
    std::string error;
    explicit operator bool() const { return design.has_value(); }
};

// `source` names the document in errors.
LevelFileResult ReadLevelDesign(const nlohmann::json& doc, const std::string& source);
LevelFileResult LoadLevelFile(const std::string& path);

}  // namespace Marrowind
