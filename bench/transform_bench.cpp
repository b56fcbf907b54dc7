// World positions and rotations read from transforms deep in a hierarchy, as the world's step
// reads them (labels, followers, colliders), against the walk up the parents that every read
// made before transforms kept their world values: a still hierarchy, where a kept value is
// read back, and one whose root moves before each read, where every read is worked out anew
// after the change has cleared the kept values below.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/host.hpp"

using namespace platform;

namespace {

constexpr int kDepth = 5;

// What position() did on every read: the local position carried up through each parent.
Vector3 WalkedPosition(const Transform* t) { return t->parent()->TransformPoint(t->localPosition()); }

Quaternion WalkedRotation(const Transform* t) {
    Quaternion q = t->localRotation();
    for (const Transform* a = t->parent(); a; a = a->parent()) q = a->localRotation() * q;
    return q;
}

// Chains of kDepth transforms under one root; the leaves are what is read.
struct Tree {
    Transform* root = nullptr;
    std::vector<Transform*> leaves;
    explicit Tree(int chains) {
        root = GameObject::Create("root")->transform();
        for (int c = 0; c < chains; ++c) {
            Transform* t = root;
            for (int d = 0; d < kDepth; ++d) {
                t = GameObject::Create("link", t)->transform();
                t->SetLocalPosition({float(c), 1, float(d)});
                t->SetLocalRotation(Quaternion::Euler(0, float(10 * d + c), 5));
            }
            leaves.push_back(t);
        }
    }
};

template <bool kMoves, bool kKept>
void ReadLeaves(benchmark::State& state) {
    Host host;
    Tree tree(static_cast<int>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        if (kMoves) tree.root->SetLocalPosition({x += 0.01f, 0, 0});
        for (const Transform* leaf : tree.leaves) {
            if (kKept) {
                benchmark::DoNotOptimize(leaf->position());
                benchmark::DoNotOptimize(leaf->rotation());
            } else {
                benchmark::DoNotOptimize(WalkedPosition(leaf));
                benchmark::DoNotOptimize(WalkedRotation(leaf));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WorldPoseStill_Kept(benchmark::State& state) { ReadLeaves<false, true>(state); }
void BM_WorldPoseStill_Walked(benchmark::State& state) { ReadLeaves<false, false>(state); }
void BM_WorldPoseRootMoves_Kept(benchmark::State& state) { ReadLeaves<true, true>(state); }
void BM_WorldPoseRootMoves_Walked(benchmark::State& state) { ReadLeaves<true, false>(state); }

}  // namespace

BENCHMARK(BM_WorldPoseStill_Kept)->Arg(100);
BENCHMARK(BM_WorldPoseStill_Walked)->Arg(100);
BENCHMARK(BM_WorldPoseRootMoves_Kept)->Arg(100);
BENCHMARK(BM_WorldPoseRootMoves_Walked)->Arg(100);
