// Scene objects, their components and their transforms: lookups through the tree and the scene,
// parenting that keeps the world pose or the local one, and components that are due to go.
#include "platform/scene_object.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.hpp"

using namespace platform;

TEST(Lookups, ComponentsInChildrenParentsAndScene) {
    Host host;
    struct A : Component {};
    struct B : Component {};
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    auto* b = leaf->AddComponent<B>();
    auto* a = root->AddComponent<A>();
    EXPECT_EQ(root->GetComponentInChildren<B>(), b);
    EXPECT_EQ(leaf->GetComponentInParent<A>(), a);
    EXPECT_EQ(FindObjectOfType<B>(), b);
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<B>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<B>(true), b);
    EXPECT_EQ(FindObjectOfType<B>(), nullptr);
    EXPECT_EQ(FindObjectOfType<B>(true), b);
    EXPECT_EQ(root->transform()->Find("mid/leaf"), leaf->transform());
}

TEST(Lookups, AComponentDueToGoIsNoLongerFound) {
    Host host;
    struct A : Component {};
    auto* go = GameObject::Create("holder");
    auto* first = go->AddComponent<A>();
    auto* second = go->AddComponent<A>();
    EXPECT_EQ(go->GetComponent<A>(), first);
    EXPECT_EQ(go->GetComponents<A>().size(), 2u);
    Destroy(first);
    EXPECT_EQ(go->GetComponent<A>(), second) << "due at once, though its memory goes at the flush";
    EXPECT_EQ(go->GetComponents<A>().size(), 1u);
    host.Step();
    EXPECT_EQ(go->componentCount(), 2u) << "the transform and the second";
    EXPECT_EQ(FindGameObject("holder"), go);
    Destroy(go);
    EXPECT_EQ(FindGameObject("holder"), nullptr);
}

namespace {
struct Animal : Component {};
struct Cat : Animal {};
struct Dog : Animal {};
struct Tiger final : Cat {};
struct Noisy {
    virtual ~Noisy() = default;
    virtual int volume() const = 0;
};
struct Parrot : Animal, Noisy {
    int volume() const override { return 7; }
};
}  // namespace

TEST(Lookups, SearchesByTypeKeepCreationOrderAcrossKindsAndSkipWhatIsGone) {
    Host host;
    auto* cat = GameObject::Create("cat")->AddComponent<Cat>();
    auto* dog = GameObject::Create("dog")->AddComponent<Dog>();
    auto* tiger = GameObject::Create("tiger")->AddComponent<Tiger>();
    auto* cat2 = GameObject::Create("cat2")->AddComponent<Cat>();
    auto* parrot = GameObject::Create("parrot")->AddComponent<Parrot>();
    EXPECT_EQ(FindObjectsOfType<Animal>(), (std::vector<Animal*>{cat, dog, tiger, cat2, parrot}));
    EXPECT_EQ(FindObjectsOfType<Cat>(), (std::vector<Cat*>{cat, tiger, cat2}));
    EXPECT_EQ(FindObjectOfType<Animal>(), cat);
    EXPECT_EQ(FindObjectOfType<Tiger>(), tiger);
    // An interface beside the component base is found through its own cast.
    ASSERT_EQ(FindObjectsOfType<Noisy>().size(), 1u);
    EXPECT_EQ(FindObjectOfType<Noisy>()->volume(), 7);
    EXPECT_EQ(parrot->gameObject()->GetComponent<Noisy>(), static_cast<Noisy*>(parrot));
    EXPECT_EQ(dog->gameObject()->GetComponent<Cat>(), nullptr);
    EXPECT_EQ(tiger->gameObject()->GetComponent<Animal>(), tiger);

    cat->gameObject()->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Animal>(), dog);
    EXPECT_EQ(FindObjectOfType<Animal>(true), cat);
    Destroy(dog->gameObject());
    EXPECT_EQ(FindObjectOfType<Animal>(), tiger) << "due at once";
    host.Step();
    EXPECT_EQ(FindObjectsOfType<Animal>(true), (std::vector<Animal*>{cat, tiger, cat2, parrot}));
    auto* dog2 = GameObject::Create("dog2")->AddComponent<Dog>();
    EXPECT_EQ(FindObjectsOfType<Animal>(), (std::vector<Animal*>{tiger, cat2, parrot, dog2}));
    EXPECT_EQ(FindObjectOfType<Dog>(), dog2);
}

TEST(Transforms, ParentingKeepsWorldOrLocal) {
    Host host;
    auto* parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("c");
    child->transform()->SetPosition({10, 0, 2});
    child->transform()->SetParent(parent->transform());
    auto w = child->transform()->position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.z, 2, 1e-4);
    EXPECT_NEAR(child->transform()->localPosition().x, -1, 1e-4);  // (0,0,2) rotated back, halved
    auto* other = GameObject::Create("o");
    other->transform()->SetLocalPosition({1, 0, 0});
    other->transform()->SetParent(parent->transform(), false);
    auto ow = other->transform()->position();
    EXPECT_NEAR(ow.x, 10, 1e-4);
    EXPECT_NEAR(ow.z, -2, 1e-4);
    EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
    other->transform()->SetAsFirstSibling();
    EXPECT_EQ(parent->transform()->GetChild(0), other->transform());
}

namespace {
// The world values walked up the parents from the local ones, the long way, every time.
Vector3 WalkedPosition(const Transform* t) {
    Vector3 p = t->localPosition();
    for (const Transform* a = t->parent(); a; a = a->parent())
        p = a->localRotation() * Vector3::Scale(a->localScale(), p) + a->localPosition();
    return p;
}
Quaternion WalkedRotation(const Transform* t) {
    Quaternion q = t->localRotation();
    for (const Transform* a = t->parent(); a; a = a->parent()) q = a->localRotation() * q;
    return q;
}
// World to local, the long way: through every parent's inverse from the root down.
Vector3 WalkedInverse(const Transform* t, Vector3 w) {
    const Vector3 p = t->parent() ? WalkedInverse(t->parent(), w) : w;
    const Vector3 v = Quaternion::Inverse(t->localRotation()) * (p - t->localPosition());
    const Vector3 s = t->localScale();
    auto d = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
Vector3 WalkedScale(const Transform* t) {
    Vector3 s = t->localScale();
    for (const Transform* a = t->parent(); a; a = a->parent()) s = Vector3::Scale(a->localScale(), s);
    return s;
}
}  // namespace

// World values are kept between reads; whatever changes, at whatever depth and in whatever
// order the reads come, each must still be exactly the walk up the parents.
TEST(Transforms, KeptWorldValuesAlwaysMatchTheWalkUpTheParents) {
    Host host;
    std::vector<Transform*> ts;
    for (int i = 0; i < 12; ++i) {
        // Three chains of four, so that changes reach children, grandchildren and strangers.
        Transform* parent = i % 4 == 0 ? nullptr : ts.back();
        ts.push_back(GameObject::Create("t" + std::to_string(i), parent)->transform());
        ts.back()->SetLocalPosition({float(i), 1.5f, -0.5f * float(i)});
        ts.back()->SetLocalRotation(Quaternion::Euler(float(7 * i), float(11 * i), 3.0f));
        ts.back()->SetLocalScale({1.0f + 0.1f * float(i % 3), 1, 0.5f + 0.25f * float(i % 2)});
        if (i % 5 == 2) ts.back()->SetLocalScale({1, 1, 1});  // as most transforms keep it
    }
    std::uint32_t seed = 19;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    auto value = [&] { return float(next(200)) * 0.1f - 10.0f; };
    for (int step = 0; step < 3000; ++step) {
        Transform* t = ts[next(12)];
        switch (next(10)) {
            case 0: t->SetLocalPosition({value(), value(), value()}); break;
            case 1: t->SetLocalRotation(Quaternion::Euler(value() * 9, value() * 9, value() * 9)); break;
            case 2: t->SetLocalScale({1 + value() * 0.05f, 1, 1 - value() * 0.05f}); break;
            case 3: t->SetPosition({value(), value(), value()}); break;
            case 4: t->SetRotation(Quaternion::Euler(value() * 9, value() * 9, 0)); break;
            case 5: t->SetLocalEulerAngles({value() * 9, 0, value() * 9}); break;
            case 6: t->Translate({value(), 0, value()}); break;
            case 7: {
                Transform* to = next(4) == 0 ? nullptr : ts[next(12)];
                t->SetParent(to, next(2) == 0);  // refused under its own child
                break;
            }
            default: {
                // Reads that fill the kept values, children and parents in either order.
                Transform* r = ts[next(12)];
                (void)r->position();
                (void)r->rotation();
                (void)r->lossyScale();
                break;
            }
        }
        // Checking everything fills every kept value, so it comes now and then only: between
        // checks some values are kept and others not.
        if (step % 5 != 4) continue;
        for (std::size_t k = next(12), n = 0; n < ts.size(); ++n, k = (k + 5) % ts.size()) {
            const Transform* r = ts[k];
            ASSERT_EQ(r->position(), WalkedPosition(r)) << "step " << step << ", t" << k;
            ASSERT_EQ(r->rotation(), WalkedRotation(r)) << "step " << step << ", t" << k;
            ASSERT_EQ(r->lossyScale(), WalkedScale(r)) << "step " << step << ", t" << k;
            const Vector3 probe{1.25f, -2, 3};
            ASSERT_EQ(r->InverseTransformPoint(probe), WalkedInverse(r, probe)) << "step " << step << ", t" << k;
            ASSERT_EQ(r->InverseTransformDirection(probe), Quaternion::Inverse(WalkedRotation(r)) * probe)
                << "step " << step << ", t" << k;
        }
    }
}

// A chain deeper than the walk keeps room for still maps a world point root first, bit for bit.
TEST(Transforms, DeepChainsMapWorldPointsIntoLocalSpaceRootFirst) {
    Host host;
    Transform* t = nullptr;
    for (int i = 0; i < 40; ++i) {
        t = GameObject::Create("d" + std::to_string(i), t)->transform();
        t->SetLocalPosition({0.5f * float(i), -1.0f, 0.25f});
        t->SetLocalRotation(Quaternion::Euler(float(3 * i), float(5 * i), 1.0f));
        if (i % 3 == 0) t->SetLocalScale({1.1f, 0.9f, 1.0f});
        const Vector3 probe{2.5f, -0.75f, float(i)};
        ASSERT_EQ(t->InverseTransformPoint(probe), WalkedInverse(t, probe)) << "depth " << i;
    }
    t->SetPosition({1, 2, 3});
    EXPECT_EQ(t->localPosition(), WalkedInverse(t->parent(), {1, 2, 3}));
}

namespace {
// A component that fills its own memory with a mark and can tell whether anything wrote over it.
template <std::size_t N>
struct Marked : Component {
    unsigned char bytes[N];
    void mark(unsigned char m) { std::fill(std::begin(bytes), std::end(bytes), m); }
    bool holds(unsigned char m) const {
        return std::all_of(std::begin(bytes), std::end(bytes), [m](unsigned char b) { return b == m; });
    }
};

template <class T>
void MakeMarked(std::vector<std::pair<Ref<T>, unsigned char>>& made, int count, unsigned char& mark) {
    for (int i = 0; i < count; ++i) {
        auto* c = GameObject::Create("marked")->AddComponent<T>();
        c->mark(++mark);
        made.push_back({c, mark});
    }
}
}  // namespace

// Components of one size share slabs and reuse each other's memory once gone; whatever their
// size (beyond the largest kept size too), none ever lies over another that still lives.
TEST(Components, EverySizeKeepsItsOwnMemoryThroughReuse) {
    Host host;
    using Small = Marked<4>;
    using Medium = Marked<200>;
    using Large = Marked<3000>;
    std::vector<std::pair<Ref<Small>, unsigned char>> small;
    std::vector<std::pair<Ref<Medium>, unsigned char>> medium;
    std::vector<std::pair<Ref<Large>, unsigned char>> large;
    unsigned char mark = 0;
    auto makeAll = [&](int count) {
        MakeMarked(small, count, mark);
        MakeMarked(medium, count, mark);
        MakeMarked(large, count, mark);
    };
    auto destroyEveryOther = [](auto& list) {
        for (std::size_t i = 0; i < list.size(); i += 2) Destroy(list[i].first->gameObject());
    };
    auto check = [](auto& list) {
        int alive = 0;
        for (auto& [ref, m] : list) {
            if (!ref.get()) continue;
            ++alive;
            EXPECT_TRUE(ref->holds(m)) << "a live component was written over";
        }
        return alive;
    };
    makeAll(60);
    destroyEveryOther(small);
    destroyEveryOther(medium);
    destroyEveryOther(large);
    host.Step();
    makeAll(60);  // into the freed blocks first
    host.Step();
    EXPECT_EQ(check(small), 90);
    EXPECT_EQ(check(medium), 90);
    EXPECT_EQ(check(large), 90);
}
