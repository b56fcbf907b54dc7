// The tree's insertion by surface-area cost, removal, rotations that keep it balanced, and the
// depth-first layout that `Compact` makes.
#include "platform/aabb_tree.hpp"

namespace platform {

int AabbTree::allocate() {
    if (free_ < 0) {
        nodes_.emplace_back();
        links_.emplace_back();
        return static_cast<int>(nodes_.size()) - 1;
    }
    const int id = free_;
    free_ = links_[id].parent;
    nodes_[id] = Node{};
    links_[id] = Links{};
    return id;
}

void AabbTree::Reserve(std::size_t leaves, bool compacts) {
    // n leaves take 2n - 1 nodes, and a fresh layout one spare beside the root.
    const std::size_t nodes = 2 * leaves;
    nodes_.reserve(nodes);
    links_.reserve(nodes);
    if (!compacts) return;
    spareNodes_.reserve(nodes);
    spareLinks_.reserve(nodes);
    // The layout's walk holds about a tree's height at once, far below this for a balanced one.
    pending_.reserve(std::min<std::size_t>(nodes, 64));
}

void AabbTree::release(int id) {
    links_[id].height = -1;
    links_[id].parent = free_;
    free_ = id;
}

int AabbTree::Insert(const Aabb& box, int payload) {
    const int leaf = allocate();
    nodes_[leaf].box = box;
    nodes_[leaf].child2 = payload;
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
        links_[leaf].parent = -1;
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
    const int oldParent = links_[sibling].parent;
    const int parent = allocate();
    Node& p = nodes_[parent];
    links_[parent].parent = oldParent;
    p.box = Aabb::Union(box, nodes_[sibling].box);
    links_[parent].height = links_[sibling].height + 1;
    p.child1 = sibling;
    p.child2 = leaf;
    links_[sibling].parent = parent;
    links_[leaf].parent = parent;
    if (oldParent < 0) {
        root_ = parent;
    } else if (nodes_[oldParent].child1 == sibling) {
        nodes_[oldParent].child1 = parent;
    } else {
        nodes_[oldParent].child2 = parent;
    }
    refitUp(parent);
}

void AabbTree::removeLeaf(int leaf) {
    if (leaf == root_) {
        root_ = -1;
        return;
    }
    const int parent = links_[leaf].parent;
    const int grand = links_[parent].parent;
    const int sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
    release(parent);
    links_[sibling].parent = grand;
    if (grand < 0) {
        root_ = sibling;
        return;
    }
    if (nodes_[grand].child1 == parent)
        nodes_[grand].child1 = sibling;
    else
        nodes_[grand].child2 = sibling;
    refitUp(grand);
}

// Rebalances, then refits heights and boxes from `from` up to the root.
void AabbTree::refitUp(int from) {
    for (int i = from; i >= 0; i = links_[i].parent) {
        i = balance(i);
        Node& n = nodes_[i];
        links_[i].height = 1 + std::max(links_[n.child1].height, links_[n.child2].height);
        n.box = Aabb::Union(nodes_[n.child1].box, nodes_[n.child2].box);
    }
}

// One rotation at `a` when one subtree is two or more levels taller than the other; returns the
// node now in a's place.
int AabbTree::balance(int a) {
    const Node& A = nodes_[a];
    if (A.leaf() || links_[a].height < 2) return a;
    const int lean = links_[A.child2].height - links_[A.child1].height;
    if (lean > 1) return lift(a, A.child2, A.child1, true);
    if (lean < -1) return lift(a, A.child1, A.child2, false);
    return a;
}

// `up`, the taller child of `a` (in its second slot when `second`), takes a's place; `a` keeps
// `other` and, in up's old slot, the shorter of up's children; up keeps the taller beside `a`.
int AabbTree::lift(int a, int up, int other, bool second) {
    Node& A = nodes_[a];
    Node& U = nodes_[up];
    const int above = links_[a].parent;
    links_[up].parent = above;
    links_[a].parent = up;
    if (above < 0)
        root_ = up;
    else if (nodes_[above].child1 == a)
        nodes_[above].child1 = up;
    else
        nodes_[above].child2 = up;
    const int f = U.child1, g = U.child2;
    const bool keepF = links_[f].height > links_[g].height;
    const int moved = keepF ? g : f, kept = keepF ? f : g;
    U.child1 = a;
    U.child2 = kept;
    (second ? A.child2 : A.child1) = moved;
    links_[moved].parent = a;
    A.box = Aabb::Union(nodes_[other].box, nodes_[moved].box);
    U.box = Aabb::Union(A.box, nodes_[kept].box);
    links_[a].height = 1 + std::max(links_[other].height, links_[moved].height);
    links_[up].height = 1 + std::max(links_[a].height, links_[kept].height);
    return up;
}

// The root goes first with a spare node beside it (the first to be reused), then each node's
// two children as a pair at an even index, pairs in depth-first order, so a subtree's nodes lie
// together and both children of a node share a line.
void AabbTree::relayout() {
    // The layout is built in the spare arrays, which then take the old one's place; the old
    // storage is kept as the next spare, so a level that settles in batches allocates nothing.
    auto& nodes = spareNodes_;
    auto& links = spareLinks_;
    nodes.clear();
    links.clear();
    free_ = -1;
    if (root_ < 0) {
        nodes_.swap(nodes);
        links_.swap(links);
        return;
    }
    const auto count = static_cast<std::size_t>(2 * leaves_);
    nodes.reserve(count);
    links.reserve(count);
    nodes.push_back(nodes_[root_]);
    links.push_back({-1, links_[root_].height});
    nodes.emplace_back();
    links.push_back({-1, -1});
    free_ = 1;
    // Each entry: a node already copied whose children still point into the old layout.
    auto& pending = pending_;
    pending.assign(1, 0);
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        const int old1 = nodes[at].child1, old2 = nodes[at].child2;
        if (old1 < 0) continue;
        const int first = static_cast<int>(nodes.size());
        for (const int old : {old1, old2}) {
            nodes.push_back(nodes_[old]);
            links.push_back({at, links_[old].height});
        }
        nodes[at].child1 = first;
        nodes[at].child2 = first + 1;
        // The first child's subtree next, right after its pair.
        pending.push_back(first + 1);
        pending.push_back(first);
    }
    root_ = 0;
    nodes_.swap(nodes);
    links_.swap(links);
}

}  // namespace platform
