/*
 * Checks a component that raises events for its start, its frames and its physics steps, and that
 * looks up sibling components when asked. A component once found is kept until it is destroyed and
 * then looked up again.
 */
#include "game/core/framework/game_dev_behaviour.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"

using namespace platform;
using GameDevUtils::GameDevBehaviour;

TEST(GameDevBehaviour, RaisesInitOnceThenEveryFrameAndEveryPhysicsStep) {
    Host host;
    auto* b = GameObject::Create("runner")->AddComponent<GameDevBehaviour>();
    int init = 0, update = 0, fixed = 0;
    b->OnInit.Subscribe([&] { ++init; });
    b->OnUpdate.Subscribe([&] { ++update; });
    b->OnFixedUpdate.Subscribe([&] { ++fixed; });
    host.Step(0.1f);  // five physics steps in one frame
    host.Step(0.1f);
    EXPECT_EQ(init, 1);
    EXPECT_EQ(update, 2);
    EXPECT_EQ(fixed, 10);
}

TEST(GameDevBehaviour, CachesItsComponentsAndRefetchesDestroyedOnes) {
    Host host;
    auto* go = GameObject::Create("runner");
    auto* b = go->AddComponent<GameDevBehaviour>();
    // These early reads find nothing, and that answer must not be kept, or the reads below would
    // still be null.
    EXPECT_EQ(b->Collider(), nullptr);
    EXPECT_EQ(b->Animator(), nullptr);
    auto* body = go->AddComponent<Rigidbody>();
    auto* box = go->AddComponent<BoxCollider>();
    auto* model = GameObject::Create("model", go->transform());
    auto* childAnimator = model->AddComponent<platform::Animator>();
    EXPECT_EQ(b->PhysicsBody(), body);
    EXPECT_EQ(b->Collider(), box);
    EXPECT_EQ(b->Animator(), childAnimator);

    // An animator of its own wins over a child's, once the cached one is gone.
    auto* own = go->AddComponent<platform::Animator>();
    EXPECT_EQ(b->Animator(), childAnimator);
    Destroy(model);
    // Lets the destruction take effect, so the cached animator is dead and the next read has to
    // search again.
    host.Step();
    EXPECT_EQ(b->Animator(), own);

    auto* sphere = go->AddComponent<SphereCollider>();
    // An explicit set replaces the cached box although the box is still alive.
    b->SetCollider(sphere);
    EXPECT_EQ(b->Collider(), sphere);
}
