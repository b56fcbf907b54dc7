/*
 * Feeds small JSON levels to Marrowind::ReadLevelDesign and checks what comes back: either a
 * filled trackObjects design or one error text. Level() builds a bare 100 m straight track with
 * its end point halfway, WaveLevel() adds a wave and one walking enemy, and each test lays its own
 * keys over one of them. Because the track is 100 m long, a share of 0.01 is one metre, which is
 * how the computed places can be checked by hand. Tests of good levels assert success before
 * touching the design; the mistake tests compare whole messages.
 */
#include <gtest/gtest.h>

#include "game/gameplay/level/level_file.hpp"

using nlohmann::json;
using Marrowind::GateTypes;

namespace {

// The smallest level the tests start from: two points 100 m apart along z and an end point at 0.5,
// which is 50 m. Many expected numbers below hang on these two values, so changing either one
// shifts the creature row, the boss and the "too early" messages.
json Level(json extra) {
    json doc = {{"track", {{"points", {{0, 0, 0}, {0, 0, 100}}}, {"shape", "straight"}}}, {"endPoint", {{"at", 0.5}}}};
    // Keys are replaced whole, not merged. An extra {"endPoint", {{"at", 0.8}}} drops the default
    // object and puts the end point at 80 m; a key that the base lacks is simply added.
    for (auto it = extra.begin(); it != extra.end(); ++it) doc[it.key()] = it.value();
    return doc;
}

}  // namespace

// Where a list has two entries, one tends to spell its optional keys out and the other to leave
// them off, so the same read covers both the given value and the default.
TEST(TrackDesign, ReadsEveryTrackObject) {
    json doc = Level({
        {"gateRows", {{{"at", 0.2}, {"gates", {{{"kind", "+"}, {"count", 2}, {"x", -1.5}}, {{"kind", "x"}, {"count", 3}}}},
                       {"moving", {{"speed", 3}}}}}},
        {"speedPads", {{{"at", 0.1}, {"speed", 5}, {"time", 2}}}},
        {"shields", {{{"at", 0.3}, {"x", 1}}}},
        {"magnets", {{{"at", 0.35}}}},
        {"food", {{{"at", 0.12}, {"x", -1}, {"coins", 7}}, {{"at", 0.14}}}},
        {"diamonds", {{{"at", 0.16}, {"x", 1.5}}}},
        {"hurdles", {{{"at", 0.4}, {"x", 3}, {"jump", true}}, {{"at", 0.42}}}},
        {"superBooster", {{"speed", 5}}},
        {"endCreatures", {2, 3, 4}},
    });
    // The document is already parsed here; the name is passed along because every error message
    // starts with it.
    auto r = Marrowind::ReadLevelDesign(doc, "level_x.json");
    // An assert rather than an expect: the next line dereferences r.design, which a failed read
    // would not have. The reader's own message is printed if it fails.
    ASSERT_TRUE(r) << r.error;
    const auto& t = r.design->trackObjects;
    // Sizes are asserted before the entries are indexed, so a list that came back too short ends
    // the test instead of reading past its end.
    ASSERT_EQ(t.gateRows.size(), 1u);
    ASSERT_EQ(t.gateRows[0].gates.size(), 2u);
    EXPECT_EQ(t.gateRows[0].gates[0].kind, GateTypes::Addtion);
    EXPECT_EQ(t.gateRows[0].gates[1].kind, GateTypes::Multipler);
    EXPECT_EQ(t.gateRows[0].gates[1].count, 3);
    // The presence of a "moving" object is what makes the row move; there is no separate flag in
    // the document.
    EXPECT_TRUE(t.gateRows[0].moving);
    EXPECT_FLOAT_EQ(t.gateRows[0].speed, 3);
    // The "moving" object gives a speed and no sweep, so 1.5 is the reader's default.
    EXPECT_FLOAT_EQ(t.gateRows[0].sweep, 1.5f);
    EXPECT_FLOAT_EQ(t.speedPads[0].speed, 5);
    EXPECT_EQ(t.shields.size(), 1u);
    EXPECT_EQ(t.magnets.size(), 1u);
    ASSERT_EQ(t.food.size(), 2u);
    EXPECT_EQ(t.food[0].coins, 7);
    EXPECT_FLOAT_EQ(t.food[0].spot.x, -1);
    EXPECT_EQ(t.food[1].coins, 5);  // the default
    ASSERT_EQ(t.diamonds.size(), 1u);
    // Shares are compared with a tolerance of 1e-6, a tenth of a millimetre on this track, because
    // 0.16 and its like have no exact binary form.
    EXPECT_NEAR(t.diamonds[0].at, 0.16, 1e-6);
    ASSERT_EQ(t.hurdles.size(), 2u);
    EXPECT_TRUE(t.hurdles[0].jump);
    EXPECT_FALSE(t.hurdles[1].jump);
    ASSERT_TRUE(t.superBooster);
    EXPECT_FLOAT_EQ(t.superBooster->time, 3);  // the default
    // The document lists badge numbers without places. The reader works the places out from the
    // end point, one for each number, plus one more for the final trigger.
    ASSERT_EQ(t.endCreatureAt.size(), 3u);
    // 50 m + 8 m, then every 5 m; the final trigger 5 m past the last.
    EXPECT_NEAR(t.endCreatureAt[0], 0.58, 1e-6);
    EXPECT_NEAR(t.endCreatureAt[2], 0.68, 1e-6);
    EXPECT_NEAR(t.finalAt, 0.73, 1e-6);
}

// The optional keys are again split between the two entries of a list. The first trampoline gives
// a height and no "seconds", the second gives "seconds" and "landX" but no height, so each default
// shows up next to a value that was read.
TEST(TrackDesign, ReadsTheLevelPieces) {
    json doc = Level({
        {"trampolines", {{{"at", 0.2}, {"x", -1.5}, {"landAt", 0.26}, {"height", 4}}, {{"at", 0.3}, {"landAt", 0.35}, {"landX", 1.5}, {"seconds", 1.2}}}},
        {"fallOffs", {{{"at", 0.4}, {"x", 1.5}, {"delay", 0.5}, {"throw", {3, -2, 1}}, {"turn", {0, 0, -60}}}, {{"at", 0.42}}}},
        {"timedMagnets", {{{"at", 0.15}, {"time", 8}}, {{"at", 0.16}}}},
        {"switches", {{{"at", 0.3}, {"canPlay", true}, {"jump", true}}, {{"at", 0.31}, {"coins", 9}}}},
        {"remoteSwitches", {{{"at", 0.32}, {"canPlay", true}, {"item", "diamond"}}, {{"at", 0.33}, {"item", "hurdle"}}}},
        {"specialBooster", {{"time", 4}}},
        {"endPieces", {{{"at", 0.6}, {"level", 3}}}},
    });
    auto r = Marrowind::ReadLevelDesign(doc, "level_x.json");
    ASSERT_TRUE(r) << r.error;
    const auto& t = r.design->trackObjects;
    using Item = Marrowind::TrackObjectsDesign::SwitchItem;
    ASSERT_EQ(t.trampolines.size(), 2u);
    EXPECT_NEAR(t.trampolines[0].landing.at, 0.26, 1e-6);
    EXPECT_FLOAT_EQ(t.trampolines[0].landing.x, -1.5f) << "lands in its own lane unless told";
    EXPECT_FLOAT_EQ(t.trampolines[0].height, 4);
    // No "seconds" in the first trampoline, so this is the default flight time; the matching
    // default height of 3 is seen on the second one.
    EXPECT_FLOAT_EQ(t.trampolines[0].seconds, 0.8f);
    EXPECT_FLOAT_EQ(t.trampolines[1].landing.x, 1.5f);
    EXPECT_FLOAT_EQ(t.trampolines[1].height, 3);
    ASSERT_EQ(t.fallOffs.size(), 2u);
    EXPECT_FLOAT_EQ(t.fallOffs[0].delay, 0.5f);
    EXPECT_FLOAT_EQ(t.fallOffs[0].throwBy.x, 3);
    // Only z is non-zero in this turn, so a reader that mixed up the order of the three numbers
    // would fail here. The throw does the same with three different values.
    EXPECT_FLOAT_EQ(t.fallOffs[0].turn.z, -60);
    // With no "delay" the piece has none: the default is 0, not some small wait.
    EXPECT_FLOAT_EQ(t.fallOffs[1].delay, 0);
    ASSERT_EQ(t.timedMagnets.size(), 2u);
    EXPECT_FLOAT_EQ(t.timedMagnets[0].time, 8);
    // The default for a timed magnet without "time".
    EXPECT_FLOAT_EQ(t.timedMagnets[1].time, 5);
    ASSERT_EQ(t.switches.size(), 2u);
    EXPECT_TRUE(t.switches[0].canPlay);
    EXPECT_TRUE(t.switches[0].jump);
    // Both flags default to false; the second switch names neither of them.
    EXPECT_FALSE(t.switches[1].canPlay);
    EXPECT_EQ(t.switches[1].coins, 9);
    ASSERT_EQ(t.remoteSwitches.size(), 2u);
    EXPECT_EQ(t.remoteSwitches[0].item, Item::Diamond);
    EXPECT_TRUE(t.remoteSwitches[0].canPlay);
    EXPECT_EQ(t.remoteSwitches[1].item, Item::Hurdle);
    EXPECT_FALSE(t.remoteSwitches[1].canPlay);
    ASSERT_TRUE(t.specialBooster);
    EXPECT_FLOAT_EQ(t.specialBooster->time, 4);
    // The block gives only "time", so the speed is the default of 6. The super booster above is
    // the mirror case: it gives a speed and takes its default time.
    EXPECT_FLOAT_EQ(t.specialBooster->speed, 6);
    ASSERT_EQ(t.endPieces.size(), 1u);
    EXPECT_EQ(t.endPieces[0].level, 3);
}

// Pins the shape of a message: file name, then the path to the entry with a zero-based index, then
// the rule that was broken. A level author finds the spot from that path alone, so it is tested as
// strictly as the refusal itself.
TEST(TrackDesign, MistakesNameTheFileAndTheEntry) {
    // Each document carries one mistake, so there is no doubt which rule answers. The ten end
    // creatures show how the length check counts: the first stands at 58 m, the tenth at 58 + 9 *
    // 5 = 103 m and the final trigger at 108 m, which is 8 m more than the track has.
    // json::array() is written out for an empty list because plain empty braces would make a null.
    struct Case { json extra; std::string error; } cases[] = {
        {{{"gateRows", {{{"at", 0.2}, {"gates", {{{"kind", "*"}, {"count", 2}}}}}}}},
         "level_x.json: gateRows[0].gates[0].kind: must be \"x\", \"+\" or \"-\""},
        {{{"gateRows", {{{"at", 0.2}, {"gates", json::array()}}}}}, "level_x.json: gateRows[0].gates: must list at least one gate"},
        {{{"gateRows", {{{"at", 0.2}, {"gates", {{{"kind", "+"}, {"count", -1}}}}}}}},
         "level_x.json: gateRows[0].gates[0].count: must be a whole number from 0 to 100"},
        {{{"speedPads", {{{"at", 1.5}}}}}, "level_x.json: speedPads[0].at: must lie from 0 (track start) to 1 (track end)"},
        {{{"speedPads", {{{"at", 0.5}, {"time", 0}}}}}, "level_x.json: speedPads[0].time: must be above 0"},
        {{{"shields", {{{"at", 0.5}, {"y", 1}}}}}, "level_x.json: shields[0]: unknown key \"y\""},
        {{{"food", {{{"at", 0.5}, {"coins", 0}}}}}, "level_x.json: food[0].coins: must be a whole number from 1 to 10000"},
        {{{"food", {{{"at", 0.5}, {"coins", 2.5}}}}}, "level_x.json: food[0].coins: must be a whole number from 1 to 10000"},
        {{{"diamonds", {{{"x", 1}}}}}, "level_x.json: diamonds[0]: needs \"at\" (share of the track, 0 to 1)"},
        {{{"hurdles", {{{"at", 0.5}, {"jump", 1}}}}}, "level_x.json: hurdles[0].jump: must be true or false"},
        {{{"endCreatures", {2, 0}}}, "level_x.json: endCreatures[1]: must be the badge number, a whole number from 1"},
        {{{"endCreatures", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}, "level_x.json: endCreatures: the track ends 8 m too early for this row past the end point"},
        {{{"trampolines", {{{"at", 0.3}}}}}, "level_x.json: trampolines[0]: needs \"landAt\", the share of the track it lands at"},
        {{{"trampolines", {{{"at", 0.3}, {"landAt", 0.2}}}}},
         "level_x.json: trampolines[0].landAt: must lie past the trampoline's \"at\", up to 1 (track end)"},
        {{{"trampolines", {{{"at", 0.3}, {"landAt", 0.4}, {"height", 0}}}}}, "level_x.json: trampolines[0].height: must be above 0"},
        {{{"fallOffs", {{{"at", 0.3}, {"delay", -1}}}}}, "level_x.json: fallOffs[0].delay: must be 0 or more"},
        {{{"fallOffs", {{{"at", 0.3}, {"throw", {1, 2}}}}}}, "level_x.json: fallOffs[0].throw: must be three numbers [x, y, z]"},
        {{{"fallOffs", {{{"at", 0.3}, {"turn", {0, "a", 0}}}}}}, "level_x.json: fallOffs[0].turn[1]: must be a number"},
        {{{"timedMagnets", {{{"x", 1}}}}}, "level_x.json: timedMagnets[0]: needs \"at\" (share of the track, 0 to 1)"},
        {{{"switches", {{{"at", 0.3}, {"canPlay", "yes"}}}}}, "level_x.json: switches[0].canPlay: must be true or false"},
        {{{"switches", {{{"at", 0.3}, {"coins", 0}}}}}, "level_x.json: switches[0].coins: must be a whole number from 1 to 10000"},
        {{{"remoteSwitches", {{{"at", 0.3}, {"item", "gate"}}}}},
         "level_x.json: remoteSwitches[0].item: must be \"hurdle\", \"food\" or \"diamond\""},
        {{{"remoteSwitches", {{{"at", 0.3}}}}}, "level_x.json: remoteSwitches[0].item: must be \"hurdle\", \"food\" or \"diamond\""},
        {{{"specialBooster", {{"time", 0}}}}, "level_x.json: specialBooster.time: must be above 0"},
        {{{"specialBooster", {{"level", 2}}}}, "level_x.json: specialBooster: unknown key \"level\""},
        {{{"endPieces", {{{"at", 0.4}, {"level", 2}}}}}, "level_x.json: endPieces[0].at: must lie past the end point"},
        {{{"endPieces", {{{"at", 0.7}, {"level", 0}}}}}, "level_x.json: endPieces[0].level: must be the badge number, a whole number from 1"},
        {{{"endPieces", {{{"at", 0.7}}}}}, "level_x.json: endPieces[0].level: must be the badge number, a whole number from 1"},
    };
    for (const auto& c : cases) {
        auto r = Marrowind::ReadLevelDesign(Level(c.extra), "level_x.json");
        EXPECT_FALSE(r);
        // Equality on the full text, not a search within it: rewording a message in the reader
        // means changing the table too.
        EXPECT_EQ(r.error, c.error);
    }
    // End pieces stand past an end point on the track.
    json noEnd = Level({{"endPieces", {{{"at", 0.9}, {"level", 2}}}}});
    // Level() puts an end point into whatever it builds, so the only way to get a document without
    // one is to take it out afterwards.
    noEnd.erase("endPoint");
    EXPECT_EQ(Marrowind::ReadLevelDesign(noEnd, "level_x.json").error,
              "level_x.json: endPieces: need an \"endPoint\" on the track (\"at\") to stand after");
}

namespace {

// A wave level: the wave walks back from 0.45 to 0.05, one enemy stands beside it.
json WaveLevel(json extra) {
    // The wave and the placed enemy come as a pair because the reader refuses either one without
    // the other. "from" is larger than "to": the wave walks against the direction of the track,
    // towards its start.
    json doc = Level({{"wave", {{"from", 0.45}, {"to", 0.05}, {"entries", {{{"kind", 0}}, {{"kind", 2}}}}}},
                      {"walkingEnemies", {{{"kind", 1}, {"at", 0.3}, {"x", 1.5}, {"walk", true}}}}});
    // Applied last, so an extra "wave" replaces the whole block above. That is why the cases that
    // break one wave key still have to spell out the others.
    for (auto it = extra.begin(); it != extra.end(); ++it) doc[it.key()] = it.value();
    return doc;
}

}  // namespace

// The pieces here are placed to satisfy several rules at once: creatures at 0.02 and 0.5 and the
// cage at 0.47 all stand off the wave's stretch of 0.05 to 0.45, and the second side path is
// offered at 0.55, after the first has come back at 0.49.
TEST(TrackDesign, ReadsTheWaveItsEnemiesWallsSidePathsAndCages) {
    json doc = WaveLevel({
        {"fences", {{{"at", 0.2}, {"width", 60}}, {{"at", 0.21}}}},
        {"failLines", {{{"at", 0.05}}, {{"at", 0.06}, {"x", 1}, {"width", 30}}}},
        {"sidePaths", {{{"from", 0.46}, {"to", 0.49}, {"x", -8}}, {{"from", 0.6}, {"to", 0.9}, {"x", 6}, {"offerAt", 0.55}}}},
        {"cages", {{{"at", 0.47}, {"x", 0.5}}}},
        {"creatures", {{{"level", 2}, {"at", 0.02}}, {{"level", 3}, {"at", 0.5}}}},
    });
    // The default end point at 0.5 would make this level invalid, since a side path has to come
    // back before it and the second one returns at 0.9.
    doc["endPoint"]["at"] = 0.95;
    auto r = Marrowind::ReadLevelDesign(doc, "level_x.json");
    ASSERT_TRUE(r) << r.error;
    const auto& t = r.design->trackObjects;
    ASSERT_TRUE(t.wave);
    EXPECT_NEAR(t.wave->from, 0.45, 1e-6);
    EXPECT_NEAR(t.wave->to, 0.05, 1e-6);
    ASSERT_EQ(t.wave->entries.size(), 2u);
    EXPECT_EQ(t.wave->entries[1].kind, 2);
    ASSERT_EQ(t.walkingEnemies.size(), 1u);
    EXPECT_EQ(t.walkingEnemies[0].kind, 1);
    EXPECT_TRUE(t.walkingEnemies[0].walk);
    EXPECT_FLOAT_EQ(t.walkingEnemies[0].spot.x, 1.5f);
    ASSERT_EQ(t.fences.size(), 2u);
    EXPECT_FLOAT_EQ(t.fences[0].width, 60);
    // The default width of a fence, which is far narrower than the 60 given for the first.
    EXPECT_FLOAT_EQ(t.fences[1].width, 4.5f);
    ASSERT_EQ(t.failLines.size(), 2u);
    // Compared with the constant rather than a number, so the default width of a fail line can be
    // tuned without touching this test.
    EXPECT_FLOAT_EQ(t.failLines[0].width, Marrowind::TrackObjectsDesign::kFailLineWidth);
    EXPECT_FLOAT_EQ(t.failLines[1].width, 30);
    ASSERT_EQ(t.sidePaths.size(), 2u);
    // Left out in the document, "offerAt" stays empty instead of falling back to a share such as
    // 0, which would be a real place on the track.
    EXPECT_FALSE(t.sidePaths[0].offerAt);
    EXPECT_FLOAT_EQ(t.sidePaths[0].x, -8);
    ASSERT_TRUE(t.sidePaths[1].offerAt);
    EXPECT_NEAR(*t.sidePaths[1].offerAt, 0.55, 1e-6);
    ASSERT_EQ(t.cages.size(), 1u);
    EXPECT_FLOAT_EQ(t.cages[0].x, 0.5f);
    // The stretch includes its "to" end. It lies between the two shares whichever is larger, so
    // 0.3 is on it here even though the wave runs from 0.45 down to 0.05, while 0.46 is just
    // beyond.
    EXPECT_TRUE(t.OnWaveStretch(t.wave->to));
    EXPECT_TRUE(t.OnWaveStretch(0.3));
    EXPECT_FALSE(t.OnWaveStretch(0.46));

    // Walking enemies without a wave would win the level at their first death.
    json noWave = Level({{"walkingEnemies", {{{"kind", 0}, {"at", 0.3}}}}, {"fences", json::array()}});
    // The document also holds an empty "fences" list, but the single message that comes back names
    // the walking enemies.
    EXPECT_EQ(Marrowind::ReadLevelDesign(noWave, "level_x.json").error,
              "level_x.json: walkingEnemies: need a \"wave\": without one the first death would win the level");
}

// Covers the rules that tie entries to one another as well as those on single values: what needs a
// wave, what has to lie before the end point, and what has to keep off the wave's stretch.
TEST(TrackDesign, RunEnemyMistakesNameTheFileAndTheEntry) {
    // A case holds a finished document, not just extra keys, because some start from Level() and
    // others from WaveLevel(). Two are easy to misread. The cage at 0.45 sits exactly on the
    // wave's "from" and is refused, so that end counts as part of the stretch. The second side
    // path leaves at 0.35, after the first returns at 0.3, yet fails because its offer at 0.25
    // already counts as its start.
    struct Case { json doc; std::string error; } cases[] = {
        {Level({{"fences", {{{"at", 0.3}}}}}), "level_x.json: fences: need a \"wave\": only a wave level has walking enemies to stop"},
        {Level({{"failLines", {{{"at", 0.3}}}}}),
         "level_x.json: failLines: need a \"wave\": only a wave level has walking enemies to reach them"},
        {Level({{"wave", {{"from", 0.4}, {"to", 0.1}, {"entries", {{{"kind", 0}}}}}}}),
         "level_x.json: wave: needs a placed walking enemy (\"walkingEnemies\"): it is won at one death more than its entries"},
        {WaveLevel({{"wave", {{"from", 0.4}, {"to", 0.1}, {"entries", json::array()}}}}),
         "level_x.json: wave.entries: must list at least one enemy"},
        {WaveLevel({{"wave", {{"from", 0.4}, {"to", 0.4}, {"entries", {{{"kind", 0}}}}}}}), "level_x.json: wave.to: must differ from \"from\""},
        {WaveLevel({{"wave", {{"to", 0.4}, {"entries", {{{"kind", 0}}}}}}}), "level_x.json: wave: needs \"from\" (share of the track, 0 to 1)"},
        {WaveLevel({{"wave", {{"from", 0.6}, {"to", 0.1}, {"entries", {{{"kind", 0}}}}}}}),
         "level_x.json: wave.from: must lie before the end point, whose row any collider ends"},
        {WaveLevel({{"wave", {{"from", 0.4}, {"to", 0.1}, {"entries", {{{"kind", 3}}}}}}}),
         "level_x.json: wave.entries[0].kind: must be a walking enemy kind, a whole number from 0 to 2"},
        {WaveLevel({{"wave", {{"from", 0.4}, {"to", 0.1}, {"entries", {{{"kind", 0}, {"at", 0.3}}}}}}}),
         "level_x.json: wave.entries[0]: unknown key \"at\""},
        {WaveLevel({{"walkingEnemies", {{{"kind", -1}, {"at", 0.3}}}}}),
         "level_x.json: walkingEnemies[0].kind: must be a walking enemy kind, a whole number from 0 to 2"},
        {WaveLevel({{"walkingEnemies", {{{"kind", 0}, {"at", 0.3}, {"walk", "yes"}}}}}),
         "level_x.json: walkingEnemies[0].walk: must be true or false"},
        {WaveLevel({{"walkingEnemies", {{{"kind", 0}, {"at", 0.7}}}}}),
         "level_x.json: walkingEnemies[0].at: must lie before the end point, whose row any collider ends"},
        {WaveLevel({{"failLines", {{{"at", 0.1}, {"width", 0}}}}}), "level_x.json: failLines[0].width: must be above 0"},
        {WaveLevel({{"fences", {{{"at", 0.3}, {"jump", true}}}}}), "level_x.json: fences[0]: unknown key \"jump\""},
        {WaveLevel({{"creatures", {{{"level", 2}, {"at", 0.2}}}}}),
         "level_x.json: creatures[0].at: must lie off the wave's stretch, where a walking enemy would spend it"},
        {WaveLevel({{"cages", {{{"at", 0.45}}}}}),
         "level_x.json: cages[0].at: must lie off the wave's stretch, where a walking enemy would open it"},
        {Level({{"sidePaths", {{{"from", 0.3}, {"to", 0.2}, {"x", 8}}}}}), "level_x.json: sidePaths[0].to: must lie past \"from\""},
        {Level({{"sidePaths", {{{"from", 0.3}, {"to", 0.5}, {"x", 8}}}}}),
         "level_x.json: sidePaths[0].to: must come back before the end point"},
        {Level({{"sidePaths", {{{"from", 0.1}, {"to", 0.3}}}}}), "level_x.json: sidePaths[0]: needs \"x\", how far beside the track it runs"},
        {Level({{"sidePaths", {{{"from", 0.1}, {"to", 0.3}, {"x", -2.5}}}}}),
         "level_x.json: sidePaths[0].x: must lie at least 6 m beside the track, clear of its widest lane"},
        {Level({{"sidePaths", {{{"from", 0.1}, {"to", 0.3}, {"x", 8}, {"offerAt", 0.1}}}}}),
         "level_x.json: sidePaths[0].offerAt: must lie before \"from\""},
        {Level({{"sidePaths", {{{"from", 0.1}, {"to", 0.3}, {"x", 8}}, {{"from", 0.35}, {"to", 0.4}, {"x", 8}, {"offerAt", 0.25}}}}}),
         "level_x.json: sidePaths[1]: must start after the side path before it comes back"},
        {Level({{"cages", {{{"x", 1}}}}}), "level_x.json: cages[0]: needs \"at\" (share of the track, 0 to 1)"},
    };
    for (const auto& c : cases) {
        // Passed on as it stands, with no Level() around it: the table has already chosen the
        // base.
        auto r = Marrowind::ReadLevelDesign(c.doc, "level_x.json");
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, c.error);
    }
}

// The boss block carries only health. Both places are derived from the end point, so moving the
// end point moves the fight with it.
TEST(TrackDesign, ABossStandsPastTheEndPointInPlaceOfTheCreatureRow) {
    auto r = Marrowind::ReadLevelDesign(Level({{"boss", {{"health", 120}}}}), "level_x.json");
    ASSERT_TRUE(r) << r.error;
    const auto& boss = r.design->trackObjects.boss;
    ASSERT_TRUE(boss.has_value());
    EXPECT_EQ(boss->health, 120);
    EXPECT_NEAR(boss->areaAt, 0.58, 1e-4);  // 8 m past the end point of a 100 m track
    EXPECT_NEAR(boss->bossAt, 0.70, 1e-4);  // and 12 m further
    // A level has one kind of ending. With a boss the creature row stays empty, and a document
    // that asks for both is refused in the next test.
    EXPECT_TRUE(r.design->trackObjects.endCreatureLevels.empty());
    // Without the block there is no boss at all, rather than one with default health.
    EXPECT_FALSE(Marrowind::ReadLevelDesign(Level({}), "level_x.json").design->trackObjects.boss);
}

TEST(TrackDesign, BossMistakesNameTheFileAndTheEntry) {
    // The range is tried just outside both ends, with 0 and 100001; a fraction, a text and a
    // missing key all get the same message as a number out of range. In the last case the end
    // point is at 80 m, so the boss would stand at 80 + 8 + 12 = 100 m. Being 3 m short means the
    // track has to reach 103 m, 3 m behind the boss.
    struct Case { json extra; std::string error; } cases[] = {
        {{{"boss", {{"health", 0}}}}, "level_x.json: boss.health: must be a whole number from 1 to 100000"},
        {{{"boss", {{"health", 2.5}}}}, "level_x.json: boss.health: must be a whole number from 1 to 100000"},
        {{{"boss", {{"health", "lots"}}}}, "level_x.json: boss.health: must be a whole number from 1 to 100000"},
        {{{"boss", {{"health", 100001}}}}, "level_x.json: boss.health: must be a whole number from 1 to 100000"},
        {{{"boss", json::object()}}, "level_x.json: boss.health: must be a whole number from 1 to 100000"},
        {{{"boss", {{"health", 100}, {"speed", 2}}}}, "level_x.json: boss: unknown key \"speed\""},
        {{{"boss", {100}}}, "level_x.json: boss: must be an object {...}"},
        {{{"boss", {{"health", 100}}}, {"endCreatures", {2, 3}}},
         "level_x.json: boss: a level ends in end-point creatures or a boss, not both"},
        {{{"boss", {{"health", 100}}}, {"endPoint", {{"at", 0.8}}}},
         "level_x.json: boss: the track ends 3 m too early for the fight past the end point"},
    };
    for (const auto& c : cases) {
        auto r = Marrowind::ReadLevelDesign(Level(c.extra), "level_x.json");
        EXPECT_FALSE(r) << c.error;
        EXPECT_EQ(r.error, c.error);
    }
    json noEnd = Level({{"boss", {{"health", 100}}}});
    // A boss has no "at" of its own, so without an end point there is nothing to measure its place
    // from.
    noEnd.erase("endPoint");
    EXPECT_EQ(Marrowind::ReadLevelDesign(noEnd, "level_x.json").error,
              "level_x.json: boss: needs an \"endPoint\" on the track (\"at\") to stand after");
}

// Sword gates use the same gate entries as the plain gate rows, with kind, count and x, but they
// take no "moving" block; the mistake table that follows shows that key being refused.
TEST(TrackDesign, ReadsTheSwordRingItsGatesAndPickupsAndTheFireRateGates) {
    auto r = Marrowind::ReadLevelDesign(
        Level({{"swordRing", {{"swords", 3}}},
               {"swordGates", {{{"at", 0.3}, {"gates", {{{"kind", "x"}, {"count", 2}, {"x", -1.5}}, {{"kind", "-"}, {"count", 7}}}}}}},
               {"swordPickups", {{{"at", 0.2}, {"x", 1.5}}}},
               {"swordAdders", {{{"at", 0.25}, {"x", -1.5}, {"count", 3}}}},
               {"fireRateGates", {{{"at", 0.4}, {"seconds", 0.15}}}}}),
        "level_x.json");
    ASSERT_TRUE(r) << r.error;
    const auto& t = r.design->trackObjects;
    EXPECT_EQ(t.swordRing, 3);
    ASSERT_EQ(t.swordGates.size(), 1u);
    EXPECT_NEAR(t.swordGates[0].at, 0.3, 1e-6);
    ASSERT_EQ(t.swordGates[0].gates.size(), 2u);
    EXPECT_EQ(t.swordGates[0].gates[0].kind, GateTypes::Multipler);
    // The subtraction gate is read only here; the plain gate rows above cover "+" and "x". The
    // count stays positive at 7, with the sign carried by the kind.
    EXPECT_EQ(t.swordGates[0].gates[1].kind, GateTypes::Subtraction);
    EXPECT_EQ(t.swordGates[0].gates[1].count, 7);
    ASSERT_EQ(t.swordPickups.size(), 1u);
    EXPECT_FLOAT_EQ(t.swordPickups[0].x, 1.5f);
    ASSERT_EQ(t.swordAdders.size(), 1u);
    EXPECT_EQ(t.swordAdders[0].count, 3);
    EXPECT_FLOAT_EQ(t.swordAdders[0].spot.x, -1.5f);
    ASSERT_EQ(t.fireRateGates.size(), 1u);
    EXPECT_FLOAT_EQ(t.fireRateGates[0].seconds, 0.15f);
    // A level without the block reports no ring.
    EXPECT_FALSE(Marrowind::ReadLevelDesign(Level({}), "level_x.json").design->trackObjects.swordRing);
}

TEST(TrackDesign, SwordAndFireRateMistakesNameTheFileAndTheEntry) {
    // The lower bounds differ on purpose of the values: a ring may start with 0 swords, while an
    // adder has to give at least 1. A missing "count" is reported like a bad one, but a missing
    // "seconds" has a message of its own, apart from the range of 0 to 60 and the check that it is
    // a number.
    struct Case { json extra; std::string error; } cases[] = {
        {{{"swordRing", {{"swords", -1}}}}, "level_x.json: swordRing.swords: must be a whole number from 0 to 100"},
        {{{"swordRing", {{"swords", 101}}}}, "level_x.json: swordRing.swords: must be a whole number from 0 to 100"},
        {{{"swordRing", {{"swords", 2}, {"radius", 3}}}}, "level_x.json: swordRing: unknown key \"radius\""},
        {{{"swordGates", {{{"at", 0.3}}}}}, "level_x.json: swordGates[0].gates: must list at least one gate"},
        {{{"swordGates", {{{"at", 0.3}, {"gates", {{{"kind", "/"}, {"count", 2}}}}}}}},
         "level_x.json: swordGates[0].gates[0].kind: must be \"x\", \"+\" or \"-\""},
        {{{"swordGates", {{{"at", 1.3}, {"gates", {{{"kind", "+"}, {"count", 2}}}}}}}},
         "level_x.json: swordGates[0].at: must lie from 0 (track start) to 1 (track end)"},
        {{{"swordGates", {{{"at", 0.3}, {"moving", {{"speed", 1}}}, {"gates", {{{"kind", "+"}, {"count", 2}}}}}}}},
         "level_x.json: swordGates[0]: unknown key \"moving\""},
        {{{"swordPickups", {{{"x", 0}}}}}, "level_x.json: swordPickups[0]: needs \"at\" (share of the track, 0 to 1)"},
        {{{"swordAdders", {{{"at", 0.2}, {"count", 0}}}}}, "level_x.json: swordAdders[0].count: must be a whole number from 1 to 100"},
        {{{"swordAdders", {{{"at", 0.2}}}}}, "level_x.json: swordAdders[0].count: must be a whole number from 1 to 100"},
        {{{"fireRateGates", {{{"at", 0.4}}}}}, "level_x.json: fireRateGates[0]: needs \"seconds\", how much it shortens the fire interval"},
        {{{"fireRateGates", {{{"at", 0.4}, {"seconds", -0.1}}}}}, "level_x.json: fireRateGates[0].seconds: must lie from 0 to 60"},
        {{{"fireRateGates", {{{"at", 0.4}, {"seconds", "fast"}}}}}, "level_x.json: fireRateGates[0].seconds: must be a number"},
    };
    for (const auto& c : cases) {
        auto r = Marrowind::ReadLevelDesign(Level(c.extra), "level_x.json");
        EXPECT_FALSE(r) << c.error;
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(TrackDesign, ReadsTheShootingBossAndNamesItsMistakes) {
    // Another file name than in the other tests, which shows that the prefix of the messages comes
    // from this argument. Unlike the end-point boss, this one is given its own place by "at".
    auto r = Marrowind::ReadLevelDesign(Level({{"shootingBoss", {{"at", 0.9}, {"health", 250}, {"speed", 3}}}}), "shooting_x.json");
    ASSERT_TRUE(r) << r.error;
    ASSERT_TRUE(r.design->trackObjects.shootingBoss.has_value());
    EXPECT_NEAR(r.design->trackObjects.shootingBoss->at, 0.9, 1e-6);
    EXPECT_EQ(r.design->trackObjects.shootingBoss->health, 250);
    EXPECT_FLOAT_EQ(r.design->trackObjects.shootingBoss->speed, 3);
    EXPECT_FLOAT_EQ(r.design->trackObjects.shootingBoss->delay, 1) << "a second after the tap unless the file says";

    // The later cases put the boss at 1, the very end of the track, which is still a valid share;
    // so the other key in each of them is the one at fault.
    struct Case { json extra; std::string error; } cases[] = {
        {{{"shootingBoss", {{"health", 250}}}}, "shooting_x.json: shootingBoss: needs \"at\" (share of the track, 0 to 1)"},
        {{{"shootingBoss", {{"at", 1}, {"health", 0}}}}, "shooting_x.json: shootingBoss.health: must be a whole number from 1 to 100000"},
        {{{"shootingBoss", {{"at", 1}, {"health", 10}, {"speed", 0}}}}, "shooting_x.json: shootingBoss.speed: must be above 0"},
        {{{"shootingBoss", {{"at", 1}, {"health", 10}, {"delay", -1}}}}, "shooting_x.json: shootingBoss.delay: must be 0 or more"},
        {{{"shootingBoss", {{"at", 1}, {"health", 10}, {"armour", 5}}}}, "shooting_x.json: shootingBoss: unknown key \"armour\""},
    };
    for (const auto& c : cases) {
        auto bad = Marrowind::ReadLevelDesign(Level(c.extra), "shooting_x.json");
        EXPECT_FALSE(bad) << c.error;
        EXPECT_EQ(bad.error, c.error);
    }
}
