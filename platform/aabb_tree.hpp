// A dynamic bounding-volume tree of axis-aligned boxes, the physics world's broad phase.
//
// Guarantees:
// - Leaves hold a box (usually fattened by the caller) and an int payload; a leaf's id stays the
//   same from `Insert` to `Remove`, whatever the tree does to balance itself, until `Compact`,
//   which tells the caller each leaf's new id.
// - Inserting picks the sibling by the surface-area cost and rotates on the way up, so the tree
//   stays close to balanced (height about 1.4 log2 n) whatever the order of insertion.
// - `Query` visits every leaf whose box overlaps the given box; `RayCast` visits the leaves a
//   ray segment crosses, nearest subtree first, and lets the visitor shorten the segment.
// - Once it has grown, or been given room ahead with `Reserve`, nothing allocates: freed nodes are
//   reused, and walks keep their stack on the call stack.
// - A walk reads only the boxes and children, 32 bytes a node; after `Compact` the nodes lie in
//   depth-first order with both children of a node side by side on one cache line, so a query
//   in a large tree that has stopped changing touches about one line a level.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "platform/math.hpp"

namespace platform {

struct Aabb {
    Vector3 min, max;
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
    bool Contains(const Aabb& o) const {
        return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && o.max.x <= max.x && o.max.y <= max.y &&
               o.max.z <= max.z;
    }
    static Aabb Union(const Aabb& a, const Aabb& b) {
        return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
                {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
    }
    // Half the surface area, plus a trace of the edges so that flat and thin boxes still rank.
    float Cost() const {
        const Vector3 d = max - min;
        return d.x * d.y + d.y * d.z + d.z * d.x + 1e-3f * (d.x + d.y + d.z);
    }
};

namespace detail {
// Hands out storage on cache-line boundaries, so that a pair of 32-byte nodes at an even index
// shares one line.
template <class T>
struct LineAligned {
    using value_type = T;
    static constexpr std::align_val_t kLine{64};
    LineAligned() = default;
    template <class U>
    LineAligned(const LineAligned<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kLine)); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, kLine); }
    template <class U>
    bool operator==(const LineAligned<U>&) const { return true; }
};
}  // namespace detail

class AabbTree {
public:
    int Insert(const Aabb& box, int payload);
    void Remove(int leaf);
    // Gives a leaf a new box, keeping its id.
    void Move(int leaf, const Aabb& box);
    const Aabb& box(int leaf) const { return nodes_[leaf].box; }
    int payload(int leaf) const { return nodes_[leaf].child2; }
    int leafCount() const { return leaves_; }
    // Room for `leaves` leaves and their parents, and with `compacts` also for the fresh layout
    // `Compact` builds beside the old, so that a tree filled up to that many grows no storage.
    void Reserve(std::size_t leaves, bool compacts);
    int height() const { return root_ < 0 ? 0 : links_[root_].height; }

    // Lays the nodes out afresh in depth-first order, the shape of the tree unchanged, and calls
    // `moved(payload, leaf)` with every leaf's new id. Costs a pass over the tree, so callers do
    // it after a batch of inserts, not after each.
    template <class F>
    void Compact(F&& moved) {
        relayout();
        for (int i = 0; i < static_cast<int>(nodes_.size()); ++i)
            if (links_[i].height == 0) moved(nodes_[i].child2, i);
    }

    template <class F>
    void Query(const Aabb& box, F&& visit) const {
        if (root_ < 0) return;
        int local[kLocalStack];
        int* stack = walkStack(local, stack_);
        int top = 0;
        stack[top++] = root_;
        while (top > 0) {
            const Node& n = nodes_[stack[--top]];
            if (!n.box.Overlaps(box)) continue;
            if (n.leaf()) {
                visit(n.child2);
            } else {
                stack[top++] = n.child1;
                stack[top++] = n.child2;
            }
        }
    }

    // `visit(payload, maxT)` may lower `maxT` to cut off everything farther along the ray.
    template <class F>
    void RayCast(Vector3 origin, Vector3 direction, float& maxT, F&& visit) const {
        if (root_ < 0) return;
        const Vector3 inv{1 / direction.x, 1 / direction.y, 1 / direction.z};
        float t0 = 0;
        if (!Slab(nodes_[root_].box, origin, inv, maxT, t0)) return;
        RayEntry local[kLocalStack];
        RayEntry* stack = walkStack(local, rayStack_);
        int top = 0;
        stack[top++] = {root_, t0};
        while (top > 0) {
            const auto [id, entry] = stack[--top];
            if (entry > maxT) continue;
            const Node& n = nodes_[id];
            if (n.leaf()) {
                visit(n.child2, maxT);
                continue;
            }
            float ta = 0, tb = 0;
            const bool ha = Slab(nodes_[n.child1].box, origin, inv, maxT, ta);
            const bool hb = Slab(nodes_[n.child2].box, origin, inv, maxT, tb);
            // The nearer child goes on top of the stack.
            if (ha && hb) {
                if (ta <= tb) {
                    stack[top++] = {n.child2, tb};
                    stack[top++] = {n.child1, ta};
                } else {
                    stack[top++] = {n.child1, ta};
                    stack[top++] = {n.child2, tb};
                }
            } else if (ha) {
                stack[top++] = {n.child1, ta};
            } else if (hb) {
                stack[top++] = {n.child2, tb};
            }
        }
    }

private:
    // What a walk reads; the links that only changes need are kept apart.
    struct Node {
        Aabb box;
        int child1 = -1;  // -1 for a leaf
        int child2 = -1;  // a leaf's payload
        bool leaf() const { return child1 < 0; }
    };
    static_assert(sizeof(Node) == 32);
    struct Links {
        int parent = -1;  // the next free node while free
        int height = 0;   // 0 for a leaf, -1 when free
    };
    struct RayEntry {
        int node;
        float t;
    };
    // A walk that pushes both children of each node it opens holds at most height + 1 entries.
    // The tree stays balanced, so that fits on the call stack for any tree this side of billions
    // of leaves; a taller one walks on the kept heap stack instead.
    static constexpr int kLocalStack = 64;
    template <class E>
    E* walkStack(E* local, std::vector<E>& kept) const {
        const auto need = static_cast<std::size_t>(links_[root_].height) + 2;
        if (need <= kLocalStack) return local;
        if (kept.size() < need) kept.resize(need);
        return kept.data();
    }

    // Where the ray enters the box, if it does before `maxT`.
    static bool Slab(const Aabb& b, Vector3 o, Vector3 inv, float maxT, float& tEnter) {
        float lo = 0, hi = maxT;
        for (int i = 0; i < 3; ++i) {
            float t1 = (b.min[i] - o[i]) * inv[i], t2 = (b.max[i] - o[i]) * inv[i];
            if (t1 != t1 || t2 != t2) {  // parallel and on a face: inside along this axis
                if (o[i] < b.min[i] || o[i] > b.max[i]) return false;
                continue;
            }
            if (t1 > t2) std::swap(t1, t2);
            lo = std::max(lo, t1);
            hi = std::min(hi, t2);
            if (lo > hi) return false;
        }
        tEnter = lo;
        return true;
    }

    int allocate();
    void release(int id);
    void insertLeaf(int leaf);
    void removeLeaf(int leaf);
    void refitUp(int from);
    int balance(int a);
    int lift(int a, int up, int other, bool second);
    void relayout();

    std::vector<Node, detail::LineAligned<Node>> nodes_;
    std::vector<Links> links_;
    int root_ = -1;
    int free_ = -1;
    int leaves_ = 0;
    mutable std::vector<int> stack_;
    mutable std::vector<RayEntry> rayStack_;
    std::vector<Node, detail::LineAligned<Node>> spareNodes_;
    std::vector<Links> spareLinks_;
    std::vector<int> pending_;
};

}  // namespace platform
