/*
 * Checks a manager that keeps one pool of effects per particle type. It builds the pools from its
 * holders when it wakes and maps each type to its holder. PlayParticle then takes a copy, moves it
 * into place, plays it, and frees it after one second of game time. The fixture captures the log
 * before a manager is made, so set-up errors are seen too.
 */
#include "game/core/framework/particle_manager.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"

using namespace platform;
using namespace Vostrel::ParticleSystem;

namespace {

TemplateRef PuffTemplate(const std::string& name) {
    return Templates::Register("Particles/" + name, [name] {
        auto* go = GameObject::Create(name);
        auto* ps = go->AddComponent<platform::ParticleSystem>();
        // Off, so that playCount counts just the plays the manager asks for.
        ps->playOnAwake = false;
        ps->looping = false;
        go->AddComponent<Particle>()->particle = ps;
        return go;
    });
}

std::shared_ptr<ParticleDataHolder> Holder(ParticleType type, const std::string& name, int size) {
    auto h = std::make_shared<ParticleDataHolder>();
    h->poolerName = name;
    h->particleType = type;
    h->particlePrefab = PuffTemplate(name);
    h->poolSize = size;
    return h;
}

class Particles : public ::testing::Test {
protected:
    Host host;
    LogCapture capture;

    ParticleManager* Make(std::vector<std::shared_ptr<ParticleDataHolder>> holders, bool withContainer = true) {
        // Holds back the manager's waking until this function returns. Without it AddComponent
        // would wake the manager before its holders and container are set, and no pool would be
        // built.
        BuildScope scope;
        auto* go = GameObject::Create("ParticleManager");
        auto* m = go->AddComponent<ParticleManager>();
        m->popupPoolers = std::move(holders);
        if (withContainer) m->container = GameObject::Create("Container");
        return m;
    }
};

TEST_F(Particles, PlaysAtThePositionAndFreesAfterOneSecondOfGameTime) {
    ParticleManager* m = Make({Holder(ParticleType::Merge, "MergePuff", 2)});
    ASSERT_EQ(ParticleManager::Instance(), m);
    host.Step();
    m->PlayParticle(ParticleType::Merge, {1, 2, 3});
    auto pool = m->popupDictionary.at(ParticleType::Merge)->pool;
    // A pool of two hands out its last copy first, so the one in play is at index 1.
    Particle* p = pool->instances[1].get();
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_EQ(p->transform()->position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(p->particle->playCount(), 1);

    Time::timeScale = 0;
    host.RunSeconds(3);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    Time::timeScale = 1;
    // 0.9 seconds fall short of the one-second life and the next 0.2 pass it; the three stopped
    // seconds before do not count.
    host.RunSeconds(0.9f);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    host.RunSeconds(0.2f);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(pool->GetNew(), p);  // back on top of the free stack
}

TEST_F(Particles, AnExhaustedPoolPlaysNothing) {
    ParticleManager* m = Make({Holder(ParticleType::Death, "DeathPuff", 1)});
    host.Step();
    m->PlayParticle(ParticleType::Death, {});
    // The only copy is already out, so this call changes nothing: no second play, no move to x 5
    // and no error line. Once 1.1 seconds have freed the copy, the same call works.
    m->PlayParticle(ParticleType::Death, {5, 0, 0});
    auto pool = m->popupDictionary.at(ParticleType::Death)->pool;
    EXPECT_EQ(pool->instances[0]->particle->playCount(), 1);
    EXPECT_EQ(pool->instances[0]->transform()->position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
    host.RunSeconds(1.1f);
    m->PlayParticle(ParticleType::Death, {5, 0, 0});
    EXPECT_EQ(pool->instances[0]->particle->playCount(), 2);
}

TEST_F(Particles, MissingKindOrSettingsAreSafeErrorLines) {
    ParticleManager* m = Make({Holder(ParticleType::Hit, "HitPuff", 1)});
    EXPECT_EQ(m->GetParticle(ParticleType::Fail), nullptr);
    m->PlayParticle(ParticleType::Fail, {});
    // One line from GetParticle and one from PlayParticle, which adds no second message for the
    // same miss.
    EXPECT_EQ(capture.count(LogLevel::Error), 2);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "Provided Particle Type Does not Exist !! Safe Return !! "));

    capture.clear();
    Destroy(m->gameObject());
    host.Step();
    ParticleManager* empty = Make({});
    EXPECT_TRUE(capture.contains(LogLevel::Error, "Pooler Data Not Assigned !! Safe Return !! "));
    EXPECT_TRUE(empty->popupDictionary.empty());

    capture.clear();
    ParticleManager* noBox = Make({Holder(ParticleType::Hit, "HitPuff", 1)}, false);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "Container Not Assigned !! Safe Return !! "));
    // No pool was built without a container, so even a type that has a holder counts as unknown.
    noBox->PlayParticle(ParticleType::Hit, {});
    EXPECT_TRUE(capture.contains(LogLevel::Error, "Provided Particle Type Does not Exist"));
}

TEST_F(Particles, SecondHolderOfAKindIsReportedAndTheRestAreBuilt) {
    auto first = Holder(ParticleType::Hit, "HitA", 2);
    auto duplicate = Holder(ParticleType::Hit, "HitB", 3);
    auto later = Holder(ParticleType::Collection, "Sparkle", 1);
    ParticleManager* m = Make({first, duplicate, later});
    EXPECT_TRUE(capture.contains(LogLevel::Error, "Hit"));
    // The map keeps the first holder of a type, and the loop goes on past the duplicate to the
    // later one.
    EXPECT_EQ(m->popupDictionary.at(ParticleType::Hit), first);
    ASSERT_TRUE(m->popupDictionary.count(ParticleType::Collection));
    EXPECT_NE(m->GetParticle(ParticleType::Collection), nullptr);
    EXPECT_EQ(first->pool->instances.size(), 2u);
    EXPECT_EQ(first->poolContainer.get(), m->container->transform());
    // HitA's two copies and the one Sparkle; the three copies of the rejected holder were not
    // built.
    EXPECT_EQ(m->container->transform()->childCount(), 3);
}

}  // namespace
