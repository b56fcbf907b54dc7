#include "play_feed.hpp"

#include <algorithm>
#include <cmath>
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

std::string FormatFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// A level as its badge shows it ("03").
std::string Badge(int level) {
    char badge[16];
    std::snprintf(badge, sizeof badge, "%02d", level);
    return badge;
}

// A run creature's number as its badge shows it: a boost that makes it edible keeps the number.
std::string BadgeShown(const RunCreatureBase* creature) {
    if (HealthUIHandler* badge = creature->_levelCanvas.get())
        if (Text* number = badge->levelTextCount.get(); number && !number->text.empty()) return number->text;
    return Badge(static_cast<int>(creature->Level()) + 1);
}

// "1st", "2nd", "3rd", "4th", ...
std::string Ordinal(int n) {
    const int tens = n % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

std::uint64_t Key(ObjectId id) { return (static_cast<std::uint64_t>(id.index) << 32) | id.generation; }

}  // namespace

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
    return "?";
}

void PlayFeed::Attach(World& world) {
    world.sceneLoaded.Subscribe([this](Scene scene, LoadSceneMode) { OnSceneLoaded(scene); });
    world.onCallbackFault.Subscribe([this](const CallbackFault& fault) {
        if (faults_++ == 0) firstFault_ = fault.where + ": " + fault.what;
    });
    Phone::Analytics().onEventLogged.Subscribe([this](const analytics::AnalyticsEvent& event) {
        analyticsNames_.push_back(event.name);
        Say("analytics event " + event.name);
    });
    Phone::Ads().onAdShown().Subscribe(
        [this](const ads::ShownAd& ad) { Say("ad shown: " + std::string(ads::AdFormatName(ad.format))); });
}

int PlayFeed::LevelNumber() { return saturating::Add(DataBase::GetLevel(DataBase::GetScene()), 1); }

int PlayFeed::Swords() const {
    SwordHandler* ring = cast_.swordRing.get();
    return ring ? ring->totalSword() : 0;
}

int PlayFeed::CreatureLevel() const {
    Marrowind::SpiderHandler* c = cast_.creature.get();
    return c ? c->currentLevelCount : 0;
}

bool PlayFeed::Met(const Object* piece) const { return piece && met_.count(Key(piece->id())) > 0; }

void PlayFeed::MarkMet(const Object* piece) {
    if (piece) met_.insert(Key(piece->id()));
}

bool PlayFeed::GateRowPassed(const Marrowind::Gate* gate) const {
    if (!gate || gate->colliders.empty()) return false;
    const Collider* row = gate->colliders.front().get();
    return row && passedRows_.count(Key(row->id())) > 0;
}

void PlayFeed::OnSceneLoaded(const Scene& scene) {
    ++sceneLoads_;
    met_.clear();
    passedRows_.clear();
    payingZone_ = nullptr;
    shield_ = magnet_ = false;
    lastPanel_.clear();
    level_ = LevelNumber();
    TakeTheCast();
    ListenToTheScene();
    WatchTheLevel();
    Marrowind::CurrencyManager* wallet = cast_.wallet.get();
    coins_ = wallet ? wallet->Coins : -1;
    Say("scene " + scene.name + " loaded (level " + std::to_string(level_) + ")");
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
    said_.reset();
    SayState();
}

void PlayFeed::TakeTheCast() {
    cast_ = {};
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
        if (SpiderController* c = refs->spiderController.get()) cast_.follower = c->splineMove;
    }
    for (Button* b : FindObjectsOfType<Button>(true))
        if (b->gameObject()->name() == content::kSpecialBoostButton) cast_.specialButton = b;
    cast_.fightArea = FindObjectOfType<FightArea>(true);
    cast_.shifting = FindObjectOfType<Marrowind::PlayerShifting>(true);
    cast_.bonusStart = FindObjectOfType<BonusLevelAd>(true);
    TakeTheHub();
}

void PlayFeed::SayState() {
    if (said_ == state_) return;
    said_ = state_;
    Say("state " + std::string(StateName(state_)) + " (level " + std::to_string(level_) + ")");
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
        Say("panel " + panel->name() + " shown");
    });
    Listen(Marrowind::CurrencyManager::OnCoinsChanged, [this](int balance) {
        if (coins_ >= 0 && balance != coins_)
            Say("coins " + std::string(balance > coins_ ? "+" : "") + std::to_string(balance - coins_) + " (balance " +
                std::to_string(balance) + ")");
        coins_ = balance;
    });
    Listen(Marrowind::Gate::OnGatePassed, [this](Marrowind::Gate* gate) {
        MarkMet(gate);
        if (!gate->colliders.empty())
            if (const Collider* row = gate->colliders.front().get()) passedRows_.insert(Key(row->id()));
        Say("gate " + std::string(Marrowind::GatePrefix(gate->gateType)) + std::to_string(gate->_Count) +
            " passed: creature level " + std::to_string(CreatureLevel()));
    });
    Listen(SpeedBooster::OnSpeedPadTaken, [this](SpeedBooster* pad) {
        Say("speed pad: +" + FormatFloat(pad->boosterSpeed) + " for " + FormatFloat(pad->boosterTime) + " s");
    });
    Listen(ShieldBoost::onShieldBoostEnter, [this] {
        shield_ = true;
        Say("shield on");
    });
    Listen(ShieldBoost::onShieldBoostExit, [this] { shield_ = false; });
    Listen(SpiderHandler::OnMagnetChanged, [this](bool on) {
        if (on == magnet_) return;
        magnet_ = on;
        Say(on ? "magnet on" : "magnet off");
    });
    Listen(SuperBooster::onSupperBoostEnter, [this](float) {
        if (SuperBooster* boost = SuperBooster::instance.get())
            Say("super boost: +" + FormatFloat(boost->boosterSpeed) + " for " + FormatFloat(boost->boosterTime) + " s");
    });
    Listen(SpecialBooster::onSpecialBoostEnter, [this] {
        if (SpecialBooster* boost = SpecialBooster::instance.get())
            Say("special boost: +" + FormatFloat(boost->boosterSpeed) + " for " + FormatFloat(boost->boosterTime) + " s");
    });
    Listen(Marrowind::Jump::OnJumped, [this](Marrowind::Jump* jump) {
        MarkMet(jump);
        Transform* target = jump->jumpTarget.get();
        const float span = target ? Vector3::Distance(jump->transform()->position(), target->position()) : 0.0f;
        Say("trampoline: jumped, landing " + FormatFloat(std::round(span)) + " m on");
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
        Say("timed magnet picked up (gone after " + FormatFloat(magnet->magnetTime) + " s)");
    });
    Listen(EndPointCollectable::OnEndCreatureMet, [this](EndPointCollectable* creature, bool eaten) {
        const std::string badge = Badge(static_cast<int>(creature->Level()) + 1);
        Say(eaten ? "end creature " + badge + " eaten" : "stopped by end creature " + badge);
    });
    Listen(EndPointHandler::OnEndPieceSetOff, [this](EndPointHandler* piece) {
        MarkMet(piece);
        Say("end piece " + Badge(static_cast<int>(piece->spiderLevel) + 1) + " set off: it falls away");
    });
    // A run creature is spent once anything has touched it; the player's meeting is named.
    Listen(RunCreatureBase::OnCreatureLatched, [this](RunCreatureBase* creature) { MarkMet(creature); });
    Listen(SpiderEnemy::OnCreatureMet, [this](SpiderEnemy* creature, bool eaten) {
        const std::string badge = BadgeShown(creature);
        const std::string level = " at creature level " + std::to_string(CreatureLevel());
        ++(eaten ? tally_.creaturesEaten : tally_.creaturesHurt);
        Say(eaten ? "creature " + badge + " eaten" + level : "hurt by creature " + badge + level);
    });
    Listen(SpwanManager::OnEnemySpawned, [this](AI* enemy) { cast_.walkingEnemies.emplace_back(enemy); });
    Listen(SwordGates::OnSwordGatePassed, [this](SwordGates* gate) {
        MarkMet(gate);
        Say("sword gate " + std::string(Marrowind::GatePrefix(gate->gateType)) + std::to_string(gate->_Count) +
            " passed: swords " + std::to_string(Swords()));
    });
    Listen(PickUpSowrd::OnSwordPicked, [this](PickUpSowrd* pickup) {
        MarkMet(pickup);
        Say("sword picked up: swords " + std::to_string(Swords()));
    });
    Listen(FireRateGate::OnFireRateGatePassed, [this](FireRateGate* gate) {
        MarkMet(gate);
        RefrenceManager* refs = RefrenceManager::Instance();
        FiringSystem* firing = refs ? refs->firingSystem.alive() : nullptr;
        Say("fire-rate gate -" + FormatFloat(gate->fireratevalue) + " s passed" +
            (firing ? ": shot interval " + FormatFloat(std::max(0.0f, firing->fireRateTime)) + " s" : std::string()));
    });
    Listen(AI::OnKilled, [this](AI* enemy, AI::Killer killer) {
        MarkMet(enemy);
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
        const std::string speed = follower ? " at speed " + FormatFloat(follower->followSpeed) : "";
        ++tally_.junctionsTaken;
        Say(junction->gateType == Marrowind::GateType::Enter ? "junction taken in: onto a side path" + speed
                                                               : "junction taken out: back onto the track" + speed);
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
        std::string name = "a racer";
        if (racer->GetComponent<SpiderController>()) name = "the player";
        else if (RacerAi* rival = racer->GetComponent<RacerAi>())
            if (PlacmentHolder* label = rival->placmentHolder.alive()) name = label->Name;
        Say("race: " + name + " finishes " + Ordinal(place));
    });
    Listen(RaceEndPoint::OnRaceOver, [this] { Say("race over: the third racer is on the podium"); });
    Listen(EndPointDetaction::OnEndPointReached,
           [this] { Say("end point reached at creature level " + std::to_string(CreatureLevel())); });
    Listen(FightArea::OnFightStarted, [this](FightArea*) { Say("boss fight: the run stops before the boss"); });
    Listen(FightAi::OnBossDefeated, [this](FightAi*) { Say("boss defeated"); });
    Listen(Marrowind::BonusChoser::OnBonusPaid, [this](int factor, int amount) {
        Say("bonus bar: x" + std::to_string(factor) + " pays +" + std::to_string(amount));
    });
    Listen(Marrowind::ProgressionSystem::OnStepCounted, [this](int skin, int percent) {
        Say("skin " + std::to_string(skin) + " progress: " + std::to_string(percent) + "%");
    });
    Listen(Marrowind::ProgressionSystem::OnProgressionComplete,
           [this] { Say("skin complete: the claim leads to the shooting level"); });
    Listen(Marrowind::PlayerShifting::OnPlayerInFreePlay, [this] {
        ++hubVisits_;
        Say("hub arrival (level " + std::to_string(level_) + "): the player walks through the portal");
    });
    ListenToTheHub();
}

template <class T>
void PlayFeed::WatchPassing(std::function<std::optional<std::string>(T*)> say) {
    for (T* piece : FindObjectsOfType<T>(true))
        passing_.push_back({piece, [say](Component* c) { return say(static_cast<T*>(c)); }});
}

// What is said of a piece the runner went past without meeting it.
void PlayFeed::WatchTheLevel() {
    using Line = std::optional<std::string>;
    passing_.clear();
    WatchPassing<Marrowind::Jump>([](Marrowind::Jump*) -> Line { return "trampoline passed beside it"; });
    WatchPassing<Marrowind::CuttFail>([](Marrowind::CuttFail*) -> Line { return "fall-off zone passed clear"; });
    WatchPassing<Marrowind::SpiderHurdle>([](Marrowind::SpiderHurdle* h) -> Line {
        if (!h->gameObject()->activeInHierarchy()) return std::nullopt;  // a switch hid it
        return "hurdle passed clear";
    });
    WatchPassing<Marrowind::Fence>([](Marrowind::Fence*) -> Line { return "fence: passed through"; });
    WatchPassing<::Fail>([](::Fail*) -> Line { return "fail line passed: no walking enemy may reach it"; });
    WatchPassing<Magnet>([](Magnet*) -> Line { return "timed magnet passed by"; });
    WatchPassing<HurdleHandling>([](HurdleHandling* h) -> Line {
        return std::string("switch passed: it showed ") + (h->CanPlay ? "a hurdle" : "food");
    });
    WatchPassing<RemoteHandling>([](RemoteHandling* r) -> Line {
        GameObject* item = r->item.alive();
        return "remote switch passed: its " + (item ? item->name() : std::string("item")) + (r->CanPlay ? " shown" : " hidden");
    });
    WatchPassing<EndPointHandler>([this](EndPointHandler* e) -> Line {
        return "end piece " + Badge(static_cast<int>(e->spiderLevel) + 1) + " stands: creature level " +
               std::to_string(CreatureLevel()) + " is below it";
    });
}

void PlayFeed::AfterFrame() {
    SpiderController* controller = cast_.controller.get();
    if (!controller) return;
    Transform* runner = controller->transform()->parent() ? controller->transform()->parent() : controller->transform();
    for (Passing& p : passing_) {
        Component* piece = p.piece.get();
        if (p.done || !piece) continue;
        if (Met(piece)) {
            p.done = true;
            continue;
        }
        // Passed once its far edge is behind: a long zone can still catch the player after its centre.
        const BoxCollider* box = piece->GetComponent<BoxCollider>();
        const float halfDepth = box ? box->size.z * 0.5f : 0.0f;
        if (runner->InverseTransformPoint(piece->transform()->position()).z >= -kPassedBehind - halfDepth) continue;
        p.done = true;
        if (auto text = p.say(piece)) Say(*text);
    }
}
