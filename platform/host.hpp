// The headless host: owns the world and drives it frame by frame under the simulated clock.
//
// Tests and the app use the same host. Input is queued and applied at the start of the next
// frame; pause, resume and quit reach every live component and the host's own listeners.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.hpp"
#include "platform/world.hpp"

namespace platform {

class Host {
public:
    struct Options {
        float frameSeconds = 1.0f / 60.0f;
        // Folder of the preference file and other saved data. Empty: a fresh temporary folder,
        // removed with the host, so that tests never touch a player's data.
        std::string dataDir;
    };
    Host();
    explicit Host(Options options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    World& world() { return *world_; }
    const std::string& dataDir() const { return dataDir_; }
    float frameSeconds() const { return options_.frameSeconds; }

    void Step() { Step(options_.frameSeconds); }
    void Step(float realSeconds);
    void RunFrames(int frames);
    // Frames of the default length until at least `realSeconds` of real time have passed.
    void RunSeconds(float realSeconds);
    // Steps until `done` holds or `maxFrames` ran; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 100000);

    // Input for the coming frame.
    void PointerDown(Vector2 screen, int button = 0);
    void PointerMove(Vector2 screen);
    void PointerUp(Vector2 screen, int button = 0);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);

    void Pause();
    void Resume();
    void Quit();
    bool quitRequested() const { return quit_; }

private:
    struct InputEvent {
        enum class Kind { Down, Move, Up, KeyDown, KeyUp } kind;
        Vector2 position;
        int button = 0;
        KeyCode key = KeyCode::None;
    };
    void applyInput();

    Options options_;
    std::unique_ptr<World> world_;
    std::vector<InputEvent> input_;
    bool quit_ = false;
    std::string dataDir_;
    bool ownsDataDir_ = false;
};

}  // namespace platform
