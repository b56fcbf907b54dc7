#include "play_session.hpp"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <cmath>
#include <map>
#include <optional>

#include "autopilot.hpp"
#include "content/scenes/boot_scene.hpp"
#include "content/scenes/main_level_scene.hpp"
#include "game/core/framework/saturating.hpp"
#include "game/core/state/data_base.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "game/gameplay/track/gate.hpp"
#include "game/gameplay/track/pickups.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/track/shield.hpp"
#include "platform/application.hpp"
#include "platform/durable_file.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/scene.hpp"
#include "platform/services/phone.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"
#include "platform/ui_events.hpp"

using namespace platform;

namespace {

constexpr float kBootLimit = 60.0f;   // simulated seconds the boot may take
constexpr float kPanelLimit = 15.0f;  // from the end of a run to its panel and analytics event
constexpr float kLoadLimit = 30.0f;   // a scene switch
constexpr int kTapAttempts = 20;
constexpr float kPassedBehind = 1.5f;  // metres behind the runner that count as passed
constexpr float kTapWait = 1.0f;
constexpr float kReviveWait = 10.0f;  // from the revive's press to the ad's reward
constexpr int kRevivesPerLevel = 1;
constexpr float kInFrontWait = 5.0f;  // an ad in front of a panel

const char* StateName(GameState s) {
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

// Watches the running scene frame by frame and writes the play log's lines.
class Observer {
public:
    explicit Observer(std::function<void(const std::string&)> line) : line_(std::move(line)) {}

    int sceneLoads = 0;
    std::string lastPanel;

    void OnSceneLoaded(const Scene& scene) {
        ++sceneLoads;
        gates_.clear();
        pads_.clear();
        endCreatures_.clear();
        panels_.clear();
        shield_ = magnet_ = false;
        state_ = -1;
        coins_ = -1;
        lastPanel.clear();
        level_ = LevelNumber();
        for (Marrowind::Gate* g : FindObjectsOfType<Marrowind::Gate>(true)) gates_.push_back({g, false});
        for (SpeedBooster* p : FindObjectsOfType<SpeedBooster>(true)) pads_.push_back({p, false});
        for (EndPointCollectable* c : FindObjectsOfType<EndPointCollectable>(true)) endCreatures_.push_back({c, false});
        if (auto* ui = FindObjectOfType<Marrowind::UIHandler>(true))
            for (auto* panel : {&ui->homePanel, &ui->gamplayPanel, &ui->competePanel, &ui->levelFailPanel, &ui->freePlayPanel})
                if (GameObject* p = panel->alive()) panels_.push_back({p, p->activeSelf()});
        if (auto* detection = FindObjectOfType<EndPointDetaction>(true))
            EndPointDetaction::OnEndPointReached.Subscribe(detection, [this] {
                line_("end point reached at creature level " + std::to_string(CreatureLevel()));
            });
        superButton_ = FindObjectOfType<BombUIControll>(true);
        superShown_ = false;
        special_ = false;
        WatchLevelPieces();
        line_("scene " + scene.name + " loaded (level " + std::to_string(level_) + ")");
    }

    void Poll() {
        PollLevelPieces();
        for (auto& g : gates_) {
            Marrowind::Gate* gate = g.gate.get();
            if (g.seen || !gate || !gate->_alreadyHit) continue;
            g.seen = true;
            line_("gate " + std::string(Marrowind::GatePrefix(gate->gateType)) + std::to_string(gate->_Count) +
                  " passed: creature level " + std::to_string(CreatureLevel()));
        }
        for (auto& p : pads_) {
            SpeedBooster* pad = p.pad.get();
            if (p.seen || !pad || !pad->spiderHandler.get()) continue;
            p.seen = true;
            line_("speed pad: +" + FormatFloat(pad->boosterSpeed) + " for " + FormatFloat(pad->boosterTime) + " s");
        }
        if (RefrenceManager* refs = FindObjectOfType<RefrenceManager>()) {
            if (ShieldBoost* s = refs->shieldBoost.get(); s && s->isShieldApply && !shield_) {
                shield_ = true;
                line_("shield on");
            }
            if (Marrowind::SpiderHandler* c = refs->spiderHandler.get(); c && c->ismagnet != magnet_) {
                magnet_ = c->ismagnet;
                line_(magnet_ ? "magnet on" : "magnet off");
            }
        }
        // The super boost's button hides itself when the boost starts.
        if (BombUIControll* button = superButton_.get()) {
            const bool shown = button->gameObject()->activeSelf();
            if (superShown_ && !shown)
                if (SuperBooster* boost = SuperBooster::instance.get())
                    line_("super boost: +" + FormatFloat(boost->boosterSpeed) + " for " + FormatFloat(boost->boosterTime) + " s");
            superShown_ = shown;
        }
        for (auto& e : endCreatures_) {
            EndPointCollectable* c = e.creature.get();
            if (e.seen || !c || !c->canHit) continue;
            e.seen = true;
            const int level = static_cast<int>(c->Level()) + 1;
            char badge[16];
            std::snprintf(badge, sizeof badge, "%02d", level);  // as its badge shows it
            line_(CreatureLevel() >= level ? "end creature " + std::string(badge) + " eaten"
                                           : "stopped by end creature " + std::string(badge));
        }
        const int state = static_cast<int>(GameManagers::gameState);
        if (state != state_) {
            state_ = state;
            line_("state " + std::string(StateName(GameManagers::gameState)) + " (level " + std::to_string(level_) + ")");
        }
        for (auto& p : panels_) {
            GameObject* go = p.panel.get();
            const bool shown = go && go->activeSelf();
            if (shown && !p.shown) {
                lastPanel = go->name();
                line_("panel " + go->name() + " shown");
            }
            p.shown = shown;
        }
        if (auto* wallet = FindObjectOfType<Marrowind::CurrencyManager>()) {
            if (coins_ >= 0 && wallet->Coins != coins_)
                line_("coins " + std::string(wallet->Coins > coins_ ? "+" : "") + std::to_string(wallet->Coins - coins_) +
                      " (balance " + std::to_string(wallet->Coins) + ")");
            coins_ = wallet->Coins;
        }
        const auto& events = Phone::Analytics().Events();
        for (; analytics_ < events.size(); ++analytics_) {
            analyticsNames.push_back(events[analytics_].name);
            line_("analytics event " + events[analytics_].name);
        }
        const auto shown = Phone::Ads().ShownAds();
        for (; ads_ < shown.size(); ++ads_) line_("ad shown: " + std::string(ads::AdFormatName(shown[ads_].format)));
    }

    std::vector<std::string> analyticsNames;

    static int LevelNumber() { return saturating::Add(DataBase::GetLevel(DataBase::GetScene()), 1); }
    static int CreatureLevel() {
        auto* refs = FindObjectOfType<RefrenceManager>();
        auto* c = refs ? refs->spiderHandler.get() : nullptr;
        return c ? c->currentLevelCount : 0;
    }
    int Coins() const { return coins_ < 0 ? 0 : coins_; }

private:
    static std::string FormatFloat(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }

    struct GateSeen {
        Ref<Marrowind::Gate> gate;
        bool seen;
    };
    struct PadSeen {
        Ref<SpeedBooster> pad;
        bool seen;
    };
    struct EndSeen {
        Ref<EndPointCollectable> creature;
        bool seen;
    };
    struct PanelSeen {
        Ref<GameObject> panel;
        bool shown;
    };
    std::function<void(const std::string&)> line_;
    std::vector<GateSeen> gates_;
    std::vector<PadSeen> pads_;
    std::vector<EndSeen> endCreatures_;
    std::vector<PanelSeen> panels_;
    // A track piece and what to say of it: a line once it has done its part, or once the runner
    // has passed it (`passed`), and nothing before.
    struct PieceSeen {
        Ref<Component> piece;
        std::function<std::optional<std::string>(Component*, bool passed)> say;
        bool done = false;
    };
    std::vector<PieceSeen> pieces_;
    bool special_ = false;
    bool flying_ = false;

    template <class T>
    void Watch(std::function<std::optional<std::string>(T*, bool)> say) {
        for (T* piece : FindObjectsOfType<T>(true))
            pieces_.push_back({piece, [say](Component* c, bool passed) { return say(static_cast<T*>(c), passed); }});
    }
    void WatchLevelPieces();
    void PollLevelPieces();
    bool shield_ = false;
    bool magnet_ = false;
    Ref<BombUIControll> superButton_;
    bool superShown_ = false;
    int state_ = -1;
    int coins_ = -1;
    int level_ = 0;  // the level this scene plays; the counter moves on at its completion
    std::size_t analytics_ = 0;
    std::size_t ads_ = 0;
};

void Observer::WatchLevelPieces() {
    using Line = std::optional<std::string>;
    pieces_.clear();
    // A jump is named when it happens (see PollLevelPieces).
    Watch<Marrowind::Jump>([](Marrowind::Jump*, bool passed) -> Line {
        if (passed) return std::string("trampoline passed beside it");
        return std::nullopt;
    });
    Watch<Marrowind::CuttFail>([](Marrowind::CuttFail* f, bool passed) -> Line {
        if (f->isSpiderDead) return std::string("fall-off zone: thrown off the track");
        if (passed) return std::string("fall-off zone passed clear");
        return std::nullopt;
    });
    Watch<Marrowind::SpiderHurdle>([](Marrowind::SpiderHurdle* h, bool passed) -> Line {
        if (h->isSpiderDead) return std::string("hurdle: the run failed on it");
        if (!h->gameObject()->activeInHierarchy() && h->isShield) return std::string("hurdle broken by the shield");
        if (passed && h->gameObject()->activeInHierarchy()) return std::string("hurdle passed clear");
        return std::nullopt;
    });
    Watch<Marrowind::Fence>([](Marrowind::Fence*, bool passed) -> Line {
        if (passed) return std::string("fence: passed through");
        return std::nullopt;
    });
    Watch<Magnet>([](Magnet* m, bool passed) -> Line {
        if (Collider* c = m->collider.alive(); c && !c->enabled())
            return "timed magnet picked up (gone after " + FormatFloat(m->magnetTime) + " s)";
        if (passed) return std::string("timed magnet passed by");
        return std::nullopt;
    });
    Watch<HurdleHandling>([](HurdleHandling* h, bool passed) -> Line {
        if (passed) return std::string("switch passed: it showed ") + (h->CanPlay ? "a hurdle" : "food");
        return std::nullopt;
    });
    Watch<RemoteHandling>([](RemoteHandling* r, bool passed) -> Line {
        GameObject* item = r->item.alive();
        if (passed) return "remote switch passed: its " + (item ? item->name() : std::string("item")) + (r->CanPlay ? " shown" : " hidden");
        return std::nullopt;
    });
    Watch<EndPointHandler>([](EndPointHandler* e, bool passed) -> Line {
        char badge[16];
        std::snprintf(badge, sizeof badge, "%02d", static_cast<int>(e->spiderLevel) + 1);
        if (Rigidbody* body = e->_PhysicsBody.alive(); body && !body->isKinematic)
            return "end piece " + std::string(badge) + " set off: it falls away";
        if (passed) return "end piece " + std::string(badge) + " stands: creature level " + std::to_string(CreatureLevel()) + " is below it";
        return std::nullopt;
    });
}

void Observer::PollLevelPieces() {
    RefrenceManager* refs = FindObjectOfType<RefrenceManager>();
    SpiderController* controller = refs ? refs->spiderController.get() : nullptr;
    if (!controller) return;
    Transform* runner = controller->transform()->parent() ? controller->transform()->parent() : controller->transform();
    // A trampoline's throw makes the player's body kinematic for the flight: name the one it stood on.
    Rigidbody* body = controller->GetComponent<Rigidbody>();
    const bool flying = body && body->isKinematic && GameManagers::gameState == GameState::Gameplay;
    if (flying && !flying_) {
        PieceSeen* nearest = nullptr;
        float best = 4.0f;
        for (PieceSeen& p : pieces_) {
            auto* jump = dynamic_cast<Marrowind::Jump*>(p.piece.get());
            if (!jump || p.done) continue;
            const float d = Vector3::Distance(jump->transform()->position(), controller->transform()->position());
            if (d < best) {
                best = d;
                nearest = &p;
            }
        }
        if (nearest) {
            auto* jump = static_cast<Marrowind::Jump*>(nearest->piece.get());
            nearest->done = true;
            const float span = jump->jumpTarget.get()
                                   ? Vector3::Distance(jump->transform()->position(), jump->jumpTarget->position())
                                   : 0.0f;
            line_("trampoline: jumped, landing " + FormatFloat(std::round(span)) + " m on");
        }
    }
    flying_ = flying;
    for (PieceSeen& p : pieces_) {
        Component* piece = p.piece.get();
        if (p.done || !piece) continue;
        const bool passed = runner->InverseTransformPoint(piece->transform()->position()).z < -kPassedBehind;
        if (auto text = p.say(piece, passed)) {
            p.done = true;
            line_(*text);
        }
    }
    if (SpecialBooster* special = SpecialBooster::instance.get(); special && special->isBoosterStarted && !special_) {
        special_ = true;
        line_("special boost: +" + FormatFloat(special->boosterSpeed) + " for " + FormatFloat(special->boosterTime) + " s");
    }
}

// An error the engine logged for a callback that threw ("Update: ...", "routine 'Booster': ..."):
// a fault in the game's code, unlike the errors services report about their own outcomes.
bool IsCallbackFault(std::string_view text) {
    static const char* const kWhere[] = {"Awake", "Start", "Update", "FixedUpdate", "LateUpdate", "OnEnable",
                                         "OnDisable", "OnDestroy", "OnApplicationPause", "OnApplicationQuit",
                                         "OnTrigger", "OnCollision", "event handler", "frame hook", "pointer event",
                                         "routine", "Invoke", "scene build", "trigger callback", "tween"};
    for (const char* where : kWhere) {
        const std::string_view w(where);
        if (text.substr(0, w.size()) != w) continue;
        const std::string_view rest = text.substr(w.size());
        const std::size_t colon = rest.find(": ");
        // "Update: ...", "OnTriggerEnter: ...", "routine 'Name': ...", "tween update: ..."
        if (colon != std::string_view::npos && rest.substr(0, colon).find(' ') == std::string_view::npos) return true;
        if (!rest.empty() && (rest[0] == ' ') && colon != std::string_view::npos && colon < 40) return true;
    }
    return false;
}

// The centre of a UI element on the screen.
Vector2 ScreenCentre(GameObject* go) {
    auto* rect = go->GetComponent<RectTransform>();
    if (!rect) return {Screen::width / 2.0f, Screen::height / 2.0f};
    auto corners = rect->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

// Whether `go` is the topmost thing a finger meets at its centre.
bool InFront(GameObject* go) {
    const auto hits = RaycastAllGraphics(ScreenCentre(go));
    if (hits.empty() || !hits.front().gameObject) return false;
    GameObject* top = hits.front().gameObject;
    return top == go || top->transform()->IsChildOf(go->transform());
}

class Session {
public:
    Session(const PlayOptions& o, PlaySummary& s, const std::function<void(const std::string&)>& print)
        : options_(o), summary_(s), print_(print) {}

    int Run();

private:
    void Line(const std::string& text) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%8.3f] ", Time::unscaledTime);
        const std::string line = stamp + text;
        summary_.log.push_back(line);
        if (!options_.quiet && print_) print_(line);
    }
    int Fail(const std::string& why) {
        summary_.error = why;
        if (print_) print_("critter-run: " + why);
        return 1;
    }
    // Thrown out of the session's own loops (never from an engine callback) to end the run early.
    struct StopRequested {};
    void Step() {
        host_->Step();
        observer_->Poll();
        if (options_.afterFrame && !options_.afterFrame(*host_)) throw StopRequested{};
    }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds / host_->frameSeconds()) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void Tap(Vector2 at) {
        host_->PointerDown(at);
        Step();
        host_->PointerUp(at);
        Step();
    }
    int PlayLevel(int index);
    // Taps the panel's button by name until `took` holds (an overlay in front takes a tap).
    bool PressPanelButton(GameObject* panel, const std::string& name, const std::function<bool()>& took);
    bool TakeOffer();

    const PlayOptions& options_;
    PlaySummary& summary_;
    const std::function<void(const std::string&)>& print_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Observer> observer_;
    std::unique_ptr<Autopilot> autopilot_;
    std::string firstFault_;
};

int Session::PlayLevel(int index) {
    auto* ui = FindObjectOfType<Marrowind::UIHandler>();
    if (!RunUntil([&] {
            ui = FindObjectOfType<Marrowind::UIHandler>();
            GameObject* home = ui ? ui->homePanel.get() : nullptr;
            return GameManagers::gameState == GameState::Home && home && home->activeInHierarchy();
        }, kLoadLimit))
        return Fail("level " + std::to_string(index + 1) + " of the run: the home panel never showed");

    // Tap to play, on the home panel's button, as a finger would.
    GameObject* target = ui->homePanel.get();
    if (auto* button = target->GetComponentInChildren<Button>()) target = button->gameObject();
    // An ad or overlay in front takes the tap; a player taps again once it has gone.
    Ref<GameObject> button = target;
    bool started = false;
    for (int attempt = 0; attempt < kTapAttempts && !started; ++attempt) {
        if (!button.get()) break;
        Line(std::string(attempt == 0 ? "tap to play" : "tap to play again") + " (level " +
             std::to_string(Observer::LevelNumber()) + ")");
        Tap(ScreenCentre(button.get()));
        started = RunUntil([] { return GameManagers::gameState == GameState::Gameplay; }, kTapWait);
    }
    if (!started) return Fail("tapping the home panel did not start the run");

    autopilot_->Reset();
    const double runStart = Time::time;
    int revivesLeft = kRevivesPerLevel;
    for (;;) {
        while (GameManagers::gameState == GameState::Gameplay) {
            if (Time::time - runStart > options_.levelLimit)
                return Fail("level " + std::to_string(Observer::LevelNumber()) + " did not end within " +
                            std::to_string(static_cast<int>(options_.levelLimit)) + " simulated seconds");
            autopilot_->Steer();
            Step();
        }
        autopilot_->Release();
        const bool completed = GameManagers::gameState == GameState::Complete;
        if (!completed && GameManagers::gameState != GameState::Fail)
            return Fail(std::string("the run left play for an unexpected state: ") + StateName(GameManagers::gameState));

        const std::size_t eventsBefore = observer_->analyticsNames.size();
        const char* wanted = completed ? "CompletePanel" : "FailPanel";
        if (!RunUntil([&] { return observer_->lastPanel == wanted && observer_->analyticsNames.size() > eventsBefore; },
                      kPanelLimit))
            return Fail(std::string("the ") + (completed ? "complete" : "fail") + " panel or its analytics event never came");
        if (completed || revivesLeft == 0) {
            ++summary_.levelsPlayed;
            ++(completed ? summary_.completed : summary_.failed);
            return 0;
        }
        // Once a level, a failed player takes the revive; the ad's reward puts it back in the run.
        --revivesLeft;
        if (!PressPanelButton(ui->levelFailPanel.get(), "ReviveButton",
                              [] { return GameManagers::gameState != GameState::Fail; }))
            return Fail("the fail panel's revive button did not take the press");
        if (!RunUntil([] { return GameManagers::gameState == GameState::Gameplay; }, kReviveWait)) {
            Line("revive: no reward, the run stays failed");
            ++summary_.levelsPlayed;
            ++summary_.failed;
            return 0;
        }
        ++summary_.revived;
        Line("revived (level " + std::to_string(Observer::LevelNumber()) + ")");
    }
}

bool Session::PressPanelButton(GameObject* panel, const std::string& name, const std::function<bool()>& took) {
    Transform* t = panel ? panel->transform()->Find(name) : nullptr;
    Ref<GameObject> button = t ? t->gameObject() : nullptr;
    for (int attempt = 0; attempt < kTapAttempts; ++attempt) {
        GameObject* go = button.get();
        if (!go || !go->activeInHierarchy()) return false;
        // A player waits until the button shows, with no ad or overlay in front of it.
        RunUntil([&] { return !button.get() || InFront(button.get()); }, kInFrontWait);
        if (!button.get()) return false;
        Line(std::string(attempt == 0 ? "press " : "press again ") + name);
        Tap(ScreenCentre(button.get()));
        if (RunUntil(took, kTapWait)) return true;
    }
    return false;
}

// What the end panel offers a player who goes on: the complete panel's claim (the next level)
// or the fail panel's retry (the same level), pressed like a finger would.
bool Session::TakeOffer() {
    auto* ui = FindObjectOfType<Marrowind::UIHandler>();
    if (!ui) return false;
    const bool completed = GameManagers::gameState == GameState::Complete;
    GameObject* panel = completed ? ui->competePanel.get() : ui->levelFailPanel.get();
    const int loads = observer_->sceneLoads;
    Ref<Button> button;
    if (Transform* t = panel ? panel->transform()->Find(completed ? "ClaimButton" : "RetryButton") : nullptr)
        button = t->GetComponent<Button>();
    // The button stops taking presses once it has started the load.
    if (!PressPanelButton(panel, completed ? "ClaimButton" : "RetryButton",
                          [&] { return observer_->sceneLoads != loads || !button.get() || !button->interactable; }))
        return false;
    return RunUntil([&] { return observer_->sceneLoads != loads; }, kLoadLimit);
}

int Session::Run() {
    const auto wallStart = std::chrono::steady_clock::now();
    BootSceneConfig config;
    try {
        config = BootSceneConfig::Load(std::filesystem::path(options_.contentDir) / "data");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    Phone::Config phone;
    // Settings that cannot be used are the caller's mistake, like a wrong option.
    if (!options_.adsFile.empty())
        if (auto error = phone.ads.LoadFile(options_.adsFile)) return Fail(*error) + 1;
    if (auto error = phone.ads.ApplyFlags(options_.adFlags)) return Fail(*error) + 1;
    // Found now, not after a whole run of saves that kept nothing.
    if (!options_.dataDir.empty())
        if (auto why = durable_file::CheckWritableFolder(options_.dataDir))
            return Fail("the data folder cannot be written (" + *why + ")");
    const int failedWritesBefore = durable_file::FailedWrites();
    Phone::Configure(phone);

    Debug::SetSink([this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) {
            ++summary_.errorsLogged;
            if (IsCallbackFault(text)) {
                if (summary_.faults++ == 0) firstFault_ = std::string(text);
            }
        }
        if (text == "Count") return;  // the boost button's twice-a-second tick
        if (options_.quiet && level != LogLevel::Error) return;
        const char* tag = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%8.3f] ", Time::unscaledTime);
        if (print_) print_(stamp + std::string(tag) + std::string(text));
    });

    int result = 0;
    {
        Host::Options hostOptions;
        hostOptions.dataDir = options_.dataDir;
        host_ = std::make_unique<Host>(hostOptions);
        Random::InitState(static_cast<int>(options_.seed & 0x7fffffff));
        observer_ = std::make_unique<Observer>([this](const std::string& l) { Line(l); });
        autopilot_ = std::make_unique<Autopilot>(*host_, options_.seed, options_.poorChoiceChance);
        autopilot_->onDecision = [this](const std::string& l) { Line(l); };

        RegisterBootScene(config);
        content::MainLevelContent content = content::LoadMainLevelContent(options_.contentDir);
        if (!content.ok()) {
            result = Fail("the main level's content has errors: " + content.errors.front());
        } else {
            content::RegisterMainLevelScene(content, config.firstSceneName);
            SceneManager::sceneLoaded().Subscribe([this](Scene scene, LoadSceneMode) { observer_->OnSceneLoaded(scene); });
            SceneManager::LoadScene(kBootSceneIndex);
            try {
                if (!RunUntil([&] { return SceneManager::GetActiveScene().name == config.firstSceneName; }, kBootLimit)) {
                    result = Fail("the boot did not reach " + config.firstSceneName + " within " +
                                  std::to_string(static_cast<int>(kBootLimit)) + " s");
                }
                if (options_.person && result == 0) {
                    if (!options_.afterFrame) result = Fail("a person's game needs a window to take the input");
                    // The person's runs count in the summary as they end.
                    for (GameState before = GameManagers::gameState; result == 0;) {
                        Step();
                        const GameState now = GameManagers::gameState;
                        if (before == GameState::Gameplay && (now == GameState::Complete || now == GameState::Fail)) {
                            ++summary_.levelsPlayed;
                            ++(now == GameState::Complete ? summary_.completed : summary_.failed);
                        }
                        before = now;
                    }
                }
                for (int i = 0; result == 0 && i < options_.levels; ++i) {
                    result = PlayLevel(i);
                    if (result == 0 && !TakeOffer()) result = Fail("the end panel's offer did not lead on to a level");
                }
            } catch (const StopRequested&) {
                Line("stopped early, as asked");
            }
        }
        summary_.coins = observer_->Coins();
        if (auto* wallet = FindObjectOfType<Marrowind::CurrencyManager>()) summary_.coins = wallet->Coins;
        summary_.levelReached = Observer::LevelNumber();
        summary_.frames = Time::frameCount;
        summary_.simulatedSeconds = Time::unscaledTime;
        summary_.analyticsEvents = observer_->analyticsNames;
        summary_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        host_->Quit();
        autopilot_.reset();
        host_.reset();
    }
    Phone::Reset();
    Debug::SetSink(nullptr);
    summary_.failedSaves = durable_file::FailedWrites() - failedWritesBefore;
    if (result == 0 && summary_.failedSaves > 0)
        result = Fail(std::to_string(summary_.failedSaves) + " save(s) failed; progress was not saved");
    if (result == 0 && summary_.faults > 0)
        result = Fail("the game hit " + std::to_string(summary_.faults) + " fault(s) in its callbacks; the first: " +
                      firstFault_);

    if (!options_.quiet && print_) {
        const std::string lost = summary_.failedSaves > 0
                                     ? "; progress was not saved (" + std::to_string(summary_.failedSaves) + " failed save(s))"
                                     : "";
        char text[512];
        std::snprintf(text, sizeof text,
                      "Summary: %d level(s) played, %d completed, %d failed, %d revived; coins %d; level reached %d; "
                      "%ld frames, %.3f s simulated, %.3f s wall-clock; %d error line(s) logged%s.",
                      summary_.levelsPlayed, summary_.completed, summary_.failed, summary_.revived, summary_.coins,
                      summary_.levelReached,
                      summary_.frames, summary_.simulatedSeconds, summary_.wallSeconds, summary_.errorsLogged,
                      lost.c_str());
        print_(text);
    }
    return result;
}

}  // namespace

int RunPlay(const PlayOptions& options, PlaySummary& summary, const std::function<void(const std::string&)>& print) {
    Session session(options, summary, print);
    return session.Run();
}
