/*
 * Plays short effects from pools, one pool for each particle kind. Awake fills popupDictionary
 * from the configured holders, and GetParticle and PlayParticle depend on it, so they find nothing
 * before Awake has run or after it stopped early. PlayParticle borrows a copy, places and plays
 * it, and starts the timer that hands it back to its pool.
 */
#include "game/core/framework/particle_manager.hpp"

#include "platform/log.hpp"

namespace Vostrel::ParticleSystem {

std::string ToString(ParticleType type) {
    switch (type) {
        case ParticleType::GridSpawn: return "GridSpawn";
        case ParticleType::Merge: return "Merge";
        case ParticleType::Hit: return "Hit";
        case ParticleType::Death: return "Death";
        case ParticleType::Treasure: return "Treasure";
        case ParticleType::Confitie: return "Confitie";
        case ParticleType::Fight: return "Fight";
        case ParticleType::TrackCoin: return "TrackCoin";
        case ParticleType::Transformation: return "Transformation";
        case ParticleType::Fail: return "Fail";
        case ParticleType::Collection: return "Collection";
    }
    // A value outside the named kinds comes out as its number.
    return std::to_string(static_cast<int>(type));
}

// The copy goes back after a fixed delay of 1.0, whatever the length of its effect, and freeing
// deactivates it.
void Particle::StartTimer() {
    Invoke("FreePool", 1.0f, [this] { FreePool(); });
}

void Particle::FreePool() {
    // The pool pointer is set when the pool fills itself, so a particle placed by other means has
    // none and stays as it is.
    if (pool) pool->Free(this);
}

void Particle::Play() {
    if (platform::ParticleSystem* ps = particle.alive()) {
        ps->Play();
    } else {
        platform::Debug::LogWarning("Particle '" + gameObject()->name() + "' has no particle system to play");
    }
}

void ParticleManager::Report(const std::string& message) { platform::Debug::LogError(message + " !! Safe Return !! "); }

void ParticleManager::Awake() {
    SingletonLocal<ParticleManager>::Awake();
    if (popupPoolers.empty()) {
        Report("Pooler Data Not Assigned");
        return;
    }
    platform::GameObject* box = container.alive();
    if (!box) {
        Report("Container Not Assigned");
        return;
    }
    for (const auto& holder : popupPoolers) {
        // Empty entries are skipped without a report.
        if (!holder) continue;
        if (popupDictionary.count(holder->particleType)) {
            // The first holder of a kind keeps it; the other kinds are still built.
            Report("Particle Type " + ToString(holder->particleType) + " Already Assigned");
            continue;
        }
        holder->poolContainer = box->transform();
        holder->pool = std::make_shared<Vostrel::Pooler::ObjectPooler<Particle>>();
        // Passing the container as parent keeps the pool from creating a holder object of its own.
        holder->pool->Initialize(holder->poolSize, holder->particlePrefab, box->transform());
        popupDictionary.emplace(holder->particleType, holder);
    }
}

// Null means either an unknown kind, which is reported, or a pool with no copy left, which is not.
// A caller that takes a copy here must start its timer or free it, or the pool runs short.
Particle* ParticleManager::GetParticle(ParticleType particleType) {
    auto it = popupDictionary.find(particleType);
    if (it == popupDictionary.end() || !it->second->pool) {
        Report("Provided Particle Type Does not Exist");
        return nullptr;
    }
    return it->second->pool->GetNew();
}

void ParticleManager::PlayParticle(ParticleType particleType, platform::Vector3 position) {
    Particle* p = GetParticle(particleType);
    // With all copies out the effect is simply dropped.
    if (!p) return;
    p->transform()->SetPosition(position);
    p->Play();
    p->StartTimer();
}

}  // namespace Vostrel::ParticleSystem
