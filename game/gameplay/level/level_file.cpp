/*
 * Reads a level's JSON into a LevelDesign, or into one error text that names the file and the
 * exact spot. LoadLevelFile opens the file and ReadLevelDesign does the checking, section by
 * section, through small helpers that throw at the first mistake; the throw is caught there and
 * becomes the result's error. The order matters towards the end: track objects need the finished
 * track and end point, and the creature check needs the track objects. Resolve later turns a
 * stored place into a world position and rotation.
 */
#include "game/gameplay/level/level_file.hpp"

#include <array>
#include <cmath>
#include <filesystem>

#include "platform/json_file.hpp"

namespace Marrowind {
namespace {

using nlohmann::json;

// Every top-level section a level file may hold.
constexpr std::array<const char*, 7> kSections = {
    "track", "creatures", "collectables", "endPoint", "fog", "skybox", "spawnObjects",
};

// Carries a finished message from any depth of the reading up to ReadLevelDesign, which catches
// it; it is not meant to leave this file.
struct Failure {
    std::string what;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw Failure{where + ": " + what}; }

// The size limit of ten million applies on both sides of zero and is tested on the double, before
// narrowing to float.
float Number(const json& v, const std::string& where) {
    if (!v.is_number()) Fail(where, "must be a number");
    double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1e7) Fail(where, "must be a finite number of sensible size");
    return static_cast<float>(d);
}

platform::Vector3 Vec3(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 3) Fail(where, "must be three numbers [x, y, z]");
    return {Number(v[0], where + "[0]"), Number(v[1], where + "[1]"), Number(v[2], where + "[2]")};
}

// Turns a misspelt key into an error: "postion" is reported instead of being ignored and leaving a
// default in its place.
void OnlyKeys(const json& obj, const std::string& where, std::initializer_list<const char*> keys) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) Fail(where, "unknown key \"" + it.key() + "\"");
    }
}

// Returns its own argument so that the check can wrap an expression; the reference lives only as
// long as the document does.
const json& Object(const json& v, const std::string& where) {
    if (!v.is_object()) Fail(where, "must be an object {...}");
    return v;
}

// Callers test that the key exists first; at() would otherwise throw the JSON library's own
// exception.
const json& List(const json& doc, const char* key, const std::string& source) {
    const json& v = doc.at(key);
    if (!v.is_array()) Fail(source + ": " + key, "must be a list [...]");
    return v;
}

// Reads one of two forms: a share of the track with optional x and y offsets, such as {"at": 0.5,
// "x": 2}, or a fixed position with an optional rotation. Mixing the forms is an error, so no
// value in the file is silently dropped. Unknown keys are left to the caller's OnlyKeys.
LevelPlace Place(const json& obj, const std::string& where) {
    LevelPlace p;
    bool along = obj.contains("at");
    bool fixed = obj.contains("position");
    // Equal flags mean both keys or neither, so one comparison rejects both mistakes.
    if (along == fixed) Fail(where, "needs either \"at\" (share of the track, 0 to 1) or \"position\", not both");
    if (along) {
        double at = Number(obj["at"], where + ".at");
        if (at < 0 || at > 1) Fail(where + ".at", "must lie from 0 (track start) to 1 (track end)");
        p.at = at;
        if (obj.contains("x")) p.x = Number(obj["x"], where + ".x");
        if (obj.contains("y")) p.y = Number(obj["y"], where + ".y");
        if (obj.contains("rotation")) Fail(where, "\"rotation\" goes with \"position\"; along the track the track decides");
    } else {
        p.onTrack = false;
        p.position = Vec3(obj["position"], where + ".position");
        if (obj.contains("rotation")) p.rotationEuler = Vec3(obj["rotation"], where + ".rotation");
        if (obj.contains("x") || obj.contains("y")) Fail(where, "\"x\" and \"y\" go with \"at\"");
    }
    return p;
}

// Builds the whole design or throws. Only the track is required; a section left out keeps the
// LevelDesign default.
LevelDesign Read(const json& doc, const std::string& source) {
    if (!doc.is_object()) Fail(source, "must hold one object {...}");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        bool known = false;
        for (const char* k : kSections) known = known || it.key() == k;
        // Track object sections are named by their own reader, so a new one there is accepted here
        // without a change to kSections.
        for (const char* k : TrackObjectSections()) known = known || it.key() == k;
        if (!known) Fail(source, "unknown section \"" + it.key() + "\"");
    }
    LevelDesign d;
    d.source = source;

    if (!doc.contains("track")) Fail(source, "has no \"track\"");
    const json& track = Object(doc["track"], source + ": track");
    OnlyKeys(track, source + ": track", {"points", "shape"});
    if (!track.contains("points") || !track["points"].is_array()) Fail(source + ": track.points", "must be a list of [x, y, z]");
    const json& points = track["points"];
    for (std::size_t i = 0; i < points.size(); ++i)
        d.trackPoints.push_back(Vec3(points[i], source + ": track.points[" + std::to_string(i) + "]"));
    // A zero length covers no points, a single point and points that all coincide, so later code
    // can rely on a track with some extent.
    if (d.TrackPath().Length() <= 0) Fail(source + ": track.points", "needs at least two points apart");
    if (track.contains("shape")) {
        const json& s = track["shape"];
        if (s == "curved") d.trackShape = platform::SplinePath::Type::CatmullRom;
        else if (s == "straight") d.trackShape = platform::SplinePath::Type::Linear;
        else Fail(source + ": track.shape", "must be \"curved\" or \"straight\"");
    }

    if (doc.contains("creatures")) {
        const json& list = List(doc, "creatures", source);
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string where = source + ": creatures[" + std::to_string(i) + "]";
            const json& c = Object(list[i], where);
            OnlyKeys(c, where, {"level", "at", "x", "y", "position", "rotation"});
            // The type is tested before the value is taken, and the range from 1 to 1000 is tested
            // as long long, before the cast to int could cut a large number.
            if (!c.contains("level") || !c["level"].is_number_integer() || c["level"].get<long long>() < 1 ||
                c["level"].get<long long>() > 1000)
                Fail(where + ".level", "must be the badge number, a whole number from 1");
            // Files count levels from 1 and the design from 0, so a badge of 5 is stored as 4.
            d.creatures.push_back({static_cast<int>(c["level"].get<long long>()) - 1, Place(c, where)});
        }
    }
    if (doc.contains("collectables")) {
        const json& list = List(doc, "collectables", source);
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string where = source + ": collectables[" + std::to_string(i) + "]";
            const json& c = Object(list[i], where);
            OnlyKeys(c, where, {"type", "at", "x", "y", "position", "rotation"});
            // Stays empty for a missing key, a wrong type or an unknown name, and all three end in
            // the same message.
            std::optional<CollectableType> type;
            if (c.contains("type") && c["type"].is_string()) type = ParseCollectableType(c["type"].get<std::string>());
            if (!type) Fail(where + ".type", "must name a collectable kind such as \"Orange\" or \"Diamond\"");
            d.collectables.push_back({*type, Place(c, where)});
        }
    }
    if (doc.contains("endPoint")) {
        std::string where = source + ": endPoint";
        const json& e = Object(doc["endPoint"], where);
        OnlyKeys(e, where, {"at", "x", "y", "position", "rotation"});
        d.endPoint = Place(e, where);
    }
    if (doc.contains("fog")) {
        std::string where = source + ": fog";
        const json& f = Object(doc["fog"], where);
        OnlyKeys(f, where, {"color", "start", "end"});
        if (f.contains("color")) {
            const json& c = f["color"];
            if (!c.is_array() || (c.size() != 3 && c.size() != 4)) Fail(where + ".color", "must be [r, g, b] or [r, g, b, a] from 0 to 1");
            // Alpha starts at 1, so a colour given as three numbers is opaque.
            float ch[4] = {0, 0, 0, 1};
            for (std::size_t i = 0; i < c.size(); ++i) {
                ch[i] = Number(c[i], where + ".color[" + std::to_string(i) + "]");
                if (ch[i] < 0 || ch[i] > 1) Fail(where + ".color[" + std::to_string(i) + "]", "must lie from 0 to 1");
            }
            d.fogColor = {ch[0], ch[1], ch[2], ch[3]};
        }
        if (f.contains("start")) d.fogStart = Number(f["start"], where + ".start");
        if (f.contains("end")) d.fogEnd = Number(f["end"], where + ".end");
        // Compared after both keys are read. A file that gives only one of them is checked against
        // the default of the other.
        if (d.fogEnd < d.fogStart) Fail(where, "\"end\" must not lie before \"start\"");
    }
    if (doc.contains("skybox")) {
        if (!doc["skybox"].is_string()) Fail(source + ": skybox", "must be a material name");
        d.skybox = doc["skybox"].get<std::string>();
    }
    if (doc.contains("spawnObjects")) {
        if (!doc["spawnObjects"].is_boolean()) Fail(source + ": spawnObjects", "must be true or false");
        d.spawnObjects = doc["spawnObjects"].get<bool>();
    }
    // Holds the end's share of the track only when the end point lies along it; with a fixed end
    // point or none it stays empty.
    std::optional<double> endAt;
    if (d.endPoint && d.endPoint->onTrack) endAt = d.endPoint->at;
    // This reader returns its error as a text, so it is thrown on to leave by the same way as the
    // others.
    if (auto error = ReadTrackObjects(doc, source, d.TrackPath(), endAt, d.trackObjects)) throw Failure{*error};
    // Has to wait until the track objects are read, as they define the wave's stretch. Creatures
    // at a fixed position have no share of the track and are not tested.
    for (std::size_t i = 0; i < d.creatures.size(); ++i) {
        const LevelPlace& place = d.creatures[i].place;
        if (place.onTrack && d.trackObjects.OnWaveStretch(place.at))
            Fail(source + ": creatures[" + std::to_string(i) + "].at",
                 "must lie off the wave's stretch, where a walking enemy would spend it");
    }
    return d;
}

}  // namespace

void LevelDesign::Resolve(const LevelPlace& place, platform::Vector3& position, platform::Quaternion& rotation) const {
    if (!place.onTrack) {
        position = place.position;
        rotation = platform::Quaternion::Euler(place.rotationEuler);
        return;
    }
    platform::SplinePath path = TrackPath();
    rotation = path.EvaluateRotation(place.at);
    // The offset is turned with the track before it is added, so x = 2 stays 2 units across the
    // track in a bend as well as on a straight.
    position = path.EvaluatePosition(place.at) + rotation * platform::Vector3(place.x, place.y, 0);
}

// The result holds either a design or an error: a throw leaves Read before the design is assigned.
// The JSON library's exceptions are caught as well, so a wrong access comes back as a text for the
// caller.
LevelFileResult ReadLevelDesign(const nlohmann::json& doc, const std::string& source) {
    LevelFileResult r;
    try {
        r.design = Read(doc, source);
    } catch (const Failure& f) {
        r.error = f.what;
    } catch (const nlohmann::json::exception& e) {
        r.error = source + ": " + platform::json_file::Reason(e);
    }
    return r;
}

LevelFileResult LoadLevelFile(const std::string& path) {
    // The name without folders starts every message that the readers build.
    std::string source = std::filesystem::path(path).filename().string();
    platform::json_file::Document doc = platform::json_file::Read(path, source, {.comments = true});
    if (!doc) return {std::nullopt, doc.error};
    return ReadLevelDesign(*doc.json, source);
}

}  // namespace Marrowind
