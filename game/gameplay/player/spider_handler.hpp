// The player's creature: its evolution level, its model, its badge and its feedback.
//
// The level pair moves together: after every model change `currentLevelCount` is
// `currentSpiderLevel` + 1 (it drops alone to 0 when the run fails from level number 1).
// The run's progress bar is kept here as a logical value that changes at once and stays within
// 0..1; the level panel's image only shows it, eased over 0.1 s. The level check runs when the
// latest move of the bar has been shown, and reads the logical value, so quick eats or hurts in
// a row are never lost between two eases. Every scene reference is a handle; a missing optional
// one is skipped.
#pragma once

#include <memory>

#include "game/gameplay/player/spider_canvus_data.hpp"
#include "game/gameplay/player/spider_level.hpp"
#include "platform/animator.hpp"
#include "platform/event.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/scene_object.hpp"
#include "platform/tween.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

namespace Marrowind {

class SpiderHandler : public platform::Component {
public:
    // Raised with the current level at every model change and when a shield or special boost
    // starts or ends; cleared when the creature goes.
    static inline platform::Event<SpiderLevel> onCHaracterUpgrade{platform::Lifetime::Scene};
    // The creature's magnet came on (true) or went off (false).
    static inline platform::Event<bool> OnMagnetChanged{platform::Lifetime::Scene};

    int currentLevelCount = 0;
    SpiderLevel currentSpiderLevel = SpiderLevel1;

    platform::Ref<platform::Animator> currentAnimator;
    platform::Ref<platform::TweenAnimation> popUpCharacter;  // "Spin"
    platform::Ref<platform::TweenAnimation> shakeCharacter;  // "Hit"
    platform::Ref<platform::TweenAnimation> spinCharacter;   // "Pop"
    platform::Ref<platform::GameObject> currentInsect;
    platform::Ref<platform::Transform> insectHolder;
    platform::Ref<platform::ParticleSystem> eatParticle;
    platform::Ref<platform::ParticleSystem> endPointeatParticle;
    platform::Ref<platform::ParticleSystem> deathParticle;
    platform::Ref<platform::ParticleSystem> food;
    platform::Ref<platform::ParticleSystem> booster;
    platform::Ref<platform::ParticleSystem> upGrade;         // optional
    platform::Ref<platform::ParticleSystem> shieldParticle;  // optional
    platform::Ref<platform::GameObject> inDoor;
    platform::Ref<platform::GameObject> outDoor;
    platform::Ref<platform::GameObject> levelCanvus;
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::TweenAnimation> levelContainer;
    std::shared_ptr<const SPiderCanvusData> sPiderCanvusDataSheet;
    platform::Ref<platform::Text> freeplayLevelText;  // optional
    bool ismagnet = false;
    platform::Ref<platform::GameObject> Magnet_Radius;
    platform::Ref<platform::SphereCollider> magnet_collider;

    static constexpr float kBarSeconds = 0.1f;
    static constexpr float kMagnetSeconds = 15.0f;
    static constexpr float kLevelUpAt = 0.99f;
    static constexpr float kAfterLevelDown = 0.99f;

    platform::GameObject* PlayerInsect() const { return currentInsect.alive(); }

    void UpdateCharacter(SpiderLevel level);
    void SetLevelCanvus(int number);
    void UpdateBar(float delta);
    void OnCompleteCheckProgression();
    void ChangeCharacterOnGate(int levelCount);
    void UpGradeInFreePlay();
    void ChangeCharcterThroughStore(int index);
    void OnGameStrat();
    void SpinSpider();
    void PopSpider();
    void HitSpider();
    void UpGradeParticle();
    void DisableLevelCanvus(bool shown);
    void ApplySHield();
    void ResetApplySHield();
    void ApplySpecialBooster();
    void ResetSpecialBooster();
    void Magnetacive();
    void MagnetDisable();

    // The bar's logical value (what the level check reads).
    float barValue();

    void Awake() override;
    void Start() override;

private:
    platform::Image* barImage() const;
    void SetBar(float value);
    void BarFailure();

    float barValue_ = 0;
    bool barRead_ = false;  // the logical value starts from the image's fill at first use
    platform::Tween barTween_;
};

}  // namespace Marrowind
