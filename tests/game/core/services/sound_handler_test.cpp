/*
 * Plays clips through SoundHandler and reads each AudioSource's play log to see which source was
 * used, at what volume, and which calls stayed silent. The fixture builds a scene copy with four
 * sources and its clips, and that copy becomes the shared instance. The last test has no scene
 * copy, so asking for the instance creates one without any settings.
 */
#include "game/core/services/sound_handler.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"

using namespace platform;

namespace {

class Sound : public ::testing::Test {
protected:
    Host host;
    SoundHandler* sound = nullptr;
    AudioSource *bg = nullptr, *click = nullptr, *effects = nullptr, *main = nullptr;

    void SetUp() override {
        BuildScope scope;  // the scene's settings are in place before the creation step
        auto* go = GameObject::Create("SoundManager");
        auto source = [&](const char* name) { return GameObject::Create(name, go->transform())->AddComponent<AudioSource>(); };
        bg = source("bg");
        click = source("click");
        effects = source("effects");
        main = source("main");
        // A 10 s clip outlasts the 2 s wait in the music test, so the music is still playing when
        // it is checked again.
        for (auto* s : {bg, click, effects, main}) s->clip = AudioClip::Create("loop", 10);
        sound = go->AddComponent<SoundHandler>();
        sound->bgSoundSource = bg;
        sound->buttonClickSource = click;
        sound->effectSource = effects;
        sound->mainSoundSource = main;
        sound->coinCollectionClip = AudioClip::Create("coins", 0.5f);
        sound->hurdleClip = AudioClip::Create("hurdle", 0.5f);
        sound->swordGate = AudioClip::Create("gate", 0.5f);
        sound->swordPick = AudioClip::Create("pick", 0.5f);
    }
};

TEST_F(Sound, SceneCopyTakesTheSlotAndSilencesTheButtonSource) {
    EXPECT_EQ(SoundHandler::Instance(), sound);
    // Taking the slot disables the click source, so the button sound below leaves no entry in its
    // log.
    EXPECT_FALSE(click->enabled());
    sound->PlayButtonSound();
    EXPECT_TRUE(click->playLog().empty());
}

TEST_F(Sound, OneShotsOverlapOnTheEffectSource) {
    sound->PlayOneShot(sound->Hurdle(), 1);
    sound->PlayOneShot(sound->Hurdle(), 0.5f);
    sound->GetCashSound();
    // All three calls are logged on the effect source, and the cash sound goes there too, not to
    // the main source.
    ASSERT_EQ(effects->playLog().size(), 3u);
    EXPECT_EQ(effects->playLog()[1].volume, 0.5f);
    EXPECT_EQ(effects->playLog()[2].clip, "coins");
    EXPECT_TRUE(main->playLog().empty());
    // The sword properties are declared the other way round from their fields.
    EXPECT_EQ(sound->SwordPick()->name, "pick");
    EXPECT_EQ(sound->SwordGate()->name, "gate");
}

TEST_F(Sound, EnableAudioSilencesEffectsButNotTheMusic) {
    bg->Play();
    sound->EnableAudio(false);
    LogCapture capture;
    sound->PlayOneShot(sound->Hurdle(), 1);
    sound->PlayMainSounds(sound->Hurdle(), 1);
    EXPECT_TRUE(effects->playLog().empty());
    EXPECT_TRUE(main->playLog().empty());
    // EnableAudio gates the effect and main sources only; music that is already playing carries
    // on.
    EXPECT_TRUE(bg->isPlaying());
    sound->EnableAudio(true);
    sound->PlayMainSounds(sound->Hurdle(), 1);
    // Exactly one entry: the call made while audio was off was dropped, not saved for later.
    EXPECT_EQ(main->playLog().size(), 1u);
}

TEST_F(Sound, CheckBGStateEnablesAndRestartsTheMusic) {
    bg->set_enabled(false);
    sound->CheckBGState();
    EXPECT_TRUE(bg->enabled());
    EXPECT_TRUE(bg->isPlaying());
    host.RunSeconds(2);
    sound->CheckBGState();
    // A second entry means that the call starts the music again even when it is already playing.
    EXPECT_EQ(bg->playLog().size(), 2u);
}

TEST(SoundOnDemand, ACopyWithoutSceneSettingsWarnsAndDoesNothing) {
    Host host;
    LogCapture capture;
    SoundHandler* made = SoundHandler::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "SoundHandler");
    // The clip getter returns an unset clip here, and the play call has to cope with that as well
    // as with the unset source.
    made->PlayOneShot(made->Hurdle(), 1);
    made->GetCashSound();
    made->CheckBGState();
    made->PlayMainSounds(nullptr, 1);
    made->EnableAudio(false);
    made->PlayButtonSound();
    // Six calls are made without settings, and at least six warnings are expected, with no errors.
    EXPECT_GE(capture.count(LogLevel::Warning), 6);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
}

}  // namespace
