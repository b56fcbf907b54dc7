/*
 * Plays clips and switches sources, with each source fetched through one helper that warns and
 * returns null when it is missing. One-shot effects and main sounds share `PlayOn` and differ only
 * in the source they use.
 */
#include "game/core/services/sound_handler.hpp"

#include <string>

#include "platform/log.hpp"

using platform::AudioClipRef;
using platform::AudioSource;
using platform::Ref;

AudioSource* SoundHandler::Source(const Ref<AudioSource>& source, const char* what) {
    AudioSource* s = source.alive();
    if (!s) platform::Debug::LogWarning(std::string("SoundHandler: ") + what + " is not set");
    return s;
}

void SoundHandler::Awake() {
    SingletonLocal<SoundHandler>::Awake();
    // Reads the reference directly and not through `Source`, so a copy without sources gives no
    // warning at creation.
    if (AudioSource* s = buttonClickSource.alive()) s->set_enabled(false);
}

void SoundHandler::PlayOn(const Ref<AudioSource>& source, const char* what, const AudioClipRef& clip, float volume) {
    AudioSource* s = Source(source, what);
    if (!s) return;
    if (!clip) {
        platform::Debug::LogWarning("SoundHandler: the clip to play is not set");
        return;
    }
    s->PlayOneShot(clip, volume);
}

void SoundHandler::PlayOneShot(const AudioClipRef& clip, float volume) {
    PlayOn(effectSource, "effectSource", clip, volume);
}

void SoundHandler::GetCashSound() { PlayOneShot(coinCollectionClip, 1); }

void SoundHandler::CheckBGState() {
    AudioSource* s = Source(bgSoundSource, "bgSoundSource");
    if (!s) return;
    // Enabled before `Play`, since a disabled source does not sound.
    if (!s->isActiveAndEnabled()) s->set_enabled(true);
    s->Play();
}

void SoundHandler::PlayMainSounds(const AudioClipRef& clip, float volume) {
    PlayOn(mainSoundSource, "mainSoundSource", clip, volume);
}

// Covers the main and effect sources only; the background and button sources keep their state.
// Each is tested separately, so one missing source does not stop the other.
void SoundHandler::EnableAudio(bool active) {
    if (AudioSource* s = Source(mainSoundSource, "mainSoundSource")) s->set_enabled(active);
    if (AudioSource* s = Source(effectSource, "effectSource")) s->set_enabled(active);
}

void SoundHandler::PlayButtonSound() {
    if (AudioSource* s = Source(buttonClickSource, "buttonClickSource")) s->Play();
}
