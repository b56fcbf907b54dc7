// Particle systems, audio and haptics as recorders: they keep what was asked of them, and for how
// long it would last, so tests (and later a window) can see it.
//
// - `ParticleSystem` plays for `duration` seconds of game time unless `looping`; `isPlaying` is
//   worked out from the clock, so no frame work is needed. `playOnAwake` starts it whenever it
//   becomes active and enabled. Play and Stop reach child systems unless asked not to.
// - `AudioSource` plays in real time: sound goes on while the game's clock is scaled or frozen.
//   A play lasts the clip's length divided by |pitch| (endless when looping or at pitch 0).
//   A disabled or inactive source, or one without a clip, plays nothing and warns, as the
//   engine does; what did sound is in `playLog()`, muted plays marked: the latest
//   `kKeptPlays` of them, so that a source sounding all session keeps a log of fixed size.
// - `Haptics` records each call with its type and flags, per world: the latest `kKeptCalls`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene_object.hpp"

namespace platform {

class ParticleSystem : public Component {
public:
    float duration = 5;   // seconds of game time
    bool looping = true;
    bool playOnAwake = true;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool isPlaying() const;
    bool isStopped() const { return !isPlaying(); }
    int playCount() const { return playCount_; }
    int emitCount() const { return emitCount_; }
    int clearCount() const { return clearCount_; }

    void OnEnable() override;

private:
    template <class F> void each(bool withChildren, F f);
    bool playing_ = false;
    double startedAt_ = 0;
    int playCount_ = 0;
    int emitCount_ = 0;
    int clearCount_ = 0;
};

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    static std::shared_ptr<const AudioClip> Create(std::string name, float length) {
        return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
    }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioSource : public Component {
public:
    // The log's room is taken as the source is made, mostly while a scene loads, so that its
    // first plays in a level grow nothing.
    AudioSource() { log_.reserve(kKeptPlays); }

    struct PlayRecord {
        std::string clip;
        float volume = 1;
        float pitch = 1;
        bool oneShot = false;
        bool muted = false;
        double at = 0;  // real time
    };

    AudioClipRef clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
    // The main voice or any one-shot is sounding (a paused main voice is not).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // The latest plays, oldest first. In the block store and never past the store's largest
    // block, so that a source made or played in a frame asks nothing of the heap.
    static constexpr std::size_t kKeptPlays = 16;
    const block_store::Vector<PlayRecord>& playLog() const { return log_; }
    void ClearLog() { log_.clear(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool canPlay(const char* what);
    double voiceLength(const AudioClip& c) const;  // negative: endless
    void record(const AudioClip& c, float vol, bool oneShot);

    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0;
    double elapsedAtPause_ = 0;
    double mainLength_ = 0;
    double oneShotsEnd_ = 0;
    block_store::Vector<PlayRecord> log_;
};

enum class HapticTypes { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact };

struct HapticCall {
    HapticTypes type;
    bool defaultToRegularVibrate;
    bool allowRumble;
    double at;  // real time
};

class Haptics {
public:
    static void Haptic(HapticTypes type, bool defaultToRegularVibrate = false, bool allowRumble = true);
    // The game's one haptic: heavy impact, no plain-vibration fallback, no controller rumble.
    static void PlayHeavyImpact() { Haptic(HapticTypes::HeavyImpact, false, false); }
    // The latest calls, oldest first; room for them is taken when the world starts.
    static constexpr std::size_t kKeptCalls = 256;
    static const std::vector<HapticCall>& calls();
    static void Clear();
};

}  // namespace platform
