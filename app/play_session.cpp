#include "play_session.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

#include "autopilot.hpp"
#include "content/templates/hub.hpp"
#include "finger.hpp"
#include "hub_autopilot.hpp"
#include "play_feed.hpp"
#include "content/scenes/boot_scene.hpp"
#include "content/scenes/bonus_scenes.hpp"
#include "content/scenes/main_level_scene.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/level/ui_handler.hpp"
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
constexpr float kTapWait = 1.0f;
constexpr float kReviveWait = 10.0f;  // from the revive's press to the ad's reward
constexpr int kRevivesPerLevel = 1;
constexpr float kInFrontWait = 5.0f;  // an ad in front of a panel
constexpr float kDeclineWait = 15.0f;  // the claim's countdown to its decline
constexpr float kHubWait = 15.0f;      // from the hub arrival to its next button
constexpr float kHubWalkLimit = 150.0f;  // simulated seconds the walk through the hub may take
constexpr std::size_t kLogRoom = 1 << 20;  // bytes of play log kept ready: some 100 levels' worth

using finger::MeetsFirst;
using finger::Middle;

class Session {
public:
    Session(const PlayOptions& o, PlaySummary& s, const std::function<void(const std::string&)>& print)
        : options_(o), summary_(s), print_(print) {}

    int Run();
    // Puts the run's lines into the summary.
    void HandOverTheLog() {
        summary_.log.reserve(summary_.log.size() + lineEnds_.size());
        std::size_t begin = 0;
        for (const std::size_t end : lineEnds_) {
            summary_.log.emplace_back(logText_, begin, end - begin);
            begin = end;
        }
        logText_.clear();
        lineEnds_.clear();
    }

private:
    // A line is kept in one long text with room taken ahead, so the lines the game's frames raise
    // take no memory there; it is printed at once unless the run is quiet.
    void Line(std::string_view text) {
        char stamp[32];
        const int n = std::snprintf(stamp, sizeof stamp, "[%8.3f] ", Time::unscaledTime);
        const std::size_t begin = logText_.size();
        logText_.append(stamp, static_cast<std::size_t>(std::max(0, n)));
        logText_.append(text);
        lineEnds_.push_back(logText_.size());
        if (!options_.quiet && print_) print_(logText_.substr(begin));
    }
    int Fail(const std::string& why) {
        summary_.error = why;
        if (print_) print_("critter-run: " + why);
        return 1;
    }
    // Thrown out of the session's own loops (never from an engine callback) to end the run early.
    struct StopRequested {};
    void Step() {
        if (options_.beforeHostFrame) options_.beforeHostFrame(*host_);
        if (options_.timeFrames) {
            const auto start = std::chrono::steady_clock::now();
            host_->Step();
            summary_.frameWallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } else {
            host_->Step();
        }
        if (options_.afterHostFrame) options_.afterHostFrame(*host_);
        feed_->AfterFrame();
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
    // The win's road: the claim (or, without a reward, its decline), then the hub's next button
    // or the bonus scene's start panel, whichever the claim led to, back to the main level.
    bool ClaimTheWin();
    bool LeaveTheHub();
    bool RideTheBonusScene();
    // Steers a started run to its end panel (taking the revive once); 0 or the exit code of why
    // the run could not end; `completed` says how it ended.
    int PlayTheRun(const std::string& what, bool& completed);
    // The complete panel's claim, or without its reward the decline, until `routed` holds.
    bool Claim(const std::function<bool()>& routed);
    bool SceneChanged(int loads) const { return feed_->sceneLoads() != loads; }

    const PlayOptions& options_;
    PlaySummary& summary_;
    const std::function<void(const std::string&)>& print_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<PlayFeed> feed_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<HubAutopilot> hubPilot_;
    std::string logText_;
    std::vector<std::size_t> lineEnds_;
};

int Session::PlayLevel(int index) {
    Marrowind::UIHandler* ui = nullptr;
    if (!RunUntil([&] {
            ui = feed_->cast().ui.get();
            GameObject* home = ui ? ui->homePanel.get() : nullptr;
            return feed_->state() == GameState::Home && home && home->activeInHierarchy();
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
             std::to_string(PlayFeed::LevelNumber()) + ")");
        Tap(Middle(button.get()));
        started = RunUntil([&] { return feed_->state() == GameState::Gameplay; }, kTapWait);
    }
    if (!started) return Fail("tapping the home panel did not start the run");

    bool completed = false;
    if (const int r = PlayTheRun("level " + std::to_string(PlayFeed::LevelNumber()), completed)) return r;
    ++summary_.levelsPlayed;
    ++(completed ? summary_.completed : summary_.failed);
    return 0;
}

int Session::PlayTheRun(const std::string& what, bool& completed) {
    Marrowind::UIHandler* ui = feed_->cast().ui.get();
    autopilot_->Reset();
    const double runStart = Time::time;
    int revivesLeft = kRevivesPerLevel;
    for (;;) {
        while (feed_->state() == GameState::Gameplay) {
            if (Time::time - runStart > options_.levelLimit)
                return Fail(what + " did not end within " + std::to_string(static_cast<int>(options_.levelLimit)) +
                            " simulated seconds");
            autopilot_->Steer();
            Step();
        }
        autopilot_->Release();
        completed = feed_->state() == GameState::Complete;
        if (!completed && feed_->state() != GameState::Fail)
            return Fail(std::string("the run left play for an unexpected state: ") + PlayFeed::StateName(feed_->state()));

        const std::size_t eventsBefore = feed_->analyticsNames().size();
        const char* wanted = completed ? "CompletePanel" : "FailPanel";
        if (!RunUntil([&] { return feed_->lastPanel() == wanted && feed_->analyticsNames().size() > eventsBefore; },
                      kPanelLimit))
            return Fail(std::string("the ") + (completed ? "complete" : "fail") + " panel or its analytics event never came");
        if (completed || revivesLeft == 0) return 0;
        // Once a run, a failed player takes the revive; the ad's reward puts it back in the run.
        --revivesLeft;
        if (!PressPanelButton(ui ? ui->levelFailPanel.get() : nullptr, "ReviveButton",
                              [&] { return feed_->state() != GameState::Fail; }))
            return Fail("the fail panel's revive button did not take the press");
        if (!RunUntil([&] { return feed_->state() == GameState::Gameplay; }, kReviveWait)) {
            Line("revive: no reward, the run stays failed");
            return 0;
        }
        ++summary_.revived;
        Line("revived (" + what + ")");
    }
}

bool Session::PressPanelButton(GameObject* panel, const std::string& name, const std::function<bool()>& took) {
    Transform* t = panel ? panel->transform()->Find(name) : nullptr;
    Ref<GameObject> button = t ? t->gameObject() : nullptr;
    for (int attempt = 0; attempt < kTapAttempts; ++attempt) {
        GameObject* go = button.get();
        if (!go || !go->activeInHierarchy()) return false;
        // A player waits until the button shows, with no ad or overlay in front of it.
        RunUntil([&] { return !button.get() || MeetsFirst(button.get()); }, kInFrontWait);
        if (!button.get()) return false;
        Line(std::string(attempt == 0 ? "press " : "press again ") + name);
        Tap(Middle(button.get()));
        if (RunUntil(took, kTapWait)) return true;
    }
    return false;
}

// What the end panel offers a player who goes on: after a win the claim and where it leads, after
// a failure the fail panel's retry (the same level), pressed like a finger would.
bool Session::TakeOffer() {
    Marrowind::UIHandler* ui = feed_->cast().ui.get();
    if (!ui) return false;
    if (feed_->state() == GameState::Complete) return ClaimTheWin();
    GameObject* panel = ui->levelFailPanel.get();
    const int loads = feed_->sceneLoads();
    Ref<Button> button;
    if (Transform* t = panel ? panel->transform()->Find("RetryButton") : nullptr) button = t->GetComponent<Button>();
    // The button stops taking presses once it has started the load.
    if (!PressPanelButton(panel, "RetryButton", [&] { return SceneChanged(loads) || !button.get() || !button->interactable; }))
        return false;
    return RunUntil([&] { return SceneChanged(loads); }, kLoadLimit);
}

bool Session::ClaimTheWin() {
    const int loads = feed_->sceneLoads();
    const int hubs = feed_->hubVisits();
    if (!Claim([&] { return SceneChanged(loads) || feed_->hubVisits() != hubs; })) return false;
    return SceneChanged(loads) ? RideTheBonusScene() : LeaveTheHub();
}

bool Session::Claim(const std::function<bool()>& routed) {
    GameObject* panel = feed_->cast().ui->competePanel.get();
    Ref<Button> claim;
    if (Transform* t = panel ? panel->transform()->Find("ClaimButton") : nullptr) claim = t->GetComponent<Button>();
    // The claim asks for a rewarded ad; once the reward has paid the bonus it takes no more presses.
    const bool paid =
        PressPanelButton(panel, "ClaimButton", [&] { return routed() || !claim.get() || !claim->interactable; });
    if (!paid) {
        // No reward came: the countdown brings the decline, which goes on without the bonus.
        Transform* t = panel ? panel->transform()->Find("NoThanksButton") : nullptr;
        Ref<GameObject> decline = t ? t->gameObject() : nullptr;
        if (!RunUntil([&] { return decline.get() && decline->activeInHierarchy(); }, kDeclineWait)) return false;
        if (!PressPanelButton(panel, "NoThanksButton", routed)) return false;
    }
    return RunUntil(routed, kLoadLimit);
}

// In the hub the player walks once the next button shows, then takes it; a boss that killed the
// player leaves the defeat panel's continue instead.
bool Session::LeaveTheHub() {
    Marrowind::PlayerShifting* shifting = feed_->cast().shifting.get();
    Ref<GameObject> next = shifting ? shifting->nextButton.get() : nullptr;
    if (!RunUntil([&] { return next.get() && next->activeInHierarchy(); }, kHubWait)) return false;
    hubPilot_->Reset();
    const double walkStart = Time::unscaledTime;
    while (feed_->state() != GameState::FreePlay && hubPilot_->Steer()) {
        if (Time::unscaledTime - walkStart > kHubWalkLimit) {
            Line("the walk through the hub did not end within " + std::to_string(static_cast<int>(kHubWalkLimit)) +
                 " simulated seconds; leaving it");
            break;
        }
        Step();
    }
    hubPilot_->Release();
    const int loads = feed_->sceneLoads();
    if (feed_->state() == GameState::FreePlay) {
        // Defeated: the defeat panel comes with its continue.
        Marrowind::UIHandler* ui = feed_->cast().ui.get();
        Ref<GameObject> defeat = ui ? ui->freePlayPanel.get() : nullptr;
        if (!RunUntil([&] { return defeat.get() && defeat->activeInHierarchy(); }, kPanelLimit)) return false;
        if (!PressPanelButton(defeat.get(), content::kHubContinueButtonName, [&] { return SceneChanged(loads); })) return false;
        return RunUntil([&] { return SceneChanged(loads); }, kLoadLimit);
    }
    Ref<Button> button = next->GetComponent<Button>();
    if (!PressPanelButton(next->transform()->parent()->gameObject(), next->name(),
                          [&] { return SceneChanged(loads) || !button.get() || !button->interactable; }))
        return false;
    return RunUntil([&] { return SceneChanged(loads); }, kLoadLimit);
}

// A bonus scene played as a player plays it: the start panel's ad (without its reward, the way
// out), its play button, the run to its end with its revive, then the claim or the retry, which
// both lead back to the main level.
bool Session::RideTheBonusScene() {
    const int loads = feed_->sceneLoads();
    const auto left = [&] { return SceneChanged(loads); };
    BonusLevelAd* start = feed_->cast().bonusStart.get();
    if (!start || !RunUntil([&] { return feed_->state() == GameState::Home; }, kLoadLimit)) return false;
    Ref<GameObject> ad = start->adPanel;
    Ref<GameObject> play = start->playPanel;
    if (ad.get() && ad->activeInHierarchy()) {
        const bool shown = PressPanelButton(ad.get(), content::kBonusWatchAdButton,
                                            [&] { return play.get() && play->activeInHierarchy(); });
        if (!shown) {
            Line("bonus scene: no reward for its ad, back to the main level");
            return PressPanelButton(ad.get(), content::kBonusNoThanksButton, left) && RunUntil(left, kLoadLimit);
        }
    }
    if (!PressPanelButton(play.get(), content::kBonusPlayButton, [&] { return feed_->state() == GameState::Gameplay; }))
        return false;
    bool completed = false;
    if (PlayTheRun(SceneManager::GetActiveScene().name, completed) != 0) return false;
    if (completed) return Claim(left);
    Marrowind::UIHandler* ui = feed_->cast().ui.get();
    return ui && PressPanelButton(ui->levelFailPanel.get(), "RetryButton", left) && RunUntil(left, kLoadLimit);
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
        if (level == LogLevel::Error) ++summary_.errorsLogged;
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
        try {
            host_ = std::make_unique<Host>(hostOptions);
        } catch (const std::exception& e) {
            Phone::Reset();
            Debug::SetSink(nullptr);
            return Fail(e.what());
        }
        Random::InitState(static_cast<int>(options_.seed & 0x7fffffff));
        logText_.reserve(kLogRoom);
        lineEnds_.reserve(kLogRoom / 64);
        feed_ = std::make_unique<PlayFeed>([this](std::string_view l) { Line(l); });
        feed_->Attach(host_->world());
        autopilot_ = std::make_unique<Autopilot>(*host_, *feed_, options_.seed, options_.poorChoiceChance);
        autopilot_->onDecision = [this](const std::string& l) { Line(l); };
        hubPilot_ = std::make_unique<HubAutopilot>(*host_, *feed_);
        hubPilot_->onDecision = [this](const std::string& l) { Line(l); };

        RegisterBootScene(config);
        SceneManager::LoadScene(kBootSceneIndex);
        try {
            // The boot screen shows first; the main level's content is read and checked behind
            // it, long before the boot asks for the level, and a bad file still ends the run
            // before anything is played.
            Step();
            const content::MainLevelContent content = content::LoadMainLevelContent(options_.contentDir);
            if (!content.ok()) {
                result = Fail("the main level's content has errors: " + content.errors.front());
            } else {
                content::RegisterMainLevelScene(content, config.firstSceneName);
                if (!RunUntil([&] { return SceneManager::GetActiveScene().name == config.firstSceneName; }, kBootLimit)) {
                    result = Fail("the boot did not reach " + config.firstSceneName + " within " +
                                  std::to_string(static_cast<int>(kBootLimit)) + " s");
                }
                if (options_.person && result == 0) {
                    if (!options_.afterFrame) result = Fail("a person's game needs a window to take the input");
                    // The person's runs count in the summary as they end.
                    // Only the window's closing (StopRequested) ends a person's game.
                    GameState before = feed_->state();
                    while (result == 0) {
                        Step();
                        const GameState now = feed_->state();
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
            }
        } catch (const StopRequested&) {
            Line("stopped early, as asked");
        }
        summary_.coins = feed_->coins();
        if (Marrowind::CurrencyManager* wallet = feed_->cast().wallet.get()) summary_.coins = wallet->Coins;
        const PlayFeed::Tally& met = feed_->tally();
        summary_.creaturesEaten = met.creaturesEaten;
        summary_.creaturesHurt = met.creaturesHurt;
        summary_.enemiesKilled = met.enemiesKilled;
        summary_.failLineCrossings = met.failLineCrossings;
        summary_.wavesWon = met.wavesWon;
        summary_.junctionsTaken = met.junctionsTaken;
        summary_.cagesOpened = met.cagesOpened;
        summary_.levelReached = PlayFeed::LevelNumber();
        summary_.frames = Time::frameCount;
        summary_.simulatedSeconds = Time::unscaledTime;
        summary_.analyticsEvents = feed_->analyticsNames();
        summary_.faults = feed_->faults();
        summary_.bonusScenes = feed_->bonusScenes();
        summary_.hubVisits = feed_->hubVisits();
        summary_.bossesBeaten = feed_->bossesBeaten();
        summary_.cagesUnlocked = feed_->cagesUnlocked();
        summary_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        host_->Quit();
        hubPilot_.reset();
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
                      feed_->firstFault());

    if (!options_.quiet && print_) {
        const std::string lost = summary_.failedSaves > 0
                                     ? "; progress was not saved (" + std::to_string(summary_.failedSaves) + " failed save(s))"
                                     : "";
        char text[512];
        std::snprintf(text, sizeof text,
                      "Summary: %d level(s) played, %d completed, %d failed, %d revived; %d bonus scene(s) visited, "
                      "%d hub visit(s), %d hub boss(es) beaten, %d hub cage(s) unlocked; coins %d; level reached %d; "
                      "creatures %d eaten, %d hurt; walking enemies %d killed, %d through a fail line; %d wave(s) won; "
                      "%d junction(s) taken; %d cage(s) opened; "
                      "%ld frames, %.3f s simulated, %.3f s wall-clock; %d error line(s) logged%s.",
                      summary_.levelsPlayed, summary_.completed, summary_.failed, summary_.revived, summary_.bonusScenes,
                      summary_.hubVisits, summary_.bossesBeaten, summary_.cagesUnlocked, summary_.coins, summary_.levelReached,
                      summary_.creaturesEaten,
                      summary_.creaturesHurt, summary_.enemiesKilled, summary_.failLineCrossings, summary_.wavesWon,
                      summary_.junctionsTaken, summary_.cagesOpened,
                      summary_.frames, summary_.simulatedSeconds, summary_.wallSeconds, summary_.errorsLogged,
                      lost.c_str());
        print_(text);
    }
    return result;
}

}  // namespace

int RunPlay(const PlayOptions& options, PlaySummary& summary, const std::function<void(const std::string&)>& print) {
    Session session(options, summary, print);
    const int code = session.Run();
    session.HandOverTheLog();
    return code;
}
