#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>
#include <string>

#include <unistd.h>

#include "args.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/hub/area_boss.hpp"
#include "platform/scene_object.hpp"
#include "platform/time.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "play_session.hpp"
#include "support/env_var.hpp"
#include "support/temp_dir.hpp"

namespace {

class PlaySessionTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = testing_support::UniqueTempDir(std::string("critter_play_") +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    PlayOptions Options(std::uint64_t seed) const {
        PlayOptions o;
        o.seed = seed;
        o.dataDir = dir.string();
        o.contentDir = CRITTER_CONTENT_DIR;
        o.quiet = true;
        return o;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

}  // namespace

TEST_F(PlaySessionTest, OneLevelWithAFixedSeedCompletesAndCountsOn) {
    PlaySummary first;
    std::vector<std::string> printed;
    ASSERT_EQ(RunPlay(Options(3), first, [&](const std::string& l) { printed.push_back(l); }), 0) << first.error;
    EXPECT_EQ(first.levelsPlayed, 1);
    EXPECT_EQ(first.completed, 1);
    EXPECT_EQ(first.failed, 0);
    EXPECT_EQ(first.levelReached, 2);  // the counter moved on once
    EXPECT_EQ(std::count(first.analyticsEvents.begin(), first.analyticsEvents.end(), "Level_Complete_0"), 1);
    EXPECT_EQ(std::count_if(first.analyticsEvents.begin(), first.analyticsEvents.end(),
                            [](const std::string& e) { return e.rfind("Level_", 0) == 0; }),
              1);  // one end, one event
    EXPECT_TRUE(Has(first.log, "tap to play (level 1)"));
    EXPECT_TRUE(Has(first.log, "state Gameplay (level 1)"));
    EXPECT_TRUE(Has(first.log, "passed: creature level"));
    EXPECT_TRUE(Has(first.log, "end point reached"));
    EXPECT_TRUE(Has(first.log, "panel CompletePanel shown"));
    EXPECT_TRUE(Has(first.log, "press ClaimButton"));
    EXPECT_GT(first.frames, 0);
    for (const auto& l : printed) EXPECT_EQ(l.find("Summary:"), std::string::npos);  // quiet

    // The same folder goes on where the first run stopped, and the same seed plays the same.
    PlaySummary second;
    ASSERT_EQ(RunPlay(Options(3), second, nullptr), 0) << second.error;
    EXPECT_TRUE(Has(second.log, "tap to play (level 2)"));
    const bool won = second.completed == 1;
    EXPECT_EQ(second.levelReached, won ? 3 : 2);
    EXPECT_EQ(std::count(second.analyticsEvents.begin(), second.analyticsEvents.end(),
                         won ? "Level_Complete_1" : "Level_Fail_1"),
              1);
}

// Always taking the poorer gate, the autopilot fails the first level; it takes the fail panel's
// revive by a tap, once.
// The frame probes bracket each of the host's frames alone: one frame passes between a probe's
// before and after, and the run's own per-frame work (the window's afterFrame here) falls outside.
TEST_F(PlaySessionTest, TheFrameProbesBracketEachHostFrameAndNothingElse) {
    PlayOptions o = Options(1);
    long frames = 0, faults = 0, at = -1;
    bool inside = false;
    o.beforeHostFrame = [&](platform::Host&) {
        faults += inside;
        inside = true;
        at = platform::Time::frameCount;
    };
    o.afterHostFrame = [&](platform::Host&) {
        faults += !inside || platform::Time::frameCount != at + 1;
        inside = false;
        ++frames;
    };
    long seen = 0;
    o.afterFrame = [&](platform::Host&) {
        faults += inside;
        ++seen;
        return true;
    };
    PlaySummary s;
    ASSERT_EQ(RunPlay(o, s, nullptr), 0) << s.error;
    EXPECT_GT(frames, 100);
    EXPECT_EQ(frames, seen);
    EXPECT_EQ(faults, 0);
}

TEST_F(PlaySessionTest, AFailedRunIsRevivedThroughTheFailPanelsButton) {
    PlayOptions o = Options(2);
    o.poorChoiceChance = 1.0;
    PlaySummary s;
    ASSERT_EQ(RunPlay(o, s, nullptr), 0) << s.error;
    EXPECT_EQ(s.revived, 1);
    EXPECT_TRUE(Has(s.log, "press ReviveButton"));
    EXPECT_TRUE(Has(s.log, "revived (level 1)"));
    EXPECT_GE(std::count(s.analyticsEvents.begin(), s.analyticsEvents.end(), "Level_Fail_0"), 1);
}

TEST_F(PlaySessionTest, WithoutTheRevivesRewardTheRetryButtonReplaysTheLevel) {
    PlayOptions o = Options(2);
    o.poorChoiceChance = 1.0;
    o.levels = 2;
    o.adFlags = {"userAnswer=CloseEarly"};
    PlaySummary s;
    ASSERT_EQ(RunPlay(o, s, nullptr), 0) << s.error;
    EXPECT_EQ(s.revived, 0);
    EXPECT_EQ(s.failed, 2);
    EXPECT_EQ(s.levelReached, 1) << "the first level, played twice";
    EXPECT_TRUE(Has(s.log, "revive: no reward"));
    EXPECT_TRUE(Has(s.log, "press RetryButton"));
    EXPECT_EQ(std::count_if(s.log.begin(), s.log.end(),
                            [](const std::string& l) { return l.find("tap to play (level 1)") != std::string::npos; }),
              2);
}

// What the shipped levels place and what the run meets there, as the play log names each. The
// seed is one whose road also has the autopilot hurt by a run creature once (it seldom is).
TEST_F(PlaySessionTest, TenLevelsMeetEveryKindOfTrackPieceAndTheLogNamesEach) {
    PlayOptions o = Options(1);
    o.levels = 10;
    PlaySummary s;
    ASSERT_EQ(RunPlay(o, s, nullptr), 0) << s.error;
    for (const char* meeting : {"trampoline: jumped", "fall-off zone passed clear", "keeping clear of the fall-off zone",
                                "fence: passed through", "timed magnet picked up", "switch passed: it showed food",
                                "switch passed: it showed a hurdle", "hurdle passed clear", "remote switch passed",
                                "tapping the special boost", "special boost: +", "end piece", "gate ", "speed pad",
                                "end creature", "tapping to throw at the boss"})
        EXPECT_TRUE(Has(s.log, meeting)) << meeting;
    EXPECT_FALSE(Has(s.log, "thrown off the track")) << "the autopilot keeps clear of fall-offs";

    // The run's encounters, each named as the game raises it and counted in the summary: the wave
    // level lets one walking enemy slip past to its fail line, which fails the run, and the
    // revive's run goes on to win the wave.
    for (const char* meeting : {" eaten at creature level ", "hurt by creature ", "walking enemy killed by the creature",
                                "walking enemy killed at a fence", "fail line passed", "fail line crossed by a walking enemy",
                                "wave done: every walking enemy is down", "junction taken in: onto a side path at speed 10",
                                "junction taken out: back onto the track at speed ", "side bonus path offered",
                                "side bonus path opened", "cage opened"})
        EXPECT_TRUE(Has(s.log, meeting)) << meeting;
    EXPECT_GE(s.completed, 8) << "most levels are won";

    // On the wave level: the crossing fails the run, the revive goes on, the wave is won after it.
    auto at = [&](const std::string& part, std::size_t from = 0) {
        for (std::size_t i = from; i < s.log.size(); ++i)
            if (s.log[i].find(part) != std::string::npos) return i;
        return s.log.size();
    };
    const std::size_t crossed = at("fail line crossed");
    ASSERT_LT(crossed, s.log.size());
    EXPECT_NE(s.log[crossed + 1].find("state Fail (level 3)"), std::string::npos) << s.log[crossed + 1];
    const std::size_t revived = at("revived (level 3)", crossed);
    const std::size_t won = at("wave done", revived);
    ASSERT_LT(won, s.log.size());
    EXPECT_NE(s.log[won + 1].find("state Complete (level 3)"), std::string::npos) << "the win follows its cause";
    EXPECT_EQ(at("fail line crossed", crossed + 1), s.log.size()) << "one crossing, never after the win";

    // Every junction taken onto a side path leads back onto the track.
    EXPECT_EQ(std::count_if(s.log.begin(), s.log.end(), [](const std::string& l) { return l.find("junction taken in") != std::string::npos; }),
              std::count_if(s.log.begin(), s.log.end(), [](const std::string& l) { return l.find("junction taken out") != std::string::npos; }));
    EXPECT_EQ(s.failLineCrossings, 1);
    EXPECT_EQ(s.wavesWon, 1);
    EXPECT_GE(s.enemiesKilled, 9);
    EXPECT_GT(s.creaturesEaten, 0);
    EXPECT_GT(s.creaturesHurt, 0);
    EXPECT_EQ(s.junctionsTaken, 4);
    EXPECT_EQ(s.cagesOpened, 2);
}

// A won level's claim leads on as the game routes it, and only main levels count: with fresh
// counters the first claim walks into the hub, the second (its skin completed) loads the shooting
// level and the third (the race counter reached) the race; each bonus scene is played to its own
// claim, which leads back to the main level.
TEST_F(PlaySessionTest, ClaimsFollowTheRoadThroughTheHubAndTheBonusScenes) {
    PlayOptions o = Options(1);
    o.levels = 3;
    o.quiet = false;
    PlaySummary s;
    std::vector<std::string> printed;
    ASSERT_EQ(RunPlay(o, s, [&](const std::string& l) { printed.push_back(l); }), 0) << s.error;
    ASSERT_EQ(s.completed, 3) << "the road below needs three wins";
    EXPECT_EQ(s.levelsPlayed, 3) << "bonus scenes are not levels";
    EXPECT_EQ(s.levelReached, 4);
    EXPECT_EQ(s.hubVisits, 1);
    EXPECT_EQ(s.bonusScenes, 2);
    for (const char* line : {"bonus bar: x", "skin 1 progress: 50%", "skin 1 progress: 100%", "skin complete",
                             "hub arrival (level 1)", "press HubNextButton", "bonus scene ShootingLevel loaded",
                             "bonus scene RaceLevel loaded", "tap to play (level 3)", "press WatchAdButton",
                             "press PlayButton", "gun Pistol", "fire-rate gate -", "boss defeated",
                             "race: the player finishes", "race over"})
        EXPECT_TRUE(Has(s.log, line)) << line;
    EXPECT_EQ(std::count_if(s.log.begin(), s.log.end(),
                            [](const std::string& l) { return l.find("bonus bar: x") != std::string::npos; }),
              5) << "one payout a claim, the bonus scenes' claims included";
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(printed.back().find("2 bonus scene(s) visited, 1 hub visit(s)"), std::string::npos) << printed.back();
}

// The hub after the first claim, walked by the joystick: each of its pieces in turn, then the
// next button; the summary counts what the walk won, and a second run keeps the cleared house.
TEST_F(PlaySessionTest, TheHubIsWalkedPieceByPieceBeforeItsNextButton) {
    PlayOptions o = Options(1);
    o.quiet = false;
    PlaySummary s;
    std::vector<std::string> printed;
    ASSERT_EQ(RunPlay(o, s, [&](const std::string& l) { printed.push_back(l); }), 0) << s.error;
    ASSERT_EQ(s.hubVisits, 1);
    EXPECT_EQ(s.bossesBeaten, 1);
    EXPECT_EQ(s.cagesUnlocked, 1);
    // In this order, each once its turn has come.
    auto at = s.log.begin();
    for (const char* line : {"hub arrival (level 1)", "autopilot: walking to the level pickup", "hub: level pickup touched",
                             "hub: level pickup rewarded", "autopilot: eating the pedestrians", "hub: pedestrian eaten",
                             "autopilot: following the boss arrow", "hub: boss AreaBoss_Fox (level 04) eaten",
                             "autopilot: standing still in pay-zone DinoCage", "hub: pay-zone DinoCage unlocked",
                             "autopilot: buying stand DinoStand's upgrade for $100",
                             "hub: stand DinoStand upgraded to level 1 (next: $250)", "press HubNextButton",
                             "scene MainLevel loaded (level 2)"}) {
        at = std::find_if(at, s.log.end(), [&](const std::string& l) { return l.find(line) != std::string::npos; });
        ASSERT_NE(at, s.log.end()) << line;
    }
    EXPECT_FALSE(Has(s.log, "hub: hit by boss"));
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(printed.back().find("1 hub visit(s), 1 hub boss(es) beaten, 1 hub cage(s) unlocked"), std::string::npos)
        << printed.back();

    // The same data folder, on to the next hub visit (after the two bonus scenes): the fox's
    // house stays cleared and the dinosaur cage open, so the walk goes on to what is left.
    o.quiet = true;
    o.levels = 3;
    PlaySummary again;
    ASSERT_EQ(RunPlay(o, again, nullptr), 0) << again.error;
    ASSERT_EQ(again.hubVisits, 1);
    EXPECT_EQ(again.bossesBeaten, 0);
    EXPECT_TRUE(Has(again.log, "autopilot: the boss arrow shows no boss the creature can eat"));
    EXPECT_FALSE(Has(again.log, "pay-zone DinoCage"));
    EXPECT_TRUE(Has(again.log, "hub: pay-zone RabbitCage unlocked"));
}

// A boss that reaches the player in the hub (here one carried onto it frame after frame, however
// the walk keeps away) kills it at the fifth hit; the session then takes the defeat panel's
// continue, which goes on to the next level.
TEST_F(PlaySessionTest, ADefeatInTheHubGoesOnThroughTheDefeatPanelsContinue) {
    PlayOptions o = Options(1);
    bool defeated = false;
    o.afterFrame = [&](platform::Host&) {
        if (GameManagers::gameState == GameState::FreePlay) defeated = true;
        if (defeated) return true;
        RefrenceManager* refs = RefrenceManager::Instance();
        SpiderController* player = refs ? refs->spiderController.alive() : nullptr;
        Marrowind::PlayerShifting* shift = platform::FindObjectOfType<Marrowind::PlayerShifting>();
        if (!player || !shift || !shift->nextButton.alive() || !shift->nextButton->activeInHierarchy()) return true;
        for (Marrowind::AreaBoss* boss : platform::FindObjectsOfType<Marrowind::AreaBoss>())
            if (boss->gameObject()->name() == "AreaBoss_Dragon") boss->transform()->SetPosition(player->transform()->position());
        return true;
    };
    PlaySummary s;
    ASSERT_EQ(RunPlay(o, s, nullptr), 0) << s.error;
    EXPECT_TRUE(defeated);
    EXPECT_EQ(std::count_if(s.log.begin(), s.log.end(),
                            [](const std::string& l) { return l.find("hub: hit by boss AreaBoss_Dragon") != std::string::npos; }),
              4);
    auto at = s.log.begin();
    for (const char* line : {"hub: killed by boss AreaBoss_Dragon (level 14)", "state FreePlay (level 1)",
                             "press HubContinueButton", "scene MainLevel loaded (level 2)"}) {
        at = std::find_if(at, s.log.end(), [&](const std::string& l) { return l.find(line) != std::string::npos; });
        ASSERT_NE(at, s.log.end()) << line;
    }
    EXPECT_FALSE(Has(s.log, "press HubNextButton"));
}

// Without the claim's reward nothing is paid: the countdown brings the decline, which goes on
// along the same road.
TEST_F(PlaySessionTest, WithoutTheClaimsRewardTheDeclineGoesOnWithoutABonus) {
    PlayOptions o = Options(1);
    o.adFlags = {"userAnswer=CloseEarly"};
    PlaySummary s;
    ASSERT_EQ(RunPlay(o, s, nullptr), 0) << s.error;
    ASSERT_EQ(s.completed, 1);
    EXPECT_FALSE(Has(s.log, "bonus bar: x"));
    EXPECT_TRUE(Has(s.log, "press NoThanksButton"));
    EXPECT_EQ(s.hubVisits, 1);
    EXPECT_EQ(s.levelReached, 2);
}

TEST_F(PlaySessionTest, SameSeedSameRun) {
    PlaySummary a, b;
    ASSERT_EQ(RunPlay(Options(5), a, nullptr), 0) << a.error;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_EQ(RunPlay(Options(5), b, nullptr), 0) << b.error;
    EXPECT_EQ(a.log, b.log);
    EXPECT_EQ(a.frames, b.frames);
}

// A callback that throws is a fault of the game's code and ends the run with exit 1, named in
// the error; an error line that only reads like one (a service's own outcome) is not a fault.
TEST_F(PlaySessionTest, OnlyACallbackThatThrowsCountsAsAFault) {
    struct Case {
        bool throws;
        int code;
        int faults;
    };
    for (const Case c : {Case{true, 1, 1}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.throws ? "a throwing frame hook" : "an error line shaped like a fault");
        PlayOptions o = Options(1);
        int frame = 0;
        o.afterFrame = [&](platform::Host& host) {
            if (++frame != 5) return true;
            if (c.throws)
                host.world().AddHook(platform::Phase::Timers, [fired = false]() mutable {
                    if (!std::exchange(fired, true)) throw std::runtime_error("hook broke");
                });
            else
                platform::Debug::LogError("Update: a service's own outcome");
            return true;
        };
        PlaySummary s;
        EXPECT_EQ(RunPlay(o, s, nullptr), c.code) << s.error;
        EXPECT_EQ(s.faults, c.faults);
        EXPECT_GE(s.errorsLogged, 1);
        if (c.throws) {
            EXPECT_NE(s.error.find("the first: frame hook: hook broke"), std::string::npos) << s.error;
        }
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
}

TEST_F(PlaySessionTest, MissingContentIsAClearError) {
    PlayOptions o = Options(1);
    o.contentDir = (dir / "nothing").string();
    PlaySummary s;
    std::vector<std::string> printed;
    EXPECT_NE(RunPlay(o, s, [&](const std::string& l) { printed.push_back(l); }), 0);
    EXPECT_FALSE(s.error.empty());
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back().rfind("critter-run: ", 0), 0u) << printed.back();
}

// The main level's content is read behind the boot screen; a broken file in it still ends the
// run with its name before any level is played, whichever kind of file it is.
TEST_F(PlaySessionTest, ABrokenContentFileEndsTheRunBeforeAnyLevelNamingTheFile) {
    const std::filesystem::path content = dir / "content";
    for (const char* broken : {"levels/level_07.json", "data/speeds.json", "levels/shooting/shooting_02.json"}) {
        std::filesystem::remove_all(content);
        std::filesystem::copy(CRITTER_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        std::ofstream(content / broken) << "{ broken";
        PlayOptions o = Options(1);
        o.dataDir = (dir / "saves").string();
        o.contentDir = content.string();
        o.quiet = false;
        PlaySummary s;
        std::vector<std::string> printed;
        EXPECT_EQ(RunPlay(o, s, [&](const std::string& l) { printed.push_back(l); }), 1) << broken;
        EXPECT_NE(s.error.find("the main level's content has errors"), std::string::npos) << s.error;
        const std::string name = std::filesystem::path(broken).filename().string();
        EXPECT_NE(s.error.find(name), std::string::npos) << broken << ": " << s.error;
        EXPECT_EQ(s.levelsPlayed, 0);
        EXPECT_FALSE(Has(s.log, "tap to play")) << broken;
        EXPECT_FALSE(Has(printed, "scene MainLevel")) << broken;
    }
}

// Counters at the top of int once wrapped on their next step ("level -2147483648") and were saved
// wrapped; now they stay at the top, in the log and in the file.
TEST_F(PlaySessionTest, StoredCountersAtTheTopOfIntStayThereThroughARun) {
    const std::vector<std::string> keys = {"MainLevel", "savedcoins", "Diamond", "CharacterUpgradeLevel",
                                           "SpeedUpgradeLevel", "CharacterUpgradeCharcterUpGradeCount",
                                           "MoveSpeedUpgrademoveSpeed"};
    {
        nlohmann::json prefs = {{"ints", nlohmann::json::object()}, {"floats", nlohmann::json::object()},
                                {"strings", nlohmann::json::object()}};
        prefs["ints"]["InitialCash"] = 1;
        for (const auto& key : keys) prefs["ints"][key] = std::numeric_limits<int>::max();
        std::ofstream(dir / "prefs.json") << prefs.dump();
    }
    PlayOptions o = Options(3);
    o.levels = 2;
    PlaySummary s;
    ASSERT_EQ(RunPlay(o, s, nullptr), 0) << s.error;
    EXPECT_TRUE(Has(s.log, "tap to play (level 2147483647)"));
    EXPECT_FALSE(Has(s.log, "-2147483")) << "nothing wrapped";
    EXPECT_EQ(s.levelReached, std::numeric_limits<int>::max());
    std::ifstream in(dir / "prefs.json");
    const nlohmann::json saved = nlohmann::json::parse(in);
    for (const auto& [key, value] : saved["ints"].items()) EXPECT_GE(value.get<long long>(), 0) << key;
    EXPECT_EQ(saved["ints"]["MainLevel"], std::numeric_limits<int>::max());
    EXPECT_EQ(saved["ints"]["savedcoins"], std::numeric_limits<int>::max());
}

// A data folder that cannot keep anything is refused before the run, with one line and exit 1.
TEST_F(PlaySessionTest, ADataFolderThatCannotBeWrittenIsRefusedAtStart) {
    std::ofstream(dir / "a-file") << "not a folder";
    for (const std::string& folder : {(dir / "a-file").string(), (dir / "a-file" / "below").string()}) {
        SCOPED_TRACE(folder);
        PlayOptions o = Options(1);
        o.dataDir = folder;
        PlaySummary s;
        std::vector<std::string> printed;
        EXPECT_EQ(RunPlay(o, s, [&](const std::string& l) { printed.push_back(l); }), 1);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].rfind("critter-run: the data folder cannot be written", 0), 0u) << printed[0];
        EXPECT_EQ(s.levelsPlayed, 0);
    }
    PlayOptions fresh = Options(1);
    fresh.dataDir = (dir / "new" / "saves").string();
    PlaySummary s;
    EXPECT_EQ(RunPlay(fresh, s, nullptr), 0) << "a folder that does not exist yet is made";
    EXPECT_TRUE(std::filesystem::exists(dir / "new" / "saves" / "prefs.json"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new" / "saves" / ".critter-run-probe"));
}

// Without --data-dir the run keeps its saves in a scratch folder of its own; one that cannot be
// made ends the run at once, where it once saved into the working folder for the next run to find.
TEST_F(PlaySessionTest, AScratchFolderThatCannotBeMadeEndsTheRunAtStart) {
    testing_support::EnvVar tmp("TMPDIR", "/proc");
    PlayOptions o = Options(1);
    o.dataDir.clear();
    PlaySummary s;
    std::vector<std::string> printed;
    EXPECT_EQ(RunPlay(o, s, [&](const std::string& l) { printed.push_back(l); }), 1);
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(printed.back().find("critter-run: cannot make the host's data folder /proc/"), std::string::npos)
        << printed.back();
    EXPECT_EQ(s.levelsPlayed, 0);
    EXPECT_FALSE(std::filesystem::exists("prefs.json"));
}

// Saves that fail during the run once left exit code 0 and a summary that read as progress kept.
TEST_F(PlaySessionTest, ASaveThatFailsDuringTheRunEndsItWithExitOneAndSaysSo) {
    PlayOptions o = Options(3);
    o.quiet = false;
    // A folder where the store's temporary file goes makes every later save fail.
    o.afterFrame = [this](platform::Host&) {
        std::filesystem::create_directories(dir / "prefs.json.tmp");
        return true;
    };
    PlaySummary s;
    std::vector<std::string> printed;
    EXPECT_EQ(RunPlay(o, s, [&](const std::string& l) { printed.push_back(l); }), 1);
    EXPECT_GT(s.failedSaves, 0);
    EXPECT_EQ(s.levelsPlayed, 1) << "the run itself goes on";
    EXPECT_TRUE(Has(printed, "save(s) failed; progress was not saved"));
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back().rfind("Summary: ", 0), 0u);
    EXPECT_NE(printed.back().find("progress was not saved"), std::string::npos) << printed.back();
}

// Settings the run cannot use are refused with one clean line and exit code 2, never an abort.
TEST_F(PlaySessionTest, UnusableAdSettingsAreOneCleanRefusal) {
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "{\"fill\":";
    deep += "true" + std::string(20000, '}');
    struct Case {
        const char* what;
        std::vector<std::string> flags;
        std::string fileText;
        const char* fragment;
    };
    const Case cases[] = {
        {"a flag that is not UTF-8", {"loadLatency=\xff"}, "", "not valid UTF-8"},
        {"a number past double range in the file", {}, R"({"loadLatency": 1e400})", "number overflow"},
        {"a file nested 20000 deep", {}, deep, "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayOptions o = Options(1);
        o.adFlags = c.flags;
        if (!c.fileText.empty()) {
            o.adsFile = (dir / "ads.json").string();
            std::ofstream(o.adsFile) << c.fileText;
        }
        PlaySummary s;
        std::vector<std::string> printed;
        EXPECT_EQ(RunPlay(o, s, [&](const std::string& l) { printed.push_back(l); }), 2);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].rfind("critter-run: ad settings: ", 0), 0u) << printed[0];
        EXPECT_NE(printed[0].find(c.fragment), std::string::npos) << printed[0];
        if (!c.fileText.empty()) {
            EXPECT_NE(printed[0].find("ads.json"), std::string::npos) << printed[0];
        }
    }
}

TEST(PlayArgs, LevelsAndSeed) {
    auto ok = ParseArgs({"play", "--levels", "3", "--seed", "42"});
    ASSERT_FALSE(ok.error);
    EXPECT_EQ(ok.args.levels, 3);
    EXPECT_EQ(ok.args.seed, 42u);
    EXPECT_EQ(ParseArgs({"play"}).args.levels, 1);
    for (auto bad : std::vector<std::vector<std::string>>{
             {"play", "--levels", "0"}, {"play", "--levels", "x"}, {"play", "--levels"}, {"play", "--seed", "-1"},
             {"play", "--seed", "12ab"}, {"play", "--levels", " 5"}, {"play", "--levels", "+5"},
             {"play", "--levels", "5 "}, {"play", "--seed", "+7"}, {"play", "--seed", "\t7"},
             {"play", "--levels", "99999999999999999999"}}) {
        EXPECT_TRUE(ParseArgs(bad).error) << bad.back();
    }
}
