// The tree's insertion by surface-area cost, removal, and rotations that keep it balanced.
#include "platform/aabb_tree.hpp"

namespace platform {

int AabbTree::allocate() {
    if (free_ < 0) {
        nodes_.emplace_back();
        return static_cast<int>(nodes_.size()) - 1;
    }
    const int id = free_;
    free_ = nodes_[id].parent;
    nodes_[id] = Node{};
    return id;
}

void AabbTree::release(int id) {
    nodes_[id].height = -1;
    nodes_[id].parent = free_;
    free_ = id;
}

int AabbTree::Insert(const Aabb& box, int payload) {
    const int leaf = allocate();
    nodes_[leaf].box = box;
    nodes_[leaf].payload = payload;
    insertLeaf(leaf);
    ++leaves_;
    return leaf;
}

void AabbTree::Remove(int leaf) {
    removeLeaf(leaf);
    release(leaf);
    --leaves_;
}

void AabbTree::Move(int leaf, const Aabb& box) {
    removeLeaf(leaf);
    nodes_[leaf].box = box;
    insertLeaf(leaf);
}

void AabbTree::insertLeaf(int leaf) {
    if (root_ < 0) {
        root_ = leaf;
        nodes_[leaf].parent = -1;
        return;
    }
    const Aabb box = nodes_[leaf].box;
    int index = root_;
    while (!nodes_[index].leaf()) {
        const Node& n = nodes_[index];
        const float area = n.box.Cost();
        const float combined = Aabb::Union(n.box, box).Cost();
        const float cost = 2 * combined;       // a new parent for this node and the leaf
        const float inherited = 2 * (combined - area);  // what going down adds above
        auto descend = [&](int child) {
            const Node& c = nodes_[child];
            const float grown = Aabb::Union(box, c.box).Cost();
            return (c.leaf() ? grown : grown - c.box.Cost()) + inherited;
        };
        const float cost1 = descend(n.child1), cost2 = descend(n.child2);
        if (cost < cost1 && cost < cost2) break;
        index = cost1 < cost2 ? n.child1 : n.child2;
    }
    const int sibling = index;
    const int oldParent = nodes_[sibling].parent;
    const int parent = allocate();
    Node& p = nodes_[parent];
    p.parent = oldParent;
    p.box = Aabb::Union(box, nodes_[sibling].box);
    p.height = nodes_[sibling].height + 1;
    p.child1 = sibling;
    p.child2 = leaf;
    nodes_[sibling].parent = parent;
    nodes_[leaf].parent = parent;
    if (oldParent < 0) {
        root_ = parent;
    } else if (nodes_[oldParent].child1 == sibling) {
        nodes_[oldParent].child1 = parent;
    } else {
        nodes_[oldParent].child2 = parent;
    }
    for (int i = nodes_[leaf].parent; i >= 0; i = nodes_[i].parent) {
        i = balance(i);
        Node& n = nodes_[i];
        n.height = 1 + std::max(nodes_[n.child1].height, nodes_[n.child2].height);
        n.box = Aabb::Union(nodes_[n.child1].box, nodes_[n.child2].box);
    }
}

void AabbTree::removeLeaf(int leaf) {
    if (leaf == root_) {
        root_ = -1;
        return;
    }
    const int parent = nodes_[leaf].parent;
    const int grand = nodes_[parent].parent;
    const int sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
    release(parent);
    nodes_[sibling].parent = grand;
    if (grand < 0) {
        root_ = sibling;
        return;
    }
    if (nodes_[grand].child1 == parent)
        nodes_[grand].child1 = sibling;
    else
        nodes_[grand].child2 = sibling;
    for (int i = grand; i >= 0; i = nodes_[i].parent) {
        i = balance(i);
        Node& n = nodes_[i];
        n.height = 1 + std::max(nodes_[n.child1].height, nodes_[n.child2].height);
        n.box = Aabb::Union(nodes_[n.child1].box, nodes_[n.child2].box);
    }
}

// One rotation at `a` when one subtree is two or more levels taller than the other; returns the
// node now in a's place.
int AabbTree::balance(int a) {
    const Node& A = nodes_[a];
    if (A.leaf() || A.height < 2) return a;
    const int lean = nodes_[A.child2].height - nodes_[A.child1].height;
    if (lean > 1) return lift(a, A.child2, A.child1, true);
    if (lean < -1) return lift(a, A.child1, A.child2, false);
    return a;
}

// `up`, the taller child of `a` (in its second slot when `second`), takes a's place; `a` keeps
// `other` and, in up's old slot, the shorter of up's children; up keeps the taller beside `a`.
int AabbTree::lift(int a, int up, int other, bool second) {
    Node& A = nodes_[a];
    Node& U = nodes_[up];
    U.parent = A.parent;
    A.parent = up;
    if (U.parent < 0)
        root_ = up;
    else if (nodes_[U.parent].child1 == a)
        nodes_[U.parent].child1 = up;
    else
        nodes_[U.parent].child2 = up;
    const int f = U.child1, g = U.child2;
    const bool keepF = nodes_[f].height > nodes_[g].height;
    const int moved = keepF ? g : f, kept = keepF ? f : g;
    U.child1 = a;
    U.child2 = kept;
    (second ? A.child2 : A.child1) = moved;
    nodes_[moved].parent = a;
    A.box = Aabb::Union(nodes_[other].box, nodes_[moved].box);
    U.box = Aabb::Union(A.box, nodes_[kept].box);
    A.height = 1 + std::max(nodes_[other].height, nodes_[moved].height);
    U.height = 1 + std::max(A.height, nodes_[kept].height);
    return up;
}

}  // namespace platform
