// The wave spawner and the remaining-enemies bar of a wave level.
//
// At the run's start the spawner places its wave once, one entry per second, each enemy walking
// the wave's path from a random spot across the track. The count starts one above the wave's
// length and falls with every walking enemy that dies in the scene, spawned or not; at zero the
// level is won, once: `Complete` is raised only from a running level. A failed run holds the
// wave until its revive; an ended run spawns nothing more.
#pragma once

#include <memory>
#include <vector>

#include "game/core/framework/singleton.hpp"
#include "game/gameplay/player/insect_data_sheet.hpp"
#include "game/gameplay/player/spider_level.hpp"
#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/routine.hpp"
#include "platform/spline_follower.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

class AI;

class SpwanManager : public Singleton<SpwanManager> {
public:
    // A walking enemy of the wave was made and set walking.
    static inline platform::Event<AI*> OnEnemySpawned{platform::Lifetime::Scene};
    // The wave's last enemy died in a running level: raised just before it is won.
    static inline platform::Event<SpwanManager*> OnWaveDone{platform::Lifetime::Scene};

    static constexpr float kSpawnInterval = 1.0f;
    // Spawned enemies stand at a whole-number world x in (kSpreadLow, kSpreadHigh].
    static constexpr int kSpreadHigh = 20;
    static constexpr int kSpreadLow = -20;

    struct SpawnSpider {
        SpiderLevel levelType = SpiderLevel1;
        platform::Ref<platform::Transform> spawnPos;
    };

    std::shared_ptr<const InsectDataSheet> dataHolder;
    std::vector<SpawnSpider> spiderData;
    platform::Ref<platform::SplineComputer> splineComputer;
    platform::Ref<platform::Transform> spiderContainer;
    platform::Ref<platform::ParticleSystem> win;
    int totalEenmy = 0;
    bool startSpone = false;

    void SpawnInsectObjects();
    platform::TemplateRef GetObject(SpiderLevel levelType) const;
    void SpawnSingleObject(platform::TemplateRef prefab, platform::Vector3 position, platform::Quaternion rotation,
                           platform::Transform* container);
    void MoveToLocalPos(platform::Transform* spawned);
    void SetParent(platform::Transform* child, platform::Transform* parent);
    void KillCount();

    // Its own creation step: no duplicate test, the slot is taken by the first `Instance` read.
    void Awake() override;

private:
    platform::Routine Spawning();
    void ShowCount();
};

class EnemyBarHandler : public Singleton<EnemyBarHandler> {
public:
    static constexpr float kFillSeconds = 0.5f;

    platform::Ref<platform::Image> filler;
    platform::Ref<platform::Text> textCount;
    platform::Ref<platform::TweenAnimation> textAnimation;
    platform::Ref<platform::GameObject> visual;

    void UpdateBar(float total, float current);
};
