#include "game/gameplay/track/track_design.hpp"

#include <cmath>

namespace Marrowind {
namespace {

using nlohmann::json;

struct Bad {
    std::string what;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw Bad{where + ": " + what}; }

float Number(const json& v, const std::string& where) {
    if (!v.is_number()) Fail(where, "must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1e6) Fail(where, "must be a finite number of sensible size");
    return static_cast<float>(d);
}

float Positive(const json& obj, const char* key, float fallback, const std::string& where) {
    if (!obj.contains(key)) return fallback;
    const float v = Number(obj[key], where + "." + key);
    if (v <= 0) Fail(where + "." + key, "must be above 0");
    return v;
}

void OnlyKeys(const json& obj, const std::string& where, std::initializer_list<const char*> keys) {
    if (!obj.is_object()) Fail(where, "must be an object {...}");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) Fail(where, "unknown key \"" + it.key() + "\"");
    }
}

const json& List(const json& doc, const char* key, const std::string& source) {
    const json& v = doc.at(key);
    if (!v.is_array()) Fail(source + ": " + key, "must be a list [...]");
    return v;
}

TrackObjectsDesign::Spot Spot(const json& obj, const std::string& where) {
    if (!obj.contains("at")) Fail(where, "needs \"at\" (share of the track, 0 to 1)");
    TrackObjectsDesign::Spot s;
    s.at = Number(obj["at"], where + ".at");
    if (s.at < 0 || s.at > 1) Fail(where + ".at", "must lie from 0 (track start) to 1 (track end)");
    if (obj.contains("x")) s.x = Number(obj["x"], where + ".x");
    return s;
}

std::string Index(const std::string& base, std::size_t i) { return base + "[" + std::to_string(i) + "]"; }

void Read(const json& doc, const std::string& source, const platform::SplinePath& track, std::optional<double> endAt,
          TrackObjectsDesign& d) {
    if (doc.contains("gateRows")) {
        const json& rows = List(doc, "gateRows", source);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string where = Index(source + ": gateRows", i);
            OnlyKeys(rows[i], where, {"at", "gates", "moving"});
            TrackObjectsDesign::GateRow row;
            row.at = Spot(rows[i], where).at;
            if (!rows[i].contains("gates") || !rows[i]["gates"].is_array() || rows[i]["gates"].empty())
                Fail(where + ".gates", "must list at least one gate");
            const json& gates = rows[i]["gates"];
            for (std::size_t g = 0; g < gates.size(); ++g) {
                const std::string gw = Index(where + ".gates", g);
                OnlyKeys(gates[g], gw, {"kind", "count", "x"});
                TrackObjectsDesign::GateDesign gate;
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
                row.gates.push_back(gate);
            }
            if (rows[i].contains("moving")) {
                const std::string mw = where + ".moving";
                OnlyKeys(rows[i]["moving"], mw, {"speed", "sweep"});
                row.moving = true;
                row.speed = Positive(rows[i]["moving"], "speed", 2, mw);
                row.sweep = Positive(rows[i]["moving"], "sweep", 1.5f, mw);
            }
            d.gateRows.push_back(row);
        }
    }
    if (doc.contains("speedPads")) {
        const json& pads = List(doc, "speedPads", source);
        for (std::size_t i = 0; i < pads.size(); ++i) {
            const std::string where = Index(source + ": speedPads", i);
            OnlyKeys(pads[i], where, {"at", "x", "speed", "time"});
            TrackObjectsDesign::SpeedPad pad;
            pad.spot = Spot(pads[i], where);
            pad.speed = Positive(pads[i], "speed", pad.speed, where);
            pad.time = Positive(pads[i], "time", pad.time, where);
            d.speedPads.push_back(pad);
        }
    }
    for (const char* key : {"shields", "magnets"}) {
        if (!doc.contains(key)) continue;
        const json& list = List(doc, key, source);
        auto& out = std::string(key) == "shields" ? d.shields : d.magnets;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = Index(source + ": " + key, i);
            OnlyKeys(list[i], where, {"at", "x"});
            out.push_back(Spot(list[i], where));
        }
    }
    if (doc.contains("food")) {
        const json& list = List(doc, "food", source);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = Index(source + ": food", i);
            OnlyKeys(list[i], where, {"at", "x", "coins"});
            TrackObjectsDesign::FoodItem item;
            item.spot = Spot(list[i], where);
            if (list[i].contains("coins")) {
                const json& c = list[i]["coins"];
                if (!c.is_number_integer() || c.get<long long>() < 1 || c.get<long long>() > 10000)
                    Fail(where + ".coins", "must be a whole number from 1 to 10000");
                item.coins = static_cast<int>(c.get<long long>());
            }
            d.food.push_back(item);
        }
    }
    if (doc.contains("diamonds")) {
        const json& list = List(doc, "diamonds", source);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = Index(source + ": diamonds", i);
            OnlyKeys(list[i], where, {"at", "x"});
            d.diamonds.push_back(Spot(list[i], where));
        }
    }
    if (doc.contains("hurdles")) {
        const json& list = List(doc, "hurdles", source);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = Index(source + ": hurdles", i);
            OnlyKeys(list[i], where, {"at", "x", "jump"});
            TrackObjectsDesign::Hurdle h;
            h.spot = Spot(list[i], where);
            if (list[i].contains("jump")) {
                if (!list[i]["jump"].is_boolean()) Fail(where + ".jump", "must be true or false");
                h.jump = list[i]["jump"].get<bool>();
            }
            d.hurdles.push_back(h);
        }
    }
    if (doc.contains("superBooster")) {
        const std::string where = source + ": superBooster";
        OnlyKeys(doc["superBooster"], where, {"speed", "time"});
        TrackObjectsDesign::Boost b;
        b.speed = Positive(doc["superBooster"], "speed", b.speed, where);
        b.time = Positive(doc["superBooster"], "time", b.time, where);
        d.superBooster = b;
    }
    if (doc.contains("endCreatures")) {
        const json& list = List(doc, "endCreatures", source);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& v = list[i];
            if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 1000)
                Fail(Index(source + ": endCreatures", i), "must be the badge number, a whole number from 1");
            d.endCreatureLevels.push_back(static_cast<int>(v.get<long long>()));
        }
        if (!d.endCreatureLevels.empty()) {
            if (!endAt) Fail(source + ": endCreatures", "need an \"endPoint\" on the track (\"at\") to stand after");
            const double length = track.Length();
            const double endDistance = *endAt * length;
            const double need = endDistance + TrackObjectsDesign::kEndCreatureStart +
                                TrackObjectsDesign::kEndCreatureSpacing * (d.endCreatureLevels.size() - 1) +
                                TrackObjectsDesign::kFinalAfterRow;
            if (need > length + 1e-6)
                Fail(source + ": endCreatures", "the track ends " + std::to_string(static_cast<int>(std::ceil(need - length))) +
                                                    " m too early for this row past the end point");
            for (std::size_t i = 0; i < d.endCreatureLevels.size(); ++i)
                d.endCreatureAt.push_back(
                    track.TravelPercent(*endAt, static_cast<float>(TrackObjectsDesign::kEndCreatureStart +
                                                                   TrackObjectsDesign::kEndCreatureSpacing * i)));
            d.finalAt = track.TravelPercent(d.endCreatureAt.back(), TrackObjectsDesign::kFinalAfterRow);
        }
    }
}

}  // namespace

const std::vector<const char*>& TrackObjectSections() {
    static const std::vector<const char*> names = {"gateRows", "speedPads", "shields", "magnets", "food", "diamonds", "hurdles", "superBooster",
                                                   "endCreatures"};
    return names;
}

std::optional<std::string> ReadTrackObjects(const json& doc, const std::string& source, const platform::SplinePath& track,
                                            std::optional<double> endPointAt, TrackObjectsDesign& out) {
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
