// Particle systems, audio sources and haptics: what they record and how long a play lasts.
#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/recorders.hpp"
#include "platform/time.hpp"

using namespace platform;

namespace {

// Two plays are counted at the end: the one on awake and the explicit Play. Stop does not take a
// play back from the count.
TEST(ParticleSystemTest, NonLoopingPlayEndsAfterItsDurationInGameTime) {
    Host host;
    auto* ps = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());  // play on awake
    // The play on awake is ended first, so that the half second below is measured from the Play
    // that follows the new settings.
    ps->Stop();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->Play();
    // Game time adds up across the freeze: 0.4 s leaves 0.1 s of the 0.5 s, the frozen second uses
    // none of it, and the last 0.2 s passes the end at 0.6 s.
    host.RunSeconds(0.4f);
    EXPECT_TRUE(ps->isPlaying());
    Time::timeScale = 0;  // a frozen game holds the effect
    host.RunSeconds(1.0f);
    EXPECT_TRUE(ps->isPlaying());
    Time::timeScale = 1;
    host.RunSeconds(0.2f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->playCount(), 2);
}

TEST(ParticleSystemTest, PlayStopAndClearReachChildrenAndEmitIsCounted) {
    Host host;
    GameObject* root = GameObject::Create("Effect");
    auto* parent = root->AddComponent<ParticleSystem>();
    // Parenting under the root's transform is what lets calls on the parent system reach this one.
    GameObject* child = GameObject::Create("Sparks", root->transform());
    auto* sparks = child->AddComponent<ParticleSystem>();
    parent->Stop();
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_FALSE(sparks->isPlaying());
    parent->Play();
    EXPECT_TRUE(sparks->isPlaying());
    // Passing false stops this system alone. The Stop without an argument further down takes the
    // children along.
    parent->Stop(false);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_TRUE(sparks->isPlaying());
    parent->Stop();
    EXPECT_FALSE(sparks->isPlaying());
    parent->Clear();
    EXPECT_EQ(sparks->clearCount(), 1);
    parent->Emit(12);
    // A negative amount adds nothing, so the count stays at 12 and does not drop to 9.
    parent->Emit(-3);
    EXPECT_EQ(parent->emitCount(), 12);
    // Reactivating an object with play-on-awake plays it again.
    child->SetActive(false);
    // The sparks were last stopped through the parent, so if they play now it can only be the
    // reactivation that started them.
    child->SetActive(true);
    EXPECT_TRUE(sparks->isPlaying());
}

// The member initialisers create a game object and clips, so each test declares its Host before
// this fixture.
struct AudioFixture {
    AudioSource* source = GameObject::Create("Effects")->AddComponent<AudioSource>();
    AudioClipRef coin = AudioClip::Create("coin", 0.5f);
    AudioClipRef music = AudioClip::Create("music", 30.0f);
};

TEST(AudioSourceTest, OneShotsOverlapAndAreLoggedWithTheirVolume) {
    Host host;
    AudioFixture f;
    f.source->volume = 0.8f;
    f.source->PlayOneShot(f.coin, 1.0f);
    // The logged volume is the source's volume times the scale of the call: 0.8 * 1.0 gives 0.8
    // and 0.8 * 0.5 gives 0.4.
    f.source->PlayOneShot(f.coin, 0.5f);
    ASSERT_EQ(f.source->playLog().size(), 2u);
    EXPECT_EQ(f.source->playLog()[0].clip, "coin");
    EXPECT_TRUE(f.source->playLog()[0].oneShot);
    EXPECT_FLOAT_EQ(f.source->playLog()[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(f.source->playLog()[1].volume, 0.4f);
    EXPECT_TRUE(f.source->isPlaying());
    // Real time: a frozen game clock does not hold the sound.
    Time::timeScale = 0;
    // 0.6 s of real time outlasts the 0.5 s clip although game time stands still.
    host.RunSeconds(0.6f);
    EXPECT_FALSE(f.source->isPlaying());
}

TEST(AudioSourceTest, MainVoiceLengthPitchPauseAndLoop) {
    Host host;
    AudioFixture f;
    f.source->clip = f.coin;
    f.source->pitch = 2;  // twice as fast: 0.25 s
    f.source->Play();
    // 0.2 s of the 0.25 s are used, so 0.05 s remain. The paused second takes nothing from them,
    // and the 0.1 s after UnPause runs past the end.
    host.RunSeconds(0.2f);
    EXPECT_TRUE(f.source->isPlaying());
    f.source->Pause();
    EXPECT_FALSE(f.source->isPlaying());
    host.RunSeconds(1.0f);
    f.source->UnPause();
    EXPECT_TRUE(f.source->isPlaying());
    host.RunSeconds(0.1f);
    EXPECT_FALSE(f.source->isPlaying());

    f.source->clip = f.music;
    f.source->pitch = 1;
    f.source->loop = true;
    f.source->Play();
    // 40 s is longer than the 30 s clip, so only looping can keep the source playing here.
    host.RunSeconds(40);
    EXPECT_TRUE(f.source->isPlaying());
    f.source->Stop();
    EXPECT_FALSE(f.source->isPlaying());
}

TEST(AudioSourceTest, DisabledOrUnconfiguredSourcesStaySilent) {
    Host host;
    LogCapture log;
    AudioFixture f;
    f.source->Play();  // no clip
    f.source->PlayOneShot(nullptr);
    f.source->set_enabled(false);
    f.source->PlayOneShot(f.coin, 1);
    f.source->clip = f.coin;
    f.source->Play();
    EXPECT_TRUE(f.source->playLog().empty());
    EXPECT_FALSE(f.source->isPlaying());
    // One warning for each refused call: Play without a clip, a null one-shot, and the one-shot
    // and the Play on the disabled source.
    EXPECT_EQ(log.count(LogLevel::Warning), 4);
    // Muted plays happen (and are marked), as the engine plays them silently.
    f.source->set_enabled(true);
    f.source->mute = true;
    f.source->PlayOneShot(f.coin);
    ASSERT_EQ(f.source->playLog().size(), 1u);
    EXPECT_TRUE(f.source->playLog()[0].muted);
    // Disabling silences what plays.
    f.source->set_enabled(false);
    // No time has passed since the muted one-shot of a 0.5 s clip, so it is disabling, not the
    // clip's end, that stops it.
    EXPECT_FALSE(f.source->isPlaying());
}

// A source that sounds all session keeps the latest plays, in order, in a log of fixed size.
TEST(AudioSourceTest, PlayLogKeepsTheLatestPlaysOldestFirst) {
    Host host;
    AudioFixture f;
    const std::size_t plays = AudioSource::kKeptPlays + 5;
    // The volume serves as a serial number: play i is logged with (i + 1) / 100.
    for (std::size_t i = 0; i < plays; ++i) f.source->PlayOneShot(f.coin, static_cast<float>(i + 1) / 100);
    const auto& log = f.source->playLog();
    ASSERT_EQ(log.size(), AudioSource::kKeptPlays);
    // The five oldest plays are gone, so entry 0 is play 5 with volume 0.06, hence i + 6.
    for (std::size_t i = 0; i < log.size(); ++i) EXPECT_FLOAT_EQ(log[i].volume, static_cast<float>(i + 6) / 100) << i;
    // Taken while the log is full. A reallocation on the next play would change this address.
    const auto* storage = log.data();
    f.source->PlayOneShot(f.coin);
    EXPECT_EQ(log.data(), storage) << "a full log plays on in its own storage";
    EXPECT_FLOAT_EQ(log.back().volume, 1.0f);
}

TEST(HapticsTest, KeepTheLatestCallsOldestFirst) {
    Host host;
    // Type and flag encode the call number: odd calls are Success, even ones Failure, and the flag
    // is set on multiples of 3. Three calls too many push out calls 0 to 2.
    for (std::size_t i = 0; i < Haptics::kKeptCalls + 3; ++i)
        Haptics::Haptic(i % 2 ? HapticTypes::Success : HapticTypes::Failure, i % 3 == 0);
    ASSERT_EQ(Haptics::calls().size(), Haptics::kKeptCalls);
    EXPECT_EQ(Haptics::calls().front().type, HapticTypes::Success);  // call 3 is the oldest kept
    EXPECT_TRUE(Haptics::calls().front().defaultToRegularVibrate);
    // The last call is kKeptCalls + 2, which is 258 for 256 kept calls: even, and a multiple of 3.
    // Call 257 is odd and not a multiple of 3. Another kKeptCalls can change these expectations.
    EXPECT_EQ(Haptics::calls().back().type, HapticTypes::Failure);  // call 258
    EXPECT_TRUE(Haptics::calls().back().defaultToRegularVibrate);
    EXPECT_EQ(Haptics::calls()[Haptics::kKeptCalls - 2].type, HapticTypes::Success);  // call 257
    EXPECT_FALSE(Haptics::calls()[Haptics::kKeptCalls - 2].defaultToRegularVibrate);
}

TEST(HapticsTest, HeavyImpactIsRecordedWithItsFlagsPerHost) {
    {
        // The inner scope ends this Host before the next one is made. The calls are read through
        // the class, not through a Host, so the empty list below shows that they do not carry
        // over.
        Host host;
        Haptics::PlayHeavyImpact();
        Haptics::PlayHeavyImpact();
        ASSERT_EQ(Haptics::calls().size(), 2u);
        EXPECT_EQ(Haptics::calls()[0].type, HapticTypes::HeavyImpact);
        EXPECT_FALSE(Haptics::calls()[0].defaultToRegularVibrate);
        EXPECT_FALSE(Haptics::calls()[0].allowRumble);
    }
    Host fresh;
    EXPECT_TRUE(Haptics::calls().empty());
}

}  // namespace
