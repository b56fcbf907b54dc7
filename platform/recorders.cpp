/*
 * Models particle, audio and haptic playback as flags, start times, counters and bounded logs.
 * Nothing is updated per frame: isPlaying compares the stored times with the clock when asked, so
 * a voice or effect that has run out still has its playing flag set. Particles follow Time::time,
 * while audio and haptics use Time::unscaledTime.
 */
#include "platform/recorders.hpp"

#include <cmath>

#include "platform/log.hpp"
#include "platform/statics.hpp"
#include "platform/time.hpp"
#include "platform/world.hpp"

namespace platform {

// ---- particles ----------------------------------------------------------------------------

template <class F>
void ParticleSystem::each(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    gameObject()->ForEachComponentInChildren<ParticleSystem>(true, [&](ParticleSystem* p) { f(*p); });
}

void ParticleSystem::Play(bool withChildren) {
    each(withChildren, [](ParticleSystem& p) {
        p.playing_ = true;
        // Playing again restarts the duration from now.
        p.startedAt_ = Time::time;
        ++p.playCount_;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    each(withChildren, [](ParticleSystem& p) { p.playing_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
    each(withChildren, [](ParticleSystem& p) { ++p.clearCount_; });
}

void ParticleSystem::Emit(int count) {
    if (count > 0) emitCount_ += count;
}

bool ParticleSystem::isPlaying() const {
    if (!playing_) return false;
    // With duration 2, a start at time 5 plays until just before 7. Both settings are read live,
    // so changing them takes effect at once.
    return looping || Time::time - startedAt_ < duration;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

// ---- audio --------------------------------------------------------------------------------

bool AudioSource::canPlay(const char* what) {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(std::string(what) + ": can not play a disabled audio source");
        return false;
    }
    return true;
}

// Playing time at the current pitch, whose sign is ignored: length 3 at pitch -1.5 gives 2. Pitch
// 0 never finishes, which -1 stands for.
double AudioSource::voiceLength(const AudioClip& c) const {
    if (pitch == 0) return -1;
    return c.length / std::fabs(pitch);
}

void AudioSource::record(const AudioClip& c, float vol, bool oneShot) {
    if (log_.size() == kKeptPlays) log_.erase(log_.begin());
    log_.push_back({c.name, vol, pitch, oneShot, mute, Time::unscaledTime});
}

void AudioSource::Play() {
    if (!canPlay("AudioSource.Play")) return;
    if (!clip) {
        Debug::LogWarning("AudioSource.Play: no audio clip on '" + gameObject()->name() + "'");
        return;
    }
    playing_ = true;
    paused_ = false;
    startedAt_ = Time::unscaledTime;
    elapsedAtPause_ = 0;
    // Settled at the start: changing loop or pitch later does not move this voice's end.
    mainLength_ = loop ? -1 : voiceLength(*clip);
    record(*clip, volume, false);
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    oneShotsEnd_ = 0;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    elapsedAtPause_ = Time::unscaledTime - startedAt_;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // Shifts the start so the pause does not count: started at 10, paused at 12 and resumed at 20,
    // the start becomes 18 and 2 seconds have elapsed.
    startedAt_ = Time::unscaledTime - elapsedAtPause_;
}

void AudioSource::PlayOneShot(const AudioClipRef& shot, float volumeScale) {
    if (!shot) {
        Debug::LogWarning("AudioSource.PlayOneShot was called with a null AudioClip");
        return;
    }
    if (!canPlay("AudioSource.PlayOneShot")) return;
    const double length = voiceLength(*shot);
    const double end = length < 0 ? INFINITY : Time::unscaledTime + length;
    // One end time covers overlapping shots, so a shorter one cannot cut a longer one off: ends 8
    // and then 6 keep 8. An infinite end lasts until Stop or disabling resets it.
    oneShotsEnd_ = std::max(oneShotsEnd_, end);
    record(*shot, volume * volumeScale, true);
}

bool AudioSource::isPlaying() const {
    const double now = Time::unscaledTime;
    // Checked before the pause flag, because Pause holds only the main voice and one-shots run on.
    if (now < oneShotsEnd_) return true;
    if (!playing_ || paused_) return false;
    return mainLength_ < 0 || now - startedAt_ < mainLength_;
}

// Play clears the pause, so a voice paused before disabling starts over here instead of waiting
// for UnPause.
void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // A disabled source falls silent; a paused main voice stays paused.
    if (!paused_) playing_ = false;
    oneShotsEnd_ = 0;
}

// ---- haptics ------------------------------------------------------------------------------

namespace {
struct HapticLog {
    // Reserved up front; since Haptic drops the oldest call before adding to a full log, it never
    // needs to grow.
    explicit HapticLog(World&) { calls.reserve(Haptics::kKeptCalls); }
    std::vector<HapticCall> calls;
};
std::vector<HapticCall>& HapticCalls() {
    static std::vector<HapticCall> orphan = [] {  // calls made with no world running
        std::vector<HapticCall> calls;
        calls.reserve(Haptics::kKeptCalls);
        return calls;
    }();
    static const StaticReset reset{Lifetime::Host, [] { orphan.clear(); }};
    // Looked up on each call, so the log read or cleared is the one of the world current at that
    // moment.
    World* w = World::Current();
    return w ? w->GetSystem<HapticLog>().calls : orphan;
}
}  // namespace

void Haptics::Haptic(HapticTypes type, bool defaultToRegularVibrate, bool allowRumble) {
    auto& calls = HapticCalls();
    if (calls.size() == kKeptCalls) calls.erase(calls.begin());
    calls.push_back({type, defaultToRegularVibrate, allowRumble, Time::unscaledTime});
}

const std::vector<HapticCall>& Haptics::calls() { return HapticCalls(); }
void Haptics::Clear() { HapticCalls().clear(); }

}  // namespace platform
