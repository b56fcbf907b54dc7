// The scene's sound service: four audio sources and the game's 24 named clips. Effects play once
// on `effectSource` at the caller's volume, overlapping whatever already sounds there.
//
// Sources and clips are scene settings. A copy made on demand (read through `Instance()` before
// the scene has one) has none of them: a missing source or clip is then a warning and the call
// does nothing. `PlayButtonSound` stays silent, as its source is disabled at creation.
#pragma once

#include "game/core/framework/singleton.hpp"
#include "platform/object.hpp"
#include "platform/recorders.hpp"

class SoundHandler : public Vostrel::BasicGameSet::SingletonLocal<SoundHandler> {
public:
    platform::Ref<platform::AudioSource> bgSoundSource;
    platform::Ref<platform::AudioSource> buttonClickSource;
    platform::Ref<platform::AudioSource> effectSource;
    platform::Ref<platform::AudioSource> mainSoundSource;

    platform::AudioClipRef hurdleClip;
    platform::AudioClipRef foodClip;
    platform::AudioClipRef enemyEatClip;
    platform::AudioClipRef coinCollectionClip;
    platform::AudioClipRef buttonClickClip;
    platform::AudioClipRef upGradeClip;
    platform::AudioClipRef highLevelClip;
    platform::AudioClipRef jumpClip;
    platform::AudioClipRef boosterClip;
    platform::AudioClipRef SpeedUpGradeClip;
    platform::AudioClipRef endPointEnemyClip;
    platform::AudioClipRef bossFight;
    platform::AudioClipRef complete;
    platform::AudioClipRef fail;
    platform::AudioClipRef progression;
    platform::AudioClipRef inDoor;
    platform::AudioClipRef nextButton;
    platform::AudioClipRef humainEat;
    platform::AudioClipRef bossEat;
    platform::AudioClipRef position;
    platform::AudioClipRef hurt;
    platform::AudioClipRef swordGate;
    platform::AudioClipRef swordPick;
    platform::AudioClipRef diamond;

    const platform::AudioClipRef& Hurdle() const { return hurdleClip; }
    const platform::AudioClipRef& Food() const { return foodClip; }
    const platform::AudioClipRef& EnemyEat() const { return enemyEatClip; }
    const platform::AudioClipRef& CoinCollection() const { return coinCollectionClip; }
    const platform::AudioClipRef& ButtonClick() const { return buttonClickClip; }
    const platform::AudioClipRef& Upgrade() const { return upGradeClip; }
    const platform::AudioClipRef& HighLevel() const { return highLevelClip; }
    const platform::AudioClipRef& Jump() const { return jumpClip; }
    const platform::AudioClipRef& Booster() const { return boosterClip; }
    const platform::AudioClipRef& SpeedUpgrade() const { return SpeedUpGradeClip; }
    const platform::AudioClipRef& EndPointEnemy() const { return endPointEnemyClip; }
    const platform::AudioClipRef& BossFight() const { return bossFight; }
    const platform::AudioClipRef& GameComplete() const { return complete; }
    const platform::AudioClipRef& Gamefail() const { return fail; }
    const platform::AudioClipRef& Progression() const { return progression; }
    const platform::AudioClipRef& InDoor() const { return inDoor; }
    const platform::AudioClipRef& NextButton() const { return nextButton; }
    const platform::AudioClipRef& HumanEat() const { return humainEat; }
    const platform::AudioClipRef& BossEat() const { return bossEat; }
    const platform::AudioClipRef& Placement() const { return position; }
    const platform::AudioClipRef& Hurt() const { return hurt; }
    const platform::AudioClipRef& SwordPick() const { return swordPick; }
    const platform::AudioClipRef& SwordGate() const { return swordGate; }
    const platform::AudioClipRef& Diamond() const { return diamond; }

    void PlayOneShot(const platform::AudioClipRef& clip, float volume);
    void GetCashSound();
    void CheckBGState();
    void PlayMainSounds(const platform::AudioClipRef& clip, float volume);
    void EnableAudio(bool active);
    void PlayButtonSound();

    void Awake() override;

private:
    static platform::AudioSource* Source(const platform::Ref<platform::AudioSource>& source, const char* what);
    // One shot of `clip` on `source` (named `what` in the warning when it is not set).
    static void PlayOn(const platform::Ref<platform::AudioSource>& source, const char* what,
                       const platform::AudioClipRef& clip, float volume);
};
