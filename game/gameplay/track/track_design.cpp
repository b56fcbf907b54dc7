/*
 * Turns the track-object sections of a level's JSON into a TrackObjectsDesign, or into one error
 * text that names the offending entry. ReadTrackObjects calls Read, which goes section by section
 * and hands the enemy and sword sections to two helpers, while small checkers such as Number,
 * Share and Spot validate values as they are taken. The first broken rule throws Bad, which
 * unwinds straight to ReadTrackObjects, so no reader returns an error code. Order matters: the
 * wave comes before the sections that depend on it, and endCreatures before boss.
 */
#include "game/gameplay/track/track_design.hpp"

#include <algorithm>
#include <cmath>

namespace Marrowind {
namespace {

using nlohmann::json;

// Carries the finished error text from Fail to the catch in ReadTrackObjects. It doesn't derive
// from std::exception, so a handler for that type would not stop it.
struct Bad {
    std::string what;
};

// Being [[noreturn]], a failed check needs no else or dummy return after it, and the code below a
// check may rely on what was checked.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw Bad{where + ": " + what}; }

// The limits are tested on the double, before the narrowing to float, so the result is always
// finite and within a million either way. The type test comes first because get<double>() on a
// string would throw a JSON exception that ReadTrackObjects doesn't catch.
float Number(const json& v, const std::string& where) {
    if (!v.is_number()) Fail(where, "must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1e6) Fail(where, "must be a finite number of sensible size");
    return static_cast<float>(d);
}

// Only a missing key gives the fallback; a present but bad value fails. The test runs on the
// float, so a value as tiny as 1e-60, which rounds to 0, is refused too.
float Positive(const json& obj, const char* key, float fallback, const std::string& where) {
    if (!obj.contains(key)) return fallback;
    const float v = Number(obj[key], where + "." + key);
    if (v <= 0) Fail(where + "." + key, "must be above 0");
    return v;
}

// Run this before reading an entry's keys: it proves the value is an object, which the keyed
// lookups need. Refusing unknown keys means a misspelt "widht" is reported instead of quietly
// leaving the width at its default.
void OnlyKeys(const json& obj, const std::string& where, std::initializer_list<const char*> keys) {
    if (!obj.is_object()) Fail(where, "must be an object {...}");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) Fail(where, "unknown key \"" + it.key() + "\"");
    }
}

// The key must exist, which callers check first, since at() throws a JSON exception and not Bad.
// The result refers into doc, so it lives no longer than doc does.
const json& List(const json& doc, const char* key, const std::string& source) {
    const json& v = doc.at(key);
    if (!v.is_array()) Fail(source + ": " + key, "must be a list [...]");
    return v;
}

// Reads the place shared by most entries: "at" is required and lies from 0 to 1 inclusive, while a
// missing "x" keeps the default that Spot declares.
TrackObjectsDesign::Spot Spot(const json& obj, const std::string& where) {
    if (!obj.contains("at")) Fail(where, "needs \"at\" (share of the track, 0 to 1)");
    TrackObjectsDesign::Spot s;
    s.at = Number(obj["at"], where + ".at");
    if (s.at < 0 || s.at > 1) Fail(where + ".at", "must lie from 0 (track start) to 1 (track end)");
    if (obj.contains("x")) s.x = Number(obj["x"], where + ".x");
    return s;
}

// Positions count from 0, so the third entry of a food list is reported as food[2].
std::string Index(const std::string& base, std::size_t i) { return base + "[" + std::to_string(i) + "]"; }

bool Flag(const json& obj, const char* key, bool fallback, const std::string& where) {
    if (!obj.contains(key)) return fallback;
    if (!obj[key].is_boolean()) Fail(where + "." + key, "must be true or false");
    return obj[key].get<bool>();
}

int Coins(const json& obj, int fallback, const std::string& where) {
    if (!obj.contains("coins")) return fallback;
    const json& c = obj["coins"];
    // The integer test must come first, as get on text would throw past the Bad handler. It looks
    // at the JSON type and not the value, so 5 passes and 5.0 is refused.
    if (!c.is_number_integer() || c.get<long long>() < 1 || c.get<long long>() > 10000)
        Fail(where + ".coins", "must be a whole number from 1 to 10000");
    return static_cast<int>(c.get<long long>());
}

platform::Vector3 Vec3(const json& obj, const char* key, platform::Vector3 fallback, const std::string& where) {
    if (!obj.contains(key)) return fallback;
    const json& v = obj[key];
    const std::string w = where + "." + key;
    if (!v.is_array() || v.size() != 3) Fail(w, "must be three numbers [x, y, z]");
    return {Number(v[0], w + "[0]"), Number(v[1], w + "[1]"), Number(v[2], w + "[2]")};
}

int BadgeNumber(const json& v, const std::string& where) {
    if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 1000)
        Fail(where, "must be the badge number, a whole number from 1");
    return static_cast<int>(v.get<long long>());
}

// Calls `read` with each entry of the list `key` and the entry's name for errors, after checking
// that the entry holds only `keys`.
template <class Read>
void Entries(const json& doc, const char* key, const std::string& source, std::initializer_list<const char*> keys,
             Read read) {
    // A missing section is the same as an empty list: read is never called and the design keeps
    // its empty vector.
    if (!doc.contains(key)) return;
    const json& list = List(doc, key, source);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = Index(source + ": " + key, i);
        OnlyKeys(list[i], where, keys);
        read(list[i], where);
    }
}

// A share of the track under `key`, which must be there.
double Share(const json& obj, const char* key, const std::string& where) {
    // Looking up a missing key with [] on a const object is undefined in nlohmann::json, so
    // contains has to be asked first.
    if (!obj.contains(key)) Fail(where, std::string("needs \"") + key + "\" (share of the track, 0 to 1)");
    const double at = Number(obj[key], where + "." + key);
    if (at < 0 || at > 1) Fail(where + "." + key, "must lie from 0 (track start) to 1 (track end)");
    return at;
}

int Kind(const json& obj, const std::string& where) {
    // value() returns a copy, and binding it to a const reference keeps that copy alive to the end
    // of the function. A missing key becomes null, which fails the integer test, so missing and
    // wrong kinds share one message.
    const json& k = obj.value("kind", json());
    if (!k.is_number_integer() || k.get<long long>() < 0 || k.get<long long>() >= TrackObjectsDesign::kWalkingEnemyKinds)
        Fail(where + ".kind", "must be a walking enemy kind, a whole number from 0 to " +
                                  std::to_string(TrackObjectsDesign::kWalkingEnemyKinds - 1));
    return static_cast<int>(k.get<long long>());
}

// Shortens std::to_string's six decimals for messages: 0.250000 becomes 0.25. For 4.000000 the
// zeros go first, leaving "4.", and then the point goes too. Trimming stops at the point, so
// 100.000000 keeps its whole part and gives 100.
std::string NumberText(double at) {
    std::string t = std::to_string(at);
    while (t.size() > 1 && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

// The wave, its walking enemies, the walls that meet them, side paths and cages.
void ReadRunEnemies(const json& doc, const std::string& source, std::optional<double> endAt, TrackObjectsDesign& d) {
    // Without an end point on the track endAt is empty and no limit applies.
    auto beforeEnd = [&](double at, const std::string& where) {
        if (endAt && at > *endAt) Fail(where, "must lie before the end point, whose row any collider ends");
    };
    if (doc.contains("wave")) {
        const std::string where = source + ": wave";
        const json& w = doc["wave"];
        OnlyKeys(w, where, {"from", "to", "entries"});
        TrackObjectsDesign::Wave wave;
        wave.from = Share(w, "from", where);
        wave.to = Share(w, "to", where);
        // Only equal ends are refused. "from" may be larger than "to", because OnWaveStretch sorts
        // the two before comparing.
        if (wave.from == wave.to) Fail(where + ".to", "must differ from \"from\"");
        beforeEnd(wave.from, where + ".from");
        beforeEnd(wave.to, where + ".to");
        if (!w.contains("entries") || !w["entries"].is_array() || w["entries"].empty())
            Fail(where + ".entries", "must list at least one enemy");
        const json& entries = w["entries"];
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string ew = Index(where + ".entries", i);
            OnlyKeys(entries[i], ew, {"kind"});
            wave.entries.push_back({Kind(entries[i], ew)});
        }
        // Must be stored before the sections below are read: needWave, the walking enemy check and
        // the cage check all look at d.wave.
        d.wave = wave;
    }
    // Refuses a section that makes no sense without a wave. An empty list passes, as it places
    // nothing.
    const auto needWave = [&](const char* key, const char* why) {
        if (doc.contains(key) && !d.wave && !(doc[key].is_array() && doc[key].empty()))
            Fail(source + ": " + key, std::string("need a \"wave\": ") + why);
    };
    needWave("walkingEnemies", "without one the first death would win the level");
    needWave("fences", "only a wave level has walking enemies to stop");
    needWave("failLines", "only a wave level has walking enemies to reach them");
    Entries(doc, "walkingEnemies", source, {"kind", "at", "x", "walk"}, [&](const json& e, const std::string& where) {
        TrackObjectsDesign::WalkingEnemy enemy;
        enemy.spot = Spot(e, where);
        enemy.kind = Kind(e, where);
        enemy.walk = Flag(e, "walk", false, where);
        beforeEnd(enemy.spot.at, where + ".at");
        d.walkingEnemies.push_back(enemy);
    });
    // Can only be checked once both sections are read. By the rule in the message, a wave with
    // three entries is won at the fourth death, so at least one placed enemy has to supply the
    // extra one.
    if (d.wave && d.walkingEnemies.empty())
        Fail(source + ": wave", "needs a placed walking enemy (\"walkingEnemies\"): it is won at one death more than its entries");
    Entries(doc, "fences", source, {"at", "x", "width"}, [&](const json& e, const std::string& where) {
        d.fences.push_back({Spot(e, where), Positive(e, "width", 4.5f, where)});
    });
    Entries(doc, "failLines", source, {"at", "x", "width"}, [&](const json& e, const std::string& where) {
        d.failLines.push_back({Spot(e, where), Positive(e, "width", TrackObjectsDesign::kFailLineWidth, where)});
    });
    Entries(doc, "sidePaths", source, {"from", "to", "x", "offerAt"}, [&](const json& e, const std::string& where) {
        TrackObjectsDesign::SidePath side;
        side.from = Share(e, "from", where);
        side.to = Share(e, "to", where);
        if (side.to <= side.from) Fail(where + ".to", "must lie past \"from\"");
        if (endAt && side.to >= *endAt) Fail(where + ".to", "must come back before the end point");
        if (!e.contains("x")) Fail(where, "needs \"x\", how far beside the track it runs");
        side.x = Number(e["x"], where + ".x");
        // The absolute value lets the path run on either side of the track, with a negative x as
        // well as a positive one.
        if (std::abs(side.x) < TrackObjectsDesign::kSidePathMinOffset)
            Fail(where + ".x", "must lie at least " + NumberText(TrackObjectsDesign::kSidePathMinOffset) +
                                   " m beside the track, clear of its widest lane");
        if (e.contains("offerAt")) {
            side.offerAt = Share(e, "offerAt", where);
            if (*side.offerAt >= side.from) Fail(where + ".offerAt", "must lie before \"from\"");
        }
        // An offer counts as the start of its path. If the path before comes back at 0.4, one from
        // 0.45 with its offer at 0.38 is refused. Only the last stored path is compared, so the
        // list has to follow the order of the track; that also keeps any two paths from
        // overlapping.
        if (!d.sidePaths.empty() && side.offerAt.value_or(side.from) <= d.sidePaths.back().to)
            Fail(where, "must start after the side path before it comes back");
        d.sidePaths.push_back(side);
    });
    Entries(doc, "cages", source, {"at", "x"}, [&](const json& e, const std::string& where) {
        const TrackObjectsDesign::Spot spot = Spot(e, where);
        // Both ends of the stretch count as part of it. In a level without a wave this is false
        // everywhere, so a cage may then stand at any share.
        if (d.OnWaveStretch(spot.at))
            Fail(where + ".at", "must lie off the wave's stretch, where a walking enemy would open it");
        d.cages.push_back(spot);
    });
}

// A row's gates: each "x", "+" or "-" with its count and place across the track.
std::vector<TrackObjectsDesign::GateDesign> Gates(const json& row, const std::string& where) {
    // Shared by gateRows and swordGates, so both take the same kinds and the same count range. At
    // least one gate is required, so callers never store an empty row.
    if (!row.contains("gates") || !row["gates"].is_array() || row["gates"].empty())
        Fail(where + ".gates", "must list at least one gate");
    const json& gates = row["gates"];
    std::vector<TrackObjectsDesign::GateDesign> out;
    for (std::size_t g = 0; g < gates.size(); ++g) {
        const std::string gw = Index(where + ".gates", g);
        OnlyKeys(gates[g], gw, {"kind", "count", "x"});
        TrackObjectsDesign::GateDesign gate;
        // A missing kind becomes null, which equals none of the three texts and so ends in the
        // Fail branch like any wrong value.
        const json& kind = gates[g].value("kind", json());
        if (kind == "x") gate.kind = GateTypes::Multipler;
        else if (kind == "+") gate.kind = GateTypes::Addtion;
        else if (kind == "-") gate.kind = GateTypes::Subtraction;
        else Fail(gw + ".kind", "must be \"x\", \"+\" or \"-\"");
        const json& count = gates[g].value("count", json());
        if (!count.is_number_integer() || count.get<long long>() < 0 || count.get<long long>() > 100)
            Fail(gw + ".count", "must be a whole number from 0 to 100");
        gate.count = static_cast<int>(count.get<long long>());
        if (gates[g].contains("x")) gate.x = Number(gates[g]["x"], gw + ".x");
        out.push_back(gate);
    }
    return out;
}

// The run's sword ring, the sword gates and pickups that change it, and the fire-rate gates.
void ReadSwordsAndGuns(const json& doc, const std::string& source, TrackObjectsDesign& d) {
    if (doc.contains("swordRing")) {
        const std::string where = source + ": swordRing";
        OnlyKeys(doc["swordRing"], where, {"swords"});
        // Once the section exists, "swords" is required: an empty object gives null here and
        // fails. Zero is accepted and is stored as 0, which differs from leaving the section out,
        // where d.swordRing isn't touched.
        const json& n = doc["swordRing"].value("swords", json());
        if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > TrackObjectsDesign::kMaxRingSwords)
            Fail(where + ".swords", "must be a whole number from 0 to " + std::to_string(TrackObjectsDesign::kMaxRingSwords));
        d.swordRing = static_cast<int>(n.get<long long>());
    }
    Entries(doc, "swordGates", source, {"at", "gates"}, [&](const json& e, const std::string& where) {
        d.swordGates.push_back({Spot(e, where).at, Gates(e, where)});
    });
    Entries(doc, "swordPickups", source, {"at", "x"}, [&](const json& e, const std::string& where) {
        d.swordPickups.push_back(Spot(e, where));
    });
    Entries(doc, "swordAdders", source, {"at", "x", "count"}, [&](const json& e, const std::string& where) {
        // Only the spot is given here; count is filled in below after its check. The entry is
        // pushed last, so a failed check never leaves a half-read one in the list.
        TrackObjectsDesign::SwordAdder adder{Spot(e, where)};
        const json& n = e.value("count", json());
        if (!n.is_number_integer() || n.get<long long>() < 1 || n.get<long long>() > TrackObjectsDesign::kMaxRingSwords)
            Fail(where + ".count", "must be a whole number from 1 to " + std::to_string(TrackObjectsDesign::kMaxRingSwords));
        adder.count = static_cast<int>(n.get<long long>());
        d.swordAdders.push_back(adder);
    });
    Entries(doc, "fireRateGates", source, {"at", "x", "seconds"}, [&](const json& e, const std::string& where) {
        TrackObjectsDesign::FireRateGate gate{Spot(e, where)};
        if (!e.contains("seconds")) Fail(where, "needs \"seconds\", how much it shortens the fire interval");
        gate.seconds = Number(e["seconds"], where + ".seconds");
        // Zero is allowed and the upper limit is included. A negative value is refused, since this
        // number is how much the interval shrinks.
        if (gate.seconds < 0 || gate.seconds > TrackObjectsDesign::kMaxFireRateCut)
            Fail(where + ".seconds", "must lie from 0 to " + NumberText(TrackObjectsDesign::kMaxFireRateCut));
        d.fireRateGates.push_back(gate);
    });
    if (doc.contains("shootingBoss")) {
        const std::string where = source + ": shootingBoss";
        const json& b = doc["shootingBoss"];
        OnlyKeys(b, where, {"at", "health", "speed", "delay"});
        TrackObjectsDesign::ShootingBoss boss;
        boss.at = Share(b, "at", where);
        const json& health = b.value("health", json());
        if (!health.is_number_integer() || health.get<long long>() < 1 ||
            health.get<long long>() > TrackObjectsDesign::kMaxBossHealth)
            Fail(where + ".health", "must be a whole number from 1 to " + std::to_string(TrackObjectsDesign::kMaxBossHealth));
        boss.health = static_cast<int>(health.get<long long>());
        // The fallback is the struct's own initial value, so the default speed is kept in one
        // place, the Boss declaration. A missing "delay" keeps its declared default in the same
        // way.
        boss.speed = Positive(b, "speed", boss.speed, where);
        if (b.contains("delay")) {
            boss.delay = Number(b["delay"], where + ".delay");
            if (boss.delay < 0) Fail(where + ".delay", "must be 0 or more");
        }
        d.shootingBoss = boss;
    }
}

// Absent and empty differ: no section gives nullopt and so no booster, while an empty object gives
// a booster with the declared default speed and time.
std::optional<TrackObjectsDesign::Boost> ReadBoost(const json& doc, const char* key, const std::string& source) {
    if (!doc.contains(key)) return std::nullopt;
    const std::string where = source + ": " + key;
    OnlyKeys(doc[key], where, {"speed", "time"});
    TrackObjectsDesign::Boost b;
    b.speed = Positive(doc[key], "speed", b.speed, where);
    b.time = Positive(doc[key], "time", b.time, where);
    return b;
}

// Fills d section by section and throws Bad at the first broken rule, leaving d partly filled. The
// caller must therefore pass a design it can throw away. endAt is the end point's share of the
// track, or empty when there is none.
void Read(const json& doc, const std::string& source, const platform::SplinePath& track, std::optional<double> endAt,
          TrackObjectsDesign& d) {
    Entries(doc, "gateRows", source, {"at", "gates", "moving"}, [&](const json& e, const std::string& where) {
        TrackObjectsDesign::GateRow row;
        row.at = Spot(e, where).at;
        row.gates = Gates(e, where);
        // The presence of "moving" is what makes the row move. An empty object is enough and gives
        // a speed of 2 and a sweep of 1.5.
        if (e.contains("moving")) {
            const std::string mw = where + ".moving";
            OnlyKeys(e["moving"], mw, {"speed", "sweep"});
            row.moving = true;
            row.speed = Positive(e["moving"], "speed", 2, mw);
            row.sweep = Positive(e["moving"], "sweep", 1.5f, mw);
        }
        d.gateRows.push_back(row);
    });
    Entries(doc, "speedPads", source, {"at", "x", "speed", "time"}, [&](const json& e, const std::string& where) {
        TrackObjectsDesign::SpeedPad pad;
        pad.spot = Spot(e, where);
        pad.speed = Positive(e, "speed", pad.speed, where);
        pad.time = Positive(e, "time", pad.time, where);
        d.speedPads.push_back(pad);
    });
    Entries(doc, "shields", source, {"at", "x"}, [&](const json& e, const std::string& where) { d.shields.push_back(Spot(e, where)); });
    Entries(doc, "magnets", source, {"at", "x"}, [&](const json& e, const std::string& where) { d.magnets.push_back(Spot(e, where)); });
    Entries(doc, "food", source, {"at", "x", "coins"}, [&](const json& e, const std::string& where) {
        d.food.push_back({Spot(e, where), Coins(e, 5, where)});
    });
    Entries(doc, "diamonds", source, {"at", "x"}, [&](const json& e, const std::string& where) { d.diamonds.push_back(Spot(e, where)); });
    Entries(doc, "hurdles", source, {"at", "x", "jump"}, [&](const json& e, const std::string& where) {
        d.hurdles.push_back({Spot(e, where), Flag(e, "jump", false, where)});
    });
    d.superBooster = ReadBoost(doc, "superBooster", source);
    d.specialBooster = ReadBoost(doc, "specialBooster", source);
    Entries(doc, "trampolines", source, {"at", "x", "landAt", "landX", "height", "seconds"},
            [&](const json& e, const std::string& where) {
                TrackObjectsDesign::Trampoline t;
                t.spot = Spot(e, where);
                if (!e.contains("landAt")) Fail(where, "needs \"landAt\", the share of the track it lands at");
                t.landing.at = Number(e["landAt"], where + ".landAt");
                // No test against 0 is needed, because the trampoline's own "at" is already 0 or
                // more and the landing must lie past it. With "at" 0.3, a landing at 0.3 is
                // refused and one at 0.31 passes.
                if (t.landing.at <= t.spot.at || t.landing.at > 1)
                    Fail(where + ".landAt", "must lie past the trampoline's \"at\", up to 1 (track end)");
                // Without "landX" the landing takes the trampoline's own x, so the jump goes
                // straight along the track.
                t.landing.x = e.contains("landX") ? Number(e["landX"], where + ".landX") : t.spot.x;
                t.height = Positive(e, "height", t.height, where);
                t.seconds = Positive(e, "seconds", t.seconds, where);
                d.trampolines.push_back(t);
            });
    Entries(doc, "fallOffs", source, {"at", "x", "delay", "throw", "turn"}, [&](const json& e, const std::string& where) {
        TrackObjectsDesign::FallOff f;
        f.spot = Spot(e, where);
        if (e.contains("delay")) {
            f.delay = Number(e["delay"], where + ".delay");
            if (f.delay < 0) Fail(where + ".delay", "must be 0 or more");
        }
        // Components may be negative here: Vec3 checks only that there are three numbers of
        // sensible size. A missing key keeps the declared default as a whole.
        f.throwBy = Vec3(e, "throw", f.throwBy, where);
        f.turn = Vec3(e, "turn", f.turn, where);
        d.fallOffs.push_back(f);
    });
    Entries(doc, "timedMagnets", source, {"at", "x", "time"}, [&](const json& e, const std::string& where) {
        d.timedMagnets.push_back({Spot(e, where), Positive(e, "time", 5, where)});
    });
    Entries(doc, "switches", source, {"at", "x", "canPlay", "coins", "jump"}, [&](const json& e, const std::string& where) {
        d.switches.push_back({Spot(e, where), Flag(e, "canPlay", false, where), Coins(e, 5, where), Flag(e, "jump", false, where)});
    });
    Entries(doc, "remoteSwitches", source, {"at", "x", "canPlay", "item"}, [&](const json& e, const std::string& where) {
        TrackObjectsDesign::RemoteSwitch r;
        r.spot = Spot(e, where);
        r.canPlay = Flag(e, "canPlay", false, where);
        const json& item = e.value("item", json());
        if (item == "hurdle") r.item = TrackObjectsDesign::SwitchItem::Hurdle;
        else if (item == "food") r.item = TrackObjectsDesign::SwitchItem::Food;
        else if (item == "diamond") r.item = TrackObjectsDesign::SwitchItem::Diamond;
        else Fail(where + ".item", "must be \"hurdle\", \"food\" or \"diamond\"");
        d.remoteSwitches.push_back(r);
    });
    Entries(doc, "endPieces", source, {"at", "x", "level"}, [&](const json& e, const std::string& where) {
        // Tested inside the callback, so an empty list is accepted even on a track without an end
        // point.
        if (!endAt) Fail(source + ": endPieces", "need an \"endPoint\" on the track (\"at\") to stand after");
        TrackObjectsDesign::EndPiece piece;
        piece.spot = Spot(e, where);
        if (piece.spot.at <= *endAt) Fail(where + ".at", "must lie past the end point");
        piece.level = BadgeNumber(e.value("level", json()), where + ".level");
        d.endPieces.push_back(piece);
    });
    ReadRunEnemies(doc, source, endAt, d);
    ReadSwordsAndGuns(doc, source, d);
    if (doc.contains("endCreatures")) {
        const json& list = List(doc, "endCreatures", source);
        for (std::size_t i = 0; i < list.size(); ++i)
            d.endCreatureLevels.push_back(BadgeNumber(list[i], Index(source + ": endCreatures", i)));
        // An empty list needs neither an end point nor room on the track, and it leaves finalAt
        // untouched.
        if (!d.endCreatureLevels.empty()) {
            if (!endAt) Fail(source + ": endCreatures", "need an \"endPoint\" on the track (\"at\") to stand after");
            const double length = track.Length();
            const double endDistance = *endAt * length;
            // The metres needed past the end point: the start gap, one spacing between neighbours
            // and the stretch after the row. Four creatures have three gaps between them, hence
            // size() - 1, which can't wrap below zero because the list isn't empty here.
            const double need = endDistance + TrackObjectsDesign::kEndCreatureStart +
                                TrackObjectsDesign::kEndCreatureSpacing * (d.endCreatureLevels.size() - 1) +
                                TrackObjectsDesign::kFinalAfterRow;
            // The small tolerance keeps a track of exactly the right length from failing through
            // rounding. The missing length is rounded up in the message, so a track 2.3 m short is
            // reported as 3 m.
            if (need > length + 1e-6)
                Fail(source + ": endCreatures", "the track ends " + std::to_string(static_cast<int>(std::ceil(need - length))) +
                                                    " m too early for this row past the end point");
            // Turns distances in metres into shares of the track. Entry i of endCreatureAt belongs
            // to entry i of endCreatureLevels, and the first one stands at the start gap itself,
            // as i is 0.
            for (std::size_t i = 0; i < d.endCreatureLevels.size(); ++i)
                d.endCreatureAt.push_back(
                    track.TravelPercent(*endAt, static_cast<float>(TrackObjectsDesign::kEndCreatureStart +
                                                                   TrackObjectsDesign::kEndCreatureSpacing * i)));
            // Measured from the last creature, so it has to follow the loop, and back() needs the
            // list to be non-empty.
            d.finalAt = track.TravelPercent(d.endCreatureAt.back(), TrackObjectsDesign::kFinalAfterRow);
        }
    }
    if (doc.contains("boss")) {
        const std::string where = source + ": boss";
        const json& b = doc["boss"];
        OnlyKeys(b, where, {"health"});
        // Relies on endCreatures having been read above. An empty endCreatures list doesn't clash
        // with a boss.
        if (!d.endCreatureLevels.empty()) Fail(where, "a level ends in end-point creatures or a boss, not both");
        if (!endAt) Fail(where, "needs an \"endPoint\" on the track (\"at\") to stand after");
        const json& health = b.value("health", json());
        if (!health.is_number_integer() || health.get<long long>() < 1 ||
            health.get<long long>() > TrackObjectsDesign::kMaxBossHealth)
            Fail(where + ".health", "must be a whole number from 1 to " + std::to_string(TrackObjectsDesign::kMaxBossHealth));
        const double length = track.Length();
        // Adds up the same stretches that the positions below are stepped through, plus kBossReach
        // beyond the boss. If one of the distances changes, both places have to agree, or the
        // fight could run off the track's end.
        const double need = *endAt * length + TrackObjectsDesign::kEndCreatureStart + TrackObjectsDesign::kBossDistance +
                            TrackObjectsDesign::kBossReach;
        // Taking off a millimetre before rounding up stops a tiny excess from adding a whole
        // metre: a shortfall of 2.0004 m is reported as 2 m and not 3.
        if (need > length + 1e-6)
            Fail(where, "the track ends " + std::to_string(static_cast<int>(std::ceil(need - length - 1e-3))) +
                            " m too early for the fight past the end point");
        TrackObjectsDesign::Boss boss;
        boss.health = static_cast<int>(health.get<long long>());
        boss.areaAt = track.TravelPercent(*endAt, TrackObjectsDesign::kEndCreatureStart);
        // Steps on from areaAt and not from the end point, so areaAt must be set first.
        boss.bossAt = track.TravelPercent(boss.areaAt, TrackObjectsDesign::kBossDistance);
        d.boss = boss;
    }
}

}  // namespace

// Names the top-level keys that Read and its helpers look up. Read doesn't report unknown
// top-level keys itself, so a new section has to be added both here and in a reader. The list is
// built on the first call, and the returned reference stays valid afterwards.
const std::vector<const char*>& TrackObjectSections() {
    static const std::vector<const char*> names = {
        "gateRows", "speedPads",   "shields",        "magnets",        "food",           "diamonds",
        "hurdles",  "superBooster", "endCreatures",  "trampolines",    "fallOffs",       "fences",
        "timedMagnets", "switches", "remoteSwitches", "specialBooster", "endPieces", "wave",
        "walkingEnemies", "failLines", "sidePaths", "cages", "boss", "swordRing", "swordGates",
        "swordPickups", "swordAdders", "fireRateGates", "shootingBoss"};
    return names;
}

bool TrackObjectsDesign::OnWaveStretch(double at) const {
    return wave && at >= std::min(wave->from, wave->to) && at <= std::max(wave->from, wave->to);
}

std::optional<std::string> ReadTrackObjects(const json& doc, const std::string& source, const platform::SplinePath& track,
                                            std::optional<double> endPointAt, TrackObjectsDesign& out) {
    // Reads into a local design so that out changes only on success; after an error the caller
    // still has what it had before. An empty result means success, and a text is the first problem
    // found. Only Bad is caught here, which is why the readers check a value's type before
    // converting it.
    TrackObjectsDesign d;
    try {
        Read(doc, source, track, endPointAt, d);
    } catch (const Bad& b) {
        return b.what;
    }
    out = std::move(d);
    return std::nullopt;
}

}  // namespace Marrowind
