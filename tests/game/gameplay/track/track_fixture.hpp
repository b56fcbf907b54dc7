// The player scene of the player tests plus what the track pieces call: the boost and end-point
// sounds, the reference holder's shield, and a running level.
#pragma once

#include <gtest/gtest.h>

#include "../player/player_fixture.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/gate.hpp"
#include "game/gameplay/track/shield.hpp"
#include "platform/animator.hpp"

namespace track_test {

class TrackScene : public testing_support::PlayerScene {
protected:
    ShieldBoost* shield = nullptr;
    int levelCompletes = 0;
    int levelFails = 0;

    void SetUp() override {
        using namespace platform;
        PlayerScene::SetUp();
        sound->boosterClip = AudioClip::Create("booster", 0.5f);
        sound->highLevelClip = AudioClip::Create("highLevel", 0.5f);
        sound->endPointEnemyClip = AudioClip::Create("endPointEnemy", 0.5f);
        sound->bossEat = AudioClip::Create("bossEat", 0.5f);
        shield = GameObject::Create("ShieldBoost")->AddComponent<ShieldBoost>();
        shield->spiderHandler = creature;
        refs->shieldBoost = shield;
        GameManagers::onLevelComplete.Subscribe([this] { ++levelCompletes; });
        GameManagers::onLevelFail.Subscribe([this] { ++levelFails; });
        host.Step();
    }

    void Play() { GameManagers::changeGameState.Invoke(GameState::Gameplay); }
    void Fail() { GameManagers::changeGameState.Invoke(GameState::Fail); }
    float AnimatorSpeed() const {
        platform::Animator* a = creature->currentAnimator.get();
        return a ? a->speed : -1;
    }
    // A trigger that the tests touch by hand.
    template <class T>
    T* Piece(const char* name, platform::Collider** trigger = nullptr) {
        auto* go = platform::GameObject::Create(name);
        go->transform()->SetPosition({100, 0, 0});  // out of the player's reach until moved
        auto* box = go->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        if (trigger) *trigger = box;
        return go->template AddComponent<T>();
    }
    // A gate of any kind that shows its count: the plain gate and the sword gates alike.
    template <class G>
    G* NumberedGate(const char* name, Marrowind::GateTypes type, int count, platform::Collider** trigger = nullptr) {
        G* g = Piece<G>(name, trigger);
        g->gateType = type;
        g->_Count = count;
        g->gateMultiplierText = g->gameObject()->template AddComponent<platform::Text3D>();
        g->SetText();
        return g;
    }
};

}  // namespace track_test
