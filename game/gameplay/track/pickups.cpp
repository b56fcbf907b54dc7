#include "game/gameplay/track/pickups.hpp"

#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/meta_manager.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/camera_sate_controller.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/contact.hpp"
#include "game/gameplay/track/shield.hpp"
#include "platform/tween.hpp"

using namespace platform;

namespace Marrowind {
namespace {

void Play(const AudioClipRef& (SoundHandler::*clip)() const, float volume) {
    if (SoundHandler* sound = SoundHandler::Instance()) sound->PlayOneShot((sound->*clip)(), volume);
}

void PlayFoodParticle(SpiderHandler* creature) {
    if (ParticleSystem* p = creature ? creature->food.alive() : nullptr) p->Play();
}

}  // namespace

void Food::OnTriggerEnter(Collider* other) {
    SpiderHandler* creature = track_contact::Carried<SpiderHandler>(other);
    spiderHandler = creature;
    if (!creature || pulled_) return;
    RefrenceManager* refs = RefrenceManager::Instance();
    SpiderHandler* player = refs ? refs->spiderHandler.alive() : nullptr;
    if (!player || !player->ismagnet) {
        Collect();
        return;
    }
    pulled_ = true;
    Ref<Food> self = this;
    DOJump(transform(), creature->transform()->position(), kMagnetJumpPower, 1, kMagnetJumpSeconds)
        .OnComplete([self] {
            if (Food* f = self.alive()) f->Collect();
        });
}

void Food::Collect() {
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->LightVibrate();
    Play(&SoundHandler::Food, 0.5f);
    PlayFoodParticle(spiderHandler.alive());
    if (CurrencyManager* wallet = CurrencyManager::Instance()) wallet->CollectCoin(cashAmount, true);
    gameObject()->SetActive(false);
}

void Diamond::OnTriggerEnter(Collider* other) {
    SpiderHandler* creature = track_contact::Carried<SpiderHandler>(other);
    spiderHandler = creature;
    if (!creature) return;
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->LightVibrate();
    Play(&SoundHandler::Diamond, 1.0f);
    PlayFoodParticle(creature);
    RefrenceManager* refs = RefrenceManager::Instance();
    if (MetaManager* wallet = refs ? refs->metaManager.alive() : nullptr) wallet->AddDiamond(1);
    if (GameObject* v = visual.alive()) v->SetActive(false);
}

void SpiderHurdle::OnEnable() {
    ShieldBoost::onShieldBoostEnter.Subscribe(this, &SpiderHurdle::ShieldOn);
    ShieldBoost::onShieldBoostExit.Subscribe(this, &SpiderHurdle::ShieldOff);
}

void SpiderHurdle::OnDisable() {
    ShieldBoost::onShieldBoostEnter.Unsubscribe(this, &SpiderHurdle::ShieldOn);
    ShieldBoost::onShieldBoostExit.Unsubscribe(this, &SpiderHurdle::ShieldOff);
}

void SpiderHurdle::OnTriggerEnter(Collider* other) {
    SpiderHandler* creature = track_contact::Carried<SpiderHandler>(other);
    if (!creature || isSpiderDead) return;
    Play(&SoundHandler::Hurdle, 1.0f);
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->HardVibrate();
    if (isShield) {
        gameObject()->SetActive(false);  // broken by the shield
        return;
    }
    isSpiderDead = true;
    if (ParticleSystem* p = creature->deathParticle.alive()) p->Play();
    if (GameObject* model = creature->PlayerInsect()) model->SetActive(false);
    RefrenceManager* refs = RefrenceManager::Instance();
    if (SpiderController* controller = refs ? refs->spiderController.alive() : nullptr)
        controller->haveJumpHurdle = haveJumpHurdle;
    if (CameraSateController* cam = refs ? refs->cameraSateController.alive() : nullptr) cam->ShakeCamera();
    GameManagers::changeGameState.Invoke(GameState::Fail);
}

}  // namespace Marrowind
