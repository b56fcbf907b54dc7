/*
 * Writes the play log from inside the running game. Attach hooks the feed to the world's scene
 * loads, and each load rebuilds the scene's state in order: the cast, the event listeners, then
 * the list of pieces the runner may pass. The listeners print through one sink and record met
 * pieces as keys in sorted lists. AfterFrame sets those marks against the runner's position and
 * names what was passed unmet, so it has to run after the frame's events. Marks, flags and cast
 * start afresh with each scene, while tallies and visit counters run on.
 */
#include "play_feed.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "content/scenes/bonus_scenes.hpp"
#include "content/templates/track_objects.hpp"
#include "game/core/framework/saturating.hpp"
#include "game/core/state/data_base.hpp"
#include "game/gameplay/enemies/fail_line.hpp"
#include "game/gameplay/enemies/spider_enemy.hpp"
#include "game/gameplay/enemies/spwan_manager.hpp"
#include "game/gameplay/enemies/walking_enemy.hpp"
#include "game/gameplay/level/bonus_choser.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/level/progression_system.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/player/input_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/boss_fight.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "game/gameplay/track/gate.hpp"
#include "game/gameplay/track/junctions.hpp"
#include "game/gameplay/track/pickups.hpp"
#include "game/gameplay/track/shield.hpp"
#include "game/gameplay/variants/firing_system.hpp"
#include "game/gameplay/variants/race.hpp"
#include "game/gameplay/variants/sword_pieces.hpp"
#include "game/gameplay/variants/sword_ring.hpp"
#include "platform/physics.hpp"
#include "platform/services/phone.hpp"
#include "platform/spline_follower.hpp"
#include "platform/ui.hpp"
#include "platform/world.hpp"

using namespace platform;

namespace {

constexpr float kPassedBehind = 1.5f;  // metres behind the runner that count as passed
constexpr std::size_t kRoomToSpawn = 64;  // pieces a scene may add as it plays, before a list grows

std::string FormatFloat(float v) {
    char buf[32];
    // %g drops trailing zeros, so 0.5 gives "0.5" and 2.0 gives "2", where std::to_string would
    // give "0.500000".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// A level as its badge shows it ("03").
std::string Badge(int level) {
    char badge[16];
    // Two digits are a minimum, not a limit: 3 gives "03" and 128 gives "128".
    std::snprintf(badge, sizeof badge, "%02d", level);
    return badge;
}

// A run creature's number as its badge shows it: a boost that makes it edible keeps the number.
std::string BadgeShown(const RunCreatureBase* creature) {
    // The text on the creature's own canvas wins; the level is used only when the canvas, its text
    // object or the text itself is missing.
    if (HealthUIHandler* badge = creature->_levelCanvas.get())
        if (Text* number = badge->levelTextCount.get(); number && !number->text.empty()) return number->text;
    // Level() counts from zero here, so a level of 2 is shown as "03".
    return Badge(static_cast<int>(creature->Level()) + 1);
}

// The ending of an ordinal: "st" for 1st, "nd" for 2nd, "rd" for 3rd, "th" for 4th, ...
const char* OrdinalSuffix(int n) {
    // The last two digits are looked at first because 11, 12 and 13 break the last-digit rule: 21
    // gives "st", but 11 and 112 give "th".
    const int tens = n % 100;
    return (tens >= 11 && tens <= 13) ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
}

// Packs index and generation into one sortable number, the index in the upper 32 bits. Two ids
// with the same index but different generations get different keys, so a mark left by one object
// does not count for another.
std::uint64_t Key(ObjectId id) { return (static_cast<std::uint64_t>(id.index) << 32) | id.generation; }

}  // namespace

// The sink must hold a callable: Say invokes it unchecked, and an empty std::function throws when
// called.
PlayFeed::PlayFeed(Sink line) : line_(std::move(line)) {}

const char* PlayFeed::StateName(GameState s) {
    switch (s) {
        case GameState::Home: return "Home";
        case GameState::Gameplay: return "Gameplay";
        case GameState::Complete: return "Complete";
        case GameState::Fail: return "Fail";
        case GameState::FreePlay: return "FreePlay";
        case GameState::Revive: return "Revive";
    }
    // Reached only by a value outside the listed states; with no default case above, a compiler
    // can warn when a new state is left out.
    return "?";
}

// The subscriptions capture this, so the feed must outlive them. A second call would subscribe
// again and double every line they print, and a scene loaded before the call is not taken in.
void PlayFeed::Attach(World& world) {
    world.sceneLoaded.Subscribe([this](Scene scene, LoadSceneMode) { OnSceneLoaded(scene); });
    world.onCallbackFault.Subscribe([this](const CallbackFault& fault) {
        // Every fault is counted, but only the first is kept as text, since later ones are often
        // its consequences.
        if (faults_++ == 0) firstFault_ = fault.where + ": " + fault.what;
    });
    Phone::Analytics().onEventLogged.Subscribe([this](const analytics::AnalyticsEvent& event) {
        // Names pile up in sending order, repeats included, and a scene load does not clear them.
        analyticsNames_.push_back(event.name);
        Sayf("analytics event %s", event.name.c_str());
    });
    Phone::Ads().onAdShown().Subscribe(
        [this](const ads::ShownAd& ad) { Sayf("ad shown: %s", ads::AdFormatName(ad.format)); });
}

// The stored level counts from zero, so 0 reads as level 1; the saturating add keeps a counter at
// its maximum from overflowing.
int PlayFeed::LevelNumber() { return saturating::Add(DataBase::GetLevel(DataBase::GetScene()), 1); }

int PlayFeed::Swords() const {
    // The handle is read once into a pointer, so a ring that is gone gives 0 instead of being
    // dereferenced.
    SwordHandler* ring = cast_.swordRing.get();
    return ring ? ring->totalSword() : 0;
}

int PlayFeed::CreatureLevel() const {
    Marrowind::SpiderHandler* c = cast_.creature.get();
    return c ? c->currentLevelCount : 0;
}

// Binary search holds only while the list is in ascending order, so keys must enter through Insert
// and never by push_back.
bool PlayFeed::Contains(const std::vector<std::uint64_t>& set, std::uint64_t key) {
    return std::binary_search(set.begin(), set.end(), key);
}

void PlayFeed::Insert(std::vector<std::uint64_t>& set, std::uint64_t key) {
    // Finds the first key not below the new one, which is both the duplicate test and the
    // insertion point: adding 5 to {3, 7} gives {3, 5, 7}, and adding 7 again changes nothing.
    const auto at = std::lower_bound(set.begin(), set.end(), key);
    if (at == set.end() || *at != key) set.insert(at, key);
}

void PlayFeed::Sayf(const char* format, ...) {
    // Ordinary lines are formatted in this stack buffer; only a line of 512 characters or more
    // needs the heap.
    char text[512];
    std::va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a copy is set aside for a possible second pass. Each
    // return path below has to end it with va_end.
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A negative result is a formatting error; the line is dropped, since the buffer's content
    // cannot be relied on.
    if (n < 0) {
        va_end(again);
        return;
    }
    // n leaves out the terminating zero, so 511 characters still fit, while 512 would be cut and
    // take the longer way.
    if (static_cast<std::size_t>(n) < sizeof text) {
        va_end(again);
        Say(std::string_view(text, static_cast<std::size_t>(n)));
        return;
    }
    // The extra byte is for the terminator that vsnprintf writes; the resize below takes it off
    // again so that it does not reach the sink.
    std::string longer(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(longer.data(), longer.size(), format, again);
    va_end(again);
    longer.resize(static_cast<std::size_t>(n));
    Say(longer);
}

// A null piece counts as not met, so callers can pass a handle's pointer without testing it first.
bool PlayFeed::Met(const Object* piece) const { return piece && Contains(met_, Key(piece->id())); }

void PlayFeed::MarkMet(const Object* piece) {
    if (piece) Insert(met_, Key(piece->id()));
}

// Gates that share the same first collider form a row: passing one marks that collider, and this
// then answers true for the others too, though Met stays false for them. A gate without colliders
// is never reported as passed.
bool PlayFeed::GateRowPassed(const Marrowind::Gate* gate) const {
    if (!gate || gate->colliders.empty()) return false;
    const Collider* row = gate->colliders.front().get();
    return row && Contains(passedRows_, Key(row->id()));
}

void PlayFeed::OnSceneLoaded(const Scene& scene) {
    ++sceneLoads_;
    // Clearing keeps the lists' memory, so a later scene of similar size needs no new allocation.
    met_.clear();
    passedRows_.clear();
    payingZone_ = {};
    // The listeners only report changes, so a shield or magnet still on at the scene switch would
    // otherwise stay on in the next scene's record.
    shield_ = magnet_ = false;
    lastPanel_.clear();
    // Read before anything is printed, because the scene and state lines carry it. It then stays
    // fixed for the scene, even if the stored counter moves during play.
    level_ = LevelNumber();
    TakeTheCast();
    ListenToTheScene();
    WatchTheLevel();
    Marrowind::CurrencyManager* wallet = cast_.wallet.get();
    // -1 means that no balance is known yet, so the first change heard sets the starting point
    // without printing a gain.
    coins_ = wallet ? wallet->Coins : -1;
    Say("scene " + scene.name + " loaded (level " + std::to_string(level_) + ")");
    // The gun line needs a current index inside weaponData; a negative index, or one past the last
    // sheet, leaves the line out.
    if (RefrenceManager* refs = FindObjectOfType<RefrenceManager>(true))
        if (FiringSystem* gun = refs->firingSystem.alive(); gun && gun->CurrentGunIndex >= 0 &&
                                                           gun->CurrentGunIndex < static_cast<int>(gun->weaponData.size())) {
            static const char* const names[] = {"Pistol", "AKM", "M4"};
            const auto& sheet = gun->weaponData[static_cast<std::size_t>(gun->CurrentGunIndex)];
            Say(std::string("gun ") + names[static_cast<int>(sheet.guntype)] + ": " + std::to_string(sheet.dataSheet.damage) +
                " damage a shot, one every " + FormatFloat(sheet.dataSheet.fireRate) + " s");
        }
    if (scene.buildIndex == content::kShootingSceneIndex || scene.buildIndex == content::kRaceSceneIndex) {
        ++bonusScenes_;
        Say("bonus scene " + scene.name + " loaded, with its start panel");
    }
    // The state the scene starts in; later states come with the machine's changes.
    state_ = GameManagers::gameState;
    // Forgetting the last state said makes the new scene print its own, even when it equals the
    // one the previous scene ended in.
    said_.reset();
    SayState();
}

void PlayFeed::TakeTheCast() {
    // take only appends, so without this reset the lists would still hold the previous scene's
    // handles.
    cast_ = {};
    // A generic lambda that works out the component type from the list it is given, so a new list
    // in the cast needs just one more call.
    auto take = []<class T>(Cast::Pieces<T>& into) {
        for (T* piece : FindObjectsOfType<T>(true)) into.emplace_back(piece);
    };
    take(cast_.gates);
    take(cast_.food);
    take(cast_.diamonds);
    take(cast_.timedMagnets);
    take(cast_.trampolines);
    take(cast_.fallOffs);
    take(cast_.hurdles);
    take(cast_.creatures);
    take(cast_.walkingEnemies);
    // Spawned enemies are added during frames, so room is taken now: with 10 in the scene, the
    // list can reach 74 before it has to make space.
    cast_.walkingEnemies.reserve(cast_.walkingEnemies.size() + kRoomToSpawn);
    take(cast_.swordGates);
    take(cast_.fireRateGates);
    take(cast_.swordPickups);
    cast_.swordRing = FindObjectOfType<SwordHandler>(true);
    cast_.ui = FindObjectOfType<Marrowind::UIHandler>(true);
    cast_.wallet = FindObjectOfType<Marrowind::CurrencyManager>(true);
    cast_.input = FindObjectOfType<InputManager>(true);
    if (RefrenceManager* refs = FindObjectOfType<RefrenceManager>(true)) {
        cast_.controller = refs->spiderController;
        cast_.creature = refs->spiderHandler;
        // The follower is reached through the controller; without one its handle stays empty, and
        // the junction lines leave out the speed.
        if (SpiderController* c = refs->spiderController.get()) cast_.follower = c->splineMove;
    }
    for (Button* b : FindObjectsOfType<Button>(true))
        if (b->gameObject()->name() == content::kSpecialBoostButton) cast_.specialButton = b;
    cast_.fightArea = FindObjectOfType<FightArea>(true);
    cast_.shifting = FindObjectOfType<Marrowind::PlayerShifting>(true);
    cast_.bonusStart = FindObjectOfType<BonusLevelAd>(true);
    // Must come before the sum below, which counts the hub's bosses, pedestrians and cages.
    TakeTheHub();
    // Room for every piece the scene can meet, so that marking one inside a frame takes no memory.
    const std::size_t pieces = cast_.gates.size() + cast_.food.size() + cast_.diamonds.size() + cast_.timedMagnets.size() +
                               cast_.trampolines.size() + cast_.fallOffs.size() + cast_.hurdles.size() +
                               cast_.creatures.size() + cast_.walkingEnemies.capacity() + cast_.swordGates.size() +
                               cast_.fireRateGates.size() + cast_.swordPickups.size() + cast_.hub.bosses.size() +
                               cast_.hub.pedestrians.capacity() + cast_.hub.cages.size() + kRoomToSpawn;
    // The two lists that grow during play enter the sum with their capacity, not their size, so
    // pieces that spawn later have room for their marks too.
    met_.reserve(pieces);
    // One entry per gate is enough: a passed gate adds at most one row key, and gates of the same
    // row share it.
    passedRows_.reserve(cast_.gates.size());
}

void PlayFeed::SayState() {
    // An empty said_ equals no state, so the first call after a reset prints; after that a
    // repeated state is silent.
    if (said_ == state_) return;
    said_ = state_;
    Sayf("state %s (level %d)", StateName(state_), level_);
}

// One line for each encounter, as the game raises it.
void PlayFeed::ListenToTheScene() {
    using Marrowind::SpiderHandler;
    // The machine stores the state before its handlers run, and a handler may change it again:
    // the stored state is the one to name.
    Listen(GameManagers::changeGameState, [this](GameState) {
        state_ = GameManagers::gameState;
        SayState();
    });
    Listen(Marrowind::UIHandler::OnPanelShown, [this](GameObject* panel) {
        lastPanel_ = panel->name();
        Sayf("panel %s shown", panel->name().c_str());
    });
    Listen(Marrowind::CurrencyManager::OnCoinsChanged, [this](int balance) {
        // A gain needs its plus sign added, while a loss brings its own minus: 120 to 150 prints
        // "+30 (balance 150)", 150 to 130 prints "-20 (balance 130)".
        if (coins_ >= 0 && balance != coins_)
            Sayf("coins %s%d (balance %d)", balance > coins_ ? "+" : "", balance - coins_, balance);
        // Updated even when nothing was printed, so the next difference is taken from the latest
        // balance.
        coins_ = balance;
    });
    Listen(Marrowind::Gate::OnGatePassed, [this](Marrowind::Gate* gate) {
        MarkMet(gate);
        // The row is marked besides the gate itself, which is what lets GateRowPassed answer for
        // the neighbouring gates.
        if (!gate->colliders.empty())
            if (const Collider* row = gate->colliders.front().get()) Insert(passedRows_, Key(row->id()));
        Sayf("gate %s%d passed: creature level %d", Marrowind::GatePrefix(gate->gateType), gate->_Count, CreatureLevel());
    });
    Listen(SpeedBooster::OnSpeedPadTaken, [this](SpeedBooster* pad) {
        Sayf("speed pad: +%g for %g s", static_cast<double>(pad->boosterSpeed), static_cast<double>(pad->boosterTime));
    });
    Listen(ShieldBoost::onShieldBoostEnter, [this] {
        shield_ = true;
        Say("shield on");
    });
    // The end of the shield changes the flag only; the log gets no line for it.
    Listen(ShieldBoost::onShieldBoostExit, [this] { shield_ = false; });
    Listen(SpiderHandler::OnMagnetChanged, [this](bool on) {
        // Only a real change is logged, so an "off" arriving while no magnet is on stays silent.
        if (on == magnet_) return;
        magnet_ = on;
        Say(on ? "magnet on" : "magnet off");
    });
    Listen(SuperBooster::onSupperBoostEnter, [this](float) {
        // The event's own number is ignored: both figures come from the booster's instance, and
        // without one no line is printed.
        if (SuperBooster* boost = SuperBooster::instance.get())
            Sayf("super boost: +%g for %g s", static_cast<double>(boost->boosterSpeed), static_cast<double>(boost->boosterTime));
    });
    Listen(SpecialBooster::onSpecialBoostEnter, [this] {
        if (SpecialBooster* boost = SpecialBooster::instance.get())
            Sayf("special boost: +%g for %g s", static_cast<double>(boost->boosterSpeed), static_cast<double>(boost->boosterTime));
    });
    Listen(Marrowind::Jump::OnJumped, [this](Marrowind::Jump* jump) {
        MarkMet(jump);
        Transform* target = jump->jumpTarget.get();
        // Straight-line distance, rounded for the log: 11.6 is printed as 12, and a trampoline
        // without a target as 0.
        const float span = target ? Vector3::Distance(jump->transform()->position(), target->position()) : 0.0f;
        Sayf("trampoline: jumped, landing %g m on", static_cast<double>(std::round(span)));
    });
    Listen(Marrowind::CuttFail::OnThrownOff, [this](Marrowind::CuttFail* zone) {
        MarkMet(zone);
        Say("fall-off zone: thrown off the track");
    });
    Listen(Marrowind::SpiderHurdle::OnHurdleHit, [this](Marrowind::SpiderHurdle* hurdle, bool broken) {
        MarkMet(hurdle);
        Say(broken ? "hurdle broken by the shield" : "hurdle: the run failed on it");
    });
    Listen(Magnet::OnMagnetPicked, [this](Magnet* magnet) {
        MarkMet(magnet);
        Sayf("timed magnet picked up (gone after %g s)", static_cast<double>(magnet->magnetTime));
    });
    Listen(EndPointCollectable::OnEndCreatureMet, [this](EndPointCollectable* creature, bool eaten) {
        Sayf(eaten ? "end creature %02d eaten" : "stopped by end creature %02d", static_cast<int>(creature->Level()) + 1);
    });
    Listen(EndPointHandler::OnEndPieceSetOff, [this](EndPointHandler* piece) {
        MarkMet(piece);
        Sayf("end piece %02d set off: it falls away", static_cast<int>(piece->spiderLevel) + 1);
    });
    // A run creature is spent once anything has touched it; the player's meeting is named.
    Listen(RunCreatureBase::OnCreatureLatched, [this](RunCreatureBase* creature) { MarkMet(creature); });
    Listen(SpiderEnemy::OnCreatureMet, [this](SpiderEnemy* creature, bool eaten) {
        // The conditional yields the counter itself, not a copy, so the increment lands in the
        // chosen tally. The met mark is left to the latch listener above, which also covers
        // creatures touched by something else.
        ++(eaten ? tally_.creaturesEaten : tally_.creaturesHurt);
        Sayf(eaten ? "creature %s eaten at creature level %d" : "hurt by creature %s at creature level %d",
             BadgeShown(creature).c_str(), CreatureLevel());
    });
    // Keep first drops handles that have gone empty when the list is full, so a long run of spawns
    // reuses the room of dead enemies.
    Listen(SpwanManager::OnEnemySpawned, [this](AI* enemy) { Keep(cast_.walkingEnemies, enemy); });
    Listen(SwordGates::OnSwordGatePassed, [this](SwordGates* gate) {
        MarkMet(gate);
        Sayf("sword gate %s%d passed: swords %d", Marrowind::GatePrefix(gate->gateType), gate->_Count, Swords());
    });
    Listen(PickUpSowrd::OnSwordPicked, [this](PickUpSowrd* pickup) {
        MarkMet(pickup);
        Sayf("sword picked up: swords %d", Swords());
    });
    Listen(FireRateGate::OnFireRateGatePassed, [this](FireRateGate* gate) {
        MarkMet(gate);
        RefrenceManager* refs = RefrenceManager::Instance();
        FiringSystem* firing = refs ? refs->firingSystem.alive() : nullptr;
        // An interval below zero is shown as 0; without a firing system only the gate's own amount
        // is named.
        if (firing)
            Sayf("fire-rate gate -%g s passed: shot interval %g s", static_cast<double>(gate->fireratevalue),
                 static_cast<double>(std::max(0.0f, firing->fireRateTime)));
        else
            Sayf("fire-rate gate -%g s passed", static_cast<double>(gate->fireratevalue));
    });
    Listen(AI::OnKilled, [this](AI* enemy, AI::Killer killer) {
        MarkMet(enemy);
        // Counted for every kind of killer, so an enemy that crosses the fail line raises both
        // this total and failLineCrossings.
        ++tally_.enemiesKilled;
        switch (killer) {
            case AI::Killer::Runner: Say("walking enemy killed by the creature"); break;
            case AI::Killer::Damage: Say("walking enemy killed by damage"); break;
            case AI::Killer::Fence: Say("walking enemy killed at a fence"); break;
            case AI::Killer::FailLine:
                ++tally_.failLineCrossings;
                Say("fail line crossed by a walking enemy");
                break;
        }
    });
    Listen(SpwanManager::OnWaveDone, [this](SpwanManager*) {
        ++tally_.wavesWon;
        Say("wave done: every walking enemy is down");
    });
    Listen(Marrowind::JunctionSwitcher::OnJunctionTaken, [this](Character_Systems::Junction_System::Junction* junction) {
        SplineFollower* follower = cast_.follower.get();
        ++tally_.junctionsTaken;
        const char* way = junction->gateType == Marrowind::GateType::Enter ? "junction taken in: onto a side path"
                                                                            : "junction taken out: back onto the track";
        if (follower) Sayf("%s at speed %g", way, static_cast<double>(follower->followSpeed));
        else Say(way);
    });
    Listen(Marrowind::SideBonusLevel::OnOffered,
           [this](Marrowind::SideBonusLevel*) { Say("side bonus path offered: a rewarded ad asked for"); });
    Listen(Marrowind::SideBonusLevel::OnOpened,
           [this](Marrowind::SideBonusLevel*) { Say("side bonus path opened by the ad's reward"); });
    Listen(Marrowind::Cage::OnCageOpening, [this](Marrowind::Cage* cage) {
        MarkMet(cage);
        ++tally_.cagesOpened;
        Say("cage opened: the runner waits while its animal jumps out");
    });
    Listen(RaceEndPoint::OnRacerSeated, [this](Transform* racer, int place) {
        // The name is settled in order: the player by its controller, a rival by its label, else
        // this fallback. It may point into the label's own string, so it has to be used at once,
        // as the line below does.
        const char* name = "a racer";
        if (racer->GetComponent<SpiderController>()) name = "the player";
        else if (RacerAi* rival = racer->GetComponent<RacerAi>())
            if (PlacmentHolder* label = rival->placmentHolder.alive()) name = label->Name.c_str();
        Sayf("race: %s finishes %d%s", name, place, OrdinalSuffix(place));
    });
    Listen(RaceEndPoint::OnRaceOver, [this] { Say("race over: the third racer is on the podium"); });
    Listen(EndPointDetaction::OnEndPointReached,
           [this] { Sayf("end point reached at creature level %d", CreatureLevel()); });
    Listen(FightArea::OnFightStarted, [this](FightArea*) { Say("boss fight: the run stops before the boss"); });
    Listen(FightAi::OnBossDefeated, [this](FightAi*) { Say("boss defeated"); });
    Listen(Marrowind::BonusChoser::OnBonusPaid, [this](int factor, int amount) {
        Sayf("bonus bar: x%d pays +%d", factor, amount);
    });
    Listen(Marrowind::ProgressionSystem::OnStepCounted, [this](int skin, int percent) {
        Sayf("skin %d progress: %d%%", skin, percent);
    });
    Listen(Marrowind::ProgressionSystem::OnProgressionComplete,
           [this] { Say("skin complete: the claim leads to the shooting level"); });
    Listen(Marrowind::PlayerShifting::OnPlayerInFreePlay, [this] {
        // Visits are counted by this event, not by the scene load, so a hub scene that never
        // raises it adds nothing.
        ++hubVisits_;
        Sayf("hub arrival (level %d): the player walks through the portal", level_);
    });
    ListenToTheHub();
}

template <class T>
void PlayFeed::WatchPassing(std::function<std::optional<std::string>(T*)> say) {
    // Each entry wraps the typed callback in one that takes a plain Component, so pieces of all
    // types fit in one list. The cast back is valid because an entry's callback is only given the
    // piece stored with it.
    for (T* piece : FindObjectsOfType<T>(true))
        passing_.push_back({piece, [say](Component* c) { return say(static_cast<T*>(c)); }, {}});
}

// What is said of a piece the runner went past without meeting it.
void PlayFeed::WatchTheLevel() {
    using Line = std::optional<std::string>;
    // AfterFrame walks the list from the front, so pieces passed in the same frame are named in
    // the order of the calls below, type by type, and not by their place on the track.
    passing_.clear();
    WatchPassing<Marrowind::Jump>([](Marrowind::Jump*) -> Line { return "trampoline passed beside it"; });
    WatchPassing<Marrowind::CuttFail>([](Marrowind::CuttFail*) -> Line { return "fall-off zone passed clear"; });
    WatchPassing<Marrowind::SpiderHurdle>([](Marrowind::SpiderHurdle* h) -> Line {
        // An empty result still settles the piece: it leaves the list without a line and is not
        // asked again, even if it is shown later.
        if (!h->gameObject()->activeInHierarchy()) return std::nullopt;  // a switch hid it
        return "hurdle passed clear";
    });
    WatchPassing<Marrowind::Fence>([](Marrowind::Fence*) -> Line { return "fence: passed through"; });
    WatchPassing<::Fail>([](::Fail*) -> Line { return "fail line passed: no walking enemy may reach it"; });
    WatchPassing<Magnet>([](Magnet*) -> Line { return "timed magnet passed by"; });
    WatchPassing<HurdleHandling>([](HurdleHandling* h) -> Line {
        // The switch is read when the runner passes it, not when the scene loads, so the line
        // tells the side it showed at that moment.
        return std::string("switch passed: it showed ") + (h->CanPlay ? "a hurdle" : "food");
    });
    WatchPassing<RemoteHandling>([](RemoteHandling* r) -> Line {
        GameObject* item = r->item.alive();
        return "remote switch passed: its " + (item ? item->name() : std::string("item")) + (r->CanPlay ? " shown" : " hidden");
    });
    WatchPassing<EndPointHandler>([this](EndPointHandler* e) -> Line {
        // Only pieces that were not set off get here, because OnEndPieceSetOff marks the others as
        // met. A spiderLevel of 4 is shown as "05".
        return "end piece " + Badge(static_cast<int>(e->spiderLevel) + 1) + " stands: creature level " +
               std::to_string(CreatureLevel()) + " is below it";
    });
}

void PlayFeed::AfterFrame() {
    SpiderController* controller = cast_.controller.get();
    if (!controller) return;
    // The parent's frame is used where there is one, so "behind" is judged from the object that
    // carries the controller.
    Transform* runner = controller->transform()->parent() ? controller->transform()->parent() : controller->transform();
    bool settled = false;
    for (Passing& p : passing_) {
        Component* piece = p.piece.get();
        // A piece gone stays gone (ids never come back), so it is settled too.
        if (!piece || Met(piece)) {
            // A met piece had its line from its own event, so it is settled here without a second
            // one.
            p.done = settled = true;
            continue;
        }
        // Passed once its far edge is behind: a long zone can still catch the player after its centre.
        // Its box is kept between frames: the first box of an object stays the first until it is
        // destroyed, and a piece without one is asked again.
        BoxCollider* box = p.box.alive();
        if (!box) {
            box = piece->GetComponent<BoxCollider>();
            p.box = box;
        }
        // A zone with a box 4 deep adds 2 to the margin and counts as passed only beyond 3.5
        // behind the runner; a piece without a box needs just 1.5.
        const float halfDepth = box ? box->size.z * 0.5f : 0.0f;
        if (runner->InverseTransformPoint(piece->transform()->position()).z >= -kPassedBehind - halfDepth) continue;
        p.done = settled = true;
        // The callback and the sink run while passing_ is being walked, so neither may load a
        // scene, which would clear the list under the loop.
        if (auto text = p.say(piece)) Say(*text);
    }
    // Settled pieces leave the list, the others keeping their order, so a frame walks only those
    // still to be passed.
    if (settled) std::erase_if(passing_, [](const Passing& p) { return p.done; });
}
