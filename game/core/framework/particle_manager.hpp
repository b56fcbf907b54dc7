// One-shot pooled particles by kind.
//
// Each kind (`ParticleType`) has a data asset that names its template and pool size; the scene's
// `ParticleManager` builds one fixed pool per kind under its container when it is created, and
// `PlayParticle` takes a particle of the kind, moves it, plays it and frees it back one second
// of game time later (so a frozen game holds it). An exhausted pool plays nothing. Problems are
// error lines ending in " !! Safe Return !! ": missing settings build nothing, an unknown kind
// plays nothing, and a second holder of a kind already built is skipped while the rest are built.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/framework/object_pooler.hpp"
#include "game/core/framework/singleton.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"

namespace Vostrel::ParticleSystem {

enum class ParticleType : int {
    GridSpawn = 0,
    Merge = 1,
    Hit = 2,
    Death = 3,
    Treasure = 4,
    Confitie = 5,
    Fight = 6,
    TrackCoin = 7,
    Transformation = 8,
    Fail = 9,
    Collection = 10,
};

std::string ToString(ParticleType type);

class Particle : public platform::Component, public Vostrel::Pooler::IPooled<Particle> {
public:
    platform::Ref<platform::ParticleSystem> particle;

    void StartTimer();
    void FreePool();
    void Play();
};

// A data asset shared by every scene; the run-time fields are rewritten by each scene's service.
struct ParticleDataHolder {
    std::string poolerName;
    ParticleType particleType = ParticleType::GridSpawn;
    platform::TemplateRef particlePrefab = nullptr;
    int poolSize = 0;

    platform::Ref<platform::Transform> poolContainer;
    std::shared_ptr<Vostrel::Pooler::ObjectPooler<Particle>> pool;
};

class ParticleManager : public Vostrel::BasicGameSet::SingletonLocal<ParticleManager> {
public:
    std::vector<std::shared_ptr<ParticleDataHolder>> popupPoolers;
    platform::Ref<platform::GameObject> container;
    std::map<ParticleType, std::shared_ptr<ParticleDataHolder>> popupDictionary;

    void PlayParticle(ParticleType particleType, platform::Vector3 position);
    Particle* GetParticle(ParticleType particleType);

    void Awake() override;

private:
    static void Report(const std::string& message);
};

}  // namespace Vostrel::ParticleSystem
