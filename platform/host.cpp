#include "platform/host.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/application.hpp"
#include "platform/durable_file.hpp"
#include "platform/prefs.hpp"
#include "platform/services/dispatcher.hpp"
#include "platform/services/phone.hpp"
#include "platform/statics.hpp"
#include "platform/time.hpp"
#include "platform/ui_tweens.hpp"

namespace platform {

Host::Host() : Host(Options{}) {}

Host::Host(Options options) : options_(options) {
    // A new host starts as a fresh process would: every static that joined the registry is put
    // back before the world exists.
    Statics::ResetForNewHost();
    dataDir_ = options_.dataDir;
    if (dataDir_.empty()) {
        // With no folder of its own the host would keep its prefs in the working folder, where
        // every later host would find them: better no host than one that remembers another's.
        std::string pattern = (std::filesystem::temp_directory_path() / "critter-run-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make the host's data folder " + pattern + ": " + std::strerror(errno));
        dataDir_ = pattern;
        ownsDataDir_ = true;
        durable_file::SetScratchFolder(dataDir_);
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    Application::SetPersistentDataPath(dataDir_);
    PlayerPrefs::Open((std::filesystem::path(dataDir_) / "prefs.json").string());
    world_ = std::make_unique<World>();
    RegisterUiTweenKinds();
    // Service callbacks reach the game here, on the main thread, in arrival order; a simulated
    // service first catches up with the frame's real time so that its answers land this frame.
    world_->AddHook(Phase::FrameStart, [] {
        Phone::FrameStart();
        MainThreadDispatcher::Instance().Drain();
    });
}

Host::~Host() {
    world_.reset();
    // And leaves nothing behind: handlers and slots of this host's objects go with it.
    Statics::ResetForNewHost();
    PlayerPrefs::Close();
    Application::SetPersistentDataPath("");
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void Host::applyInput() {
    auto& s = Input::state();
    for (const InputEvent& e : input_) {
        switch (e.kind) {
            case InputEvent::Kind::Down:
                s.position = e.position;
                if (!s.held[e.button]) s.down[e.button] = true;
                s.held[e.button] = true;
                break;
            case InputEvent::Kind::Move: s.position = e.position; break;
            case InputEvent::Kind::Up:
                s.position = e.position;
                if (s.held[e.button]) s.up[e.button] = true;
                s.held[e.button] = false;
                break;
            case InputEvent::Kind::KeyDown:
                if (!s.keysHeld.count(e.key)) s.keysDown.insert(e.key);
                s.keysHeld.insert(e.key);
                break;
            case InputEvent::Kind::KeyUp: s.keysHeld.erase(e.key); break;
        }
    }
    input_.clear();
}

void Host::Step(float realSeconds) {
    applyInput();
    world_->Step(realSeconds);
    // After every callback of the frame, so that a frame's changes make one write.
    PlayerPrefs::SaveIfAsked();
}

void Host::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void Host::RunSeconds(float seconds) {
    double end = Time::unscaledTime + seconds - 1e-9;
    while (Time::unscaledTime < end) Step();
}

bool Host::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

void Host::PointerDown(Vector2 p, int button) { input_.push_back({InputEvent::Kind::Down, p, button}); }
void Host::PointerMove(Vector2 p) { input_.push_back({InputEvent::Kind::Move, p}); }
void Host::PointerUp(Vector2 p, int button) { input_.push_back({InputEvent::Kind::Up, p, button}); }
void Host::KeyDown(KeyCode k) { input_.push_back({InputEvent::Kind::KeyDown, {}, 0, k}); }
void Host::KeyUp(KeyCode k) { input_.push_back({InputEvent::Kind::KeyUp, {}, 0, k}); }

// The store reaches the disk on pause and quit, as a phone's would.
void Host::Pause() {
    world_->ApplicationPause(true);
    PlayerPrefs::Save();
}
void Host::Resume() { world_->ApplicationPause(false); }
void Host::Quit() {
    quit_ = true;
    world_->ApplicationQuit();
    PlayerPrefs::Save();
}

}  // namespace platform
