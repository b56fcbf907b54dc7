/*
 * Replaces the creature's model, moves its level up or down, and keeps the badge, bar and feedback
 * in step. UpdateBar changes the logical value and starts an ease; when that ends,
 * OnCompleteCheckProgression may change the level, reset the bar or fail the run. Gates, the store
 * and free play skip that check and call UpdateCharacter themselves. UpdateCharacter replaces the
 * model and animator handles and sets both level fields, so a level change should go through it.
 */
#include "game/gameplay/player/spider_handler.hpp"

#include "game/core/framework/saturating.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/core/state/meta_hooks.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/camera_sate_controller.hpp"
#include "game/gameplay/player/feedback.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/player/spider_upgrade_manager.hpp"
#include "platform/log.hpp"

using namespace platform;

namespace Marrowind {

void SpiderHandler::Awake() {
    MetaHooks::onSpiderChange.Subscribe(this, &SpiderHandler::ChangeCharcterThroughStore);
}

void SpiderHandler::Start() { GameManagers::onGameplay.Subscribe(this, &SpiderHandler::OnGameStrat); }

void SpiderHandler::UpdateCharacter(SpiderLevel level) {
    // The old model goes first and both handles are emptied, so if no new model can be built,
    // nothing here still refers to the destroyed one.
    if (GameObject* old = currentInsect.alive()) Destroy(old);
    currentInsect.reset();
    currentAnimator.reset();

    GameObject* model = nullptr;
    if (SpiderUpgradeManager* factory = SpiderUpgradeManager::instance.alive())
        model = factory->UpGradeSpider(level, insectHolder.alive());
    else
        Debug::LogError("SpiderHandler: no creature model factory; the creature has no model.");
    if (model) {
        currentInsect = model;
        currentAnimator = model->GetComponentInChildren<Animator>();
        // The player shows only its own badge, never the one the model carries.
        if (auto* badge = model->GetComponentInChildren<HealthUIHandler>()) badge->gameObject()->SetActive(false);
    }

    // The saturating add keeps a level equal to the largest int from overflowing when one is
    // added.
    currentLevelCount = saturating::Add(static_cast<int>(level), 1);
    currentSpiderLevel = level;
    // The walk trigger sent at the start of the run went to an earlier model's animator, so a
    // model that arrives in mid-run needs its own.
    if (GameManagers::gameState == GameState::Gameplay)
        if (Animator* a = currentAnimator.alive()) a->SetTrigger("Walk");
    // Both level fields are set before this, so a listener that reads them sees the new pair; the
    // badge is updated only afterwards.
    onCHaracterUpgrade.Invoke(currentSpiderLevel);
    SetLevelCanvus(currentLevelCount);
}

void SpiderHandler::SetLevelCanvus(int number) {
    if (TweenAnimation* pop = levelContainer.alive()) pop->DORestart();
    if (GameObject* badge = levelCanvus.alive()) {
        if (sPiderCanvusDataSheet)
            badge->transform()->SetLocalPosition(sPiderCanvusDataSheet->PositionFor(number));
        else
            Debug::LogError("SpiderHandler: no badge position sheet; the badge stays where it is.");
    }
    const std::string text = LevelNumberText(number);
    if (Text* t = levelText.alive()) t->text = text;
    if (Text* t = freeplayLevelText.alive()) t->text = text;
}

Image* SpiderHandler::barImage() const {
    RefrenceManager* refs = RefrenceManager::Instance();
    UIHandler* ui = refs ? refs->uiManager.alive() : nullptr;
    return ui ? ui->progressionBar.alive() : nullptr;
}

float SpiderHandler::barValue() {
    if (!barRead_) {
        // The read is marked as done even when no image is found, so the value then stays as it is
        // until SetBar or UpdateBar changes it.
        barRead_ = true;
        if (Image* bar = barImage()) barValue_ = bar->fillAmount();
    }
    return barValue_;
}

void SpiderHandler::SetBar(float value) {
    // Without this mark, a first barValue call after SetBar would replace the value just set with
    // the image's fill.
    barRead_ = true;
    barValue_ = Mathf::Clamp01(value);
    barTween_.Kill();  // a pending ease (and its check) is superseded
    if (Image* bar = barImage()) bar->set_fillAmount(barValue_);
}

void SpiderHandler::UpdateBar(float delta) {
    // From 0.95, a delta of 0.1 gives 1 rather than 1.05. The logical value moves at once, so a
    // second call made during the ease builds on 1 and not on what the image shows.
    const float target = Mathf::Clamp01(barValue() + delta);
    barValue_ = target;

    // One ease at a time towards the logical value; only the latest one runs the check.
    barTween_.Kill();
    Image* bar = barImage();
    Ref<Image> shown = bar;
    // Starting from the fill on screen lets an interrupted ease carry on without a jump. With no
    // image the ease runs from target to target, which still brings it to the level check.
    const float from = bar ? bar->fillAmount() : target;
    barTween_ = Tween::Float(this, from, target, kBarSeconds, [shown](float v) {
                    if (Image* i = shown.alive()) i->set_fillAmount(v);
                }).OnComplete([this] { OnCompleteCheckProgression(); });

    if (RefrenceManager* refs = RefrenceManager::Instance())
        if (UIHandler* ui = refs->uiManager.alive())
            if (TweenAnimation* spin = ui->barSprite.alive()) spin->DORestartById("Rotate");
}

void SpiderHandler::OnCompleteCheckProgression() {
    // Both values are read up front because SetBar and UpdateCharacter overwrite them below.
    const float f = barValue();
    const int n = currentLevelCount;
    if (f >= kLevelUpAt) {
        SetBar(0);
        // The count is one above the level's value, so cast to a level it names the next one: a
        // count of 3 means SpiderLevel3 (value 2), and casting 3 gives SpiderLevel4.
        UpdateCharacter(static_cast<SpiderLevel>(n));
        SpinSpider();
        feedback::PlayUpgrade();
        feedback::MediumVibrate();
        return;
    }
    // Between 0 and kLevelUpAt the level stays; from here on the bar is empty.
    if (f > 0) return;
    if (n >= 1) {
        currentLevelCount = n - 1;
        if (n == 1) {
            feedback::PlayHurdle();
            feedback::MediumVibrate();
            BarFailure();
        } else {
            // Going down from count 3, n - 2 is 1, which is SpiderLevel2; UpdateCharacter then
            // sets the count to 2, matching the n - 1 stored above.
            UpdateCharacter(static_cast<SpiderLevel>(n - 2));
            // SetBar starts no ease and so no level check. That is why 0.99, which is also the
            // level-up mark, does not raise the level straight back; the next UpdateBar that ends
            // at or above it will.
            SetBar(kAfterLevelDown);
        }
        return;
    }
    BarFailure();  // level number 0: a creature revived after failing from level number 1
}

void SpiderHandler::BarFailure() {
    GameManagers::changeGameState.Invoke(GameState::Fail);
    // The model is hidden and not destroyed, so that SpiderController can show the same one again
    // on a revive.
    if (GameObject* model = currentInsect.alive()) model->SetActive(false);
    Debug::Log("fail");
}

void SpiderHandler::ChangeCharacterOnGate(int levelCount) {
    RefrenceManager* refs = RefrenceManager::Instance();
    // A raise goes to the handler registered with the reference manager, and this handler stands
    // in when none is registered.
    SpiderHandler* player = refs ? refs->spiderHandler.alive() : nullptr;
    if (!player) player = this;
    if (levelCount > 0) {
        // A gate carries the number shown to the player, so 5 becomes value 4, SpiderLevel5.
        player->UpdateCharacter(static_cast<SpiderLevel>(levelCount - 1));
        player->SetBar(0);
        player->SpinSpider();
        player->UpGradeParticle();
        feedback::PlayUpgrade();
        return;
    }
    feedback::PlayHurdle();
    feedback::HardVibrate();
    if (ParticleSystem* p = deathParticle.alive()) p->Play();
    if (refs)
        if (CameraSateController* cam = refs->cameraSateController.alive()) cam->StartCoroutine(cam->Shake(), "Shake");
    GameManagers::changeGameState.Invoke(GameState::Fail);
    if (GameObject* model = currentInsect.alive()) model->SetActive(false);
}

void SpiderHandler::UpGradeInFreePlay() {
    // Uses the same cast as the bar's level-up to go one level higher, but leaves the bar's value
    // alone.
    UpdateCharacter(static_cast<SpiderLevel>(currentLevelCount));
    SpinSpider();
    feedback::PlayUpgrade();
    feedback::MediumVibrate();
    SetLevelCanvus(currentLevelCount);
}

void SpiderHandler::ChangeCharcterThroughStore(int index) {
    // Unlike a gate's number, the store's index is already a level value: 0 is SpiderLevel1.
    UpdateCharacter(static_cast<SpiderLevel>(index));
    feedback::PlayUpgrade();
    feedback::HardVibrate();
}

void SpiderHandler::OnGameStrat() {
    if (Animator* a = currentAnimator.alive()) a->SetTrigger("Walk");
}

void SpiderHandler::SpinSpider() {
    if (TweenAnimation* t = popUpCharacter.alive()) t->DORestartById("Spin");
}

void SpiderHandler::PopSpider() {
    if (TweenAnimation* t = spinCharacter.alive()) t->DORestartById("Pop");
}

void SpiderHandler::HitSpider() {
    if (TweenAnimation* t = shakeCharacter.alive()) t->DORestartById("Hit");
}

void SpiderHandler::UpGradeParticle() {
    if (ParticleSystem* p = upGrade.alive()) p->Play();
}

void SpiderHandler::DisableLevelCanvus(bool shown) {
    if (GameObject* badge = levelCanvus.alive()) badge->SetActive(shown);
}

void SpiderHandler::ApplySHield() {
    if (ParticleSystem* p = shieldParticle.alive()) {
        p->gameObject()->SetActive(true);
        p->Play();
    }
    onCHaracterUpgrade.Invoke(currentSpiderLevel);
}

void SpiderHandler::ResetApplySHield() {
    if (ParticleSystem* p = shieldParticle.alive()) p->gameObject()->SetActive(false);
    onCHaracterUpgrade.Invoke(currentSpiderLevel);
}

void SpiderHandler::ApplySpecialBooster() { onCHaracterUpgrade.Invoke(currentSpiderLevel); }

void SpiderHandler::ResetSpecialBooster() { onCHaracterUpgrade.Invoke(currentSpiderLevel); }

// MagnetDisable reverses each setting made here once kMagnetSeconds have passed, so anything
// switched on here needs its counterpart there.
void SpiderHandler::Magnetacive() {
    ismagnet = true;
    if (SphereCollider* c = magnet_collider.alive()) c->set_enabled(true);
    if (GameObject* r = Magnet_Radius.alive()) r->SetActive(true);
    Invoke("MagnetDisable", kMagnetSeconds, [this] { MagnetDisable(); });
    OnMagnetChanged.Invoke(true);
}

void SpiderHandler::MagnetDisable() {
    if (SphereCollider* c = magnet_collider.alive()) c->set_enabled(false);
    if (GameObject* r = Magnet_Radius.alive()) r->SetActive(false);
    ismagnet = false;
    OnMagnetChanged.Invoke(false);
}

}  // namespace Marrowind
