/*
 * Exercises a pool of copies built from a template. Initialize makes them inactive under a holder,
 * GetNew activates one and hands it out, and Free deactivates it so that the next GetNew returns
 * it first. The tests also cover an empty pool, wrong frees and copies destroyed from outside,
 * then two small list helpers.
 */
#include "game/core/framework/object_pooler.hpp"

#include <gtest/gtest.h>

#include "game/core/framework/list_utility.hpp"
#include "platform/host.hpp"
#include "platform/scene.hpp"

using namespace platform;
using Vostrel::Pooler::IPooled;
using Vostrel::Pooler::ListUtility;
using Vostrel::Pooler::ObjectPooler;

namespace {

class Spark : public Component, public IPooled<Spark> {};

class Pools : public ::testing::Test {
protected:
    Host host;
    TemplateRef spark = Templates::Register("Effects/Spark", [] {
        auto* go = GameObject::Create("Spark");
        go->AddComponent<Spark>();
        return go;
    });
    // Shared, because each copy handed out refers back to its pool and the first test compares the
    // two pointers.
    std::shared_ptr<ObjectPooler<Spark>> pool = std::make_shared<ObjectPooler<Spark>>();
};

TEST_F(Pools, HandsOutTheLastCopyFirstAndReusesTheFreedOne) {
    pool->Initialize(3, spark);
    std::vector<int> order;
    std::vector<Spark*> out;
    for (int i = 0; i < 3; ++i) {
        out.push_back(pool->GetNew());
        order.push_back(out.back()->poolID);
        EXPECT_TRUE(out.back()->gameObject()->activeSelf());
        EXPECT_EQ(out.back()->pool, pool);
    }
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
    pool->Free(out[1]);
    EXPECT_FALSE(out[1]->gameObject()->activeSelf());
    EXPECT_EQ(pool->GetNew(), out[1]);
}

TEST_F(Pools, WithoutAParentTheCopiesGoUnderANewHolderNamedAfterTheTemplate) {
    pool->Initialize(2, spark);
    // The holder's name is the template object's name with an "s" added.
    GameObject* holder = FindGameObject("Sparks");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->transform()->childCount(), 2);
    for (Transform* child : holder->transform()->children()) EXPECT_FALSE(child->gameObject()->activeSelf());

    auto* parent = GameObject::Create("container");
    auto other = std::make_shared<ObjectPooler<Spark>>();
    other->Initialize(1, spark, parent->transform());
    EXPECT_EQ(parent->transform()->childCount(), 1);
}

TEST_F(Pools, AnExhaustedPoolAnswersNullAndRecoversOnFree) {
    pool->Initialize(1, spark);
    Spark* only = pool->GetNew();
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(pool->GetNew(), nullptr);
    pool->Free(only);
    EXPECT_EQ(pool->GetNew(), only);
}

TEST_F(Pools, DoubleOrForeignFreesNeverHandOutOneCopyTwice) {
    pool->Initialize(2, spark);
    Spark* a = pool->GetNew();
    pool->Free(a);
    pool->Free(a);
    auto* stranger = GameObject::Create("stray")->AddComponent<Spark>();
    // Id 0 is a valid slot here and already free. Accepting the stray on its id alone would list
    // slot 0 twice, and the third GetNew below would answer a copy instead of null.
    stranger->poolID = 0;
    pool->Free(stranger);
    Spark* first = pool->GetNew();
    Spark* second = pool->GetNew();
    EXPECT_NE(first, second);
    EXPECT_EQ(pool->GetNew(), nullptr);
}

TEST_F(Pools, CopiesLostWithTheirSceneAreSkipped) {
    SceneManager::Register("A", 0, [] {});
    pool->Initialize(2, spark);
    SceneManager::LoadScene(0);
    host.Step();
    // The load destroyed both copies while the pool itself lives on, so GetNew has to pass over
    // the dead entries.
    EXPECT_EQ(pool->GetNew(), nullptr);
}

TEST(ListUtility, FirstAndLastOrTheDefault) {
    EXPECT_EQ(ListUtility::First(std::vector<int>{}), 0);
    EXPECT_EQ(ListUtility::Last(std::vector<int>{}), 0);
    EXPECT_EQ(ListUtility::First(std::vector<int>{4, 5, 6}), 4);
    EXPECT_EQ(ListUtility::Last(std::vector<int>{4, 5, 6}), 6);
}

}  // namespace
