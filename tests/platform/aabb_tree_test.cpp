// The broad phase's tree against a plain list of boxes: queries, ray walks, stable leaf ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "platform/aabb_tree.hpp"

using namespace platform;

namespace {

struct Fixture {
    AabbTree tree;
    std::map<int, Aabb> boxes;  // leaf id -> box, the truth
    std::map<int, int> payloadOf;
    std::mt19937 random{11};

    float range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    Aabb randomBox() {
        const Vector3 c{range(-50, 50), range(-5, 5), range(0, 400)};
        const Vector3 h{range(0.1f, 2), range(0.1f, 2), range(0.1f, 2)};
        return {c - h, c + h};
    }
    // Payloads `from` to `to`, in random boxes.
    void fill(int from, int to) {
        for (int i = from; i < to; ++i) {
            const Aabb b = randomBox();
            const int leaf = tree.Insert(b, i);
            boxes[leaf] = b;
            payloadOf[leaf] = i;
        }
    }
    // Removes each leaf with this chance.
    void thin(float chance) {
        for (auto it = boxes.begin(); it != boxes.end();)
            if (range(0, 1) < chance) {
                tree.Remove(it->first);
                payloadOf.erase(it->first);
                it = boxes.erase(it);
            } else {
                ++it;
            }
    }
    std::set<int> queried(const Aabb& q) const {
        std::set<int> got;
        tree.Query(q, [&](int payload) { got.insert(payload); });
        return got;
    }
    std::set<int> brute(const Aabb& q) const {
        std::set<int> want;
        for (auto& [leaf, b] : boxes)
            if (b.Overlaps(q)) want.insert(payloadOf.at(leaf));
        return want;
    }
};

// The entry distance of a ray into a box, by slabs, or a negative value for a miss.
float Enter(const Aabb& b, Vector3 o, Vector3 d, float maxT) {
    float lo = 0, hi = maxT;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (o[i] < b.min[i] || o[i] > b.max[i]) return -1;
            continue;
        }
        float t1 = (b.min[i] - o[i]) / d[i], t2 = (b.max[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        if (lo > hi) return -1;
    }
    return lo;
}

}  // namespace

TEST(AabbTree, QueriesFindExactlyTheOverlappingBoxesThroughInsertsMovesAndRemovals) {
    Fixture f;
    f.fill(0, 2000);
    // Inserted in track order the tree would be a list without its rotations.
    EXPECT_LE(f.tree.height(), 30);
    auto check = [&](const char* stage) {
        for (int k = 0; k < 50; ++k) {
            const Aabb q = f.randomBox();
            ASSERT_EQ(f.queried(q), f.brute(q)) << stage << " query " << k;
        }
        EXPECT_EQ(f.tree.leafCount(), static_cast<int>(f.boxes.size())) << stage;
    };
    check("built");

    // Moves keep each leaf's id and payload.
    for (auto& [leaf, b] : f.boxes)
        if (f.range(0, 1) < 0.3f) {
            b = f.randomBox();
            f.tree.Move(leaf, b);
            ASSERT_EQ(f.tree.payload(leaf), f.payloadOf[leaf]);
        }
    check("moved");

    // Removals free nodes that later inserts reuse; the ids left stay valid.
    f.thin(0.5f);
    check("halved");
    const std::size_t kept = f.boxes.size();
    f.fill(2000, 2500);
    EXPECT_EQ(f.boxes.size(), kept + 500) << "a live leaf's id was handed out again";
    check("refilled");
    for (auto& [leaf, b] : f.boxes) {
        (void)b;
        f.tree.Remove(leaf);
    }
    EXPECT_EQ(f.tree.leafCount(), 0);
    EXPECT_TRUE(f.queried({{-1e9f, -1e9f, -1e9f}, {1e9f, 1e9f, 1e9f}}).empty());
}

TEST(AabbTree, TrackOrderInsertionStaysShallow) {
    AabbTree tree;
    for (int i = 0; i < 20000; ++i) {
        const float z = 3.0f * static_cast<float>(i);
        tree.Insert({{-1, 0, z - 0.5f}, {1, 1, z + 0.5f}}, i);
    }
    // log2(20000) is about 14.
    EXPECT_LE(tree.height(), 30);
}

TEST(AabbTree, RayWalkVisitsEveryCrossedBoxAndHonoursAShortenedReach) {
    Fixture f;
    f.fill(0, 1000);
    std::vector<Aabb> byPayload(1000);
    for (auto& [leaf, b] : f.boxes) byPayload[f.payloadOf[leaf]] = b;
    // Each ray aimed at some box's centre, so every one crosses at least that box; a few run
    // along an axis, where the slabs divide by zero.
    struct Case {
        Vector3 origin, direction;
    };
    std::vector<Case> cases;
    const Vector3 axes[] = {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}};
    for (int k = 0; k < 24; ++k) {
        const Aabb& b = byPayload[static_cast<std::size_t>(k * 37)];
        const Vector3 centre = (b.min + b.max) * 0.5f;
        const Vector3 d = k < 3 ? axes[k] : Vector3{f.range(-1, 1), f.range(-1, 1), f.range(-1, 1)}.normalized();
        cases.push_back({centre - d * 80, d});
    }
    for (const Case& c : cases) {
        const float reach = 500;
        std::set<int> want;
        float nearest = reach;
        for (int i = 0; i < 1000; ++i) {
            const float t = Enter(byPayload[i], c.origin, c.direction, reach);
            if (t < 0) continue;
            want.insert(i);
            nearest = std::min(nearest, t);
        }
        ASSERT_FALSE(want.empty());
        std::set<int> got;
        float maxT = reach;
        f.tree.RayCast(c.origin, c.direction, maxT, [&](int payload, float&) { got.insert(payload); });
        EXPECT_EQ(got, want);

        // A visitor that cuts the reach at each box's entry sees the nearest box, and after
        // it nothing that starts farther away.
        float cut = reach, seenNearest = reach;
        f.tree.RayCast(c.origin, c.direction, cut, [&](int payload, float& maxT) {
            const float t = Enter(byPayload[payload], c.origin, c.direction, reach);
            EXPECT_LE(t, maxT + 1e-4f);
            seenNearest = std::min(seenNearest, t);
            maxT = std::min(maxT, t);
        });
        EXPECT_FLOAT_EQ(seenNearest, nearest);
    }
}

// Each walk keeps its own stack, so a visitor may walk the same tree again (a ray cast from
// inside a query, a query from inside a query) and both walks still find everything.
TEST(AabbTree, AWalkInsideAVisitFindsWhatItWouldAlone) {
    Fixture f;
    f.fill(0, 2000);
    const Aabb outer{{-60, -10, 0}, {60, 10, 200}};
    const std::set<int> alone = f.queried(outer);
    std::set<int> nested;
    std::size_t innerMismatches = 0;
    int visits = 0;
    f.tree.Query(outer, [&](int payload) {
        nested.insert(payload);
        if (++visits % 50 != 0) return;
        const Aabb inner{{-20, -10, 100}, {20, 10, 140}};
        std::set<int> got;
        f.tree.Query(inner, [&](int p) { got.insert(p); });
        float maxT = 1000;
        f.tree.RayCast({0, 0, -1}, {0, 0, 1}, maxT, [&](int, float&) {});
        innerMismatches += got != f.queried(inner);
    });
    EXPECT_EQ(nested, alone);
    EXPECT_EQ(innerMismatches, 0u);
    EXPECT_GT(visits, 50);
}

// Laying the nodes out afresh hands every leaf a new id through the callback and keeps the tree
// as it was: the same boxes and payloads, the same answers, the same height; afterwards the new
// ids take moves, removals and inserts like the old ones did.
TEST(AabbTree, CompactRenamesEveryLeafAndKeepsTheAnswers) {
    Fixture f;
    f.fill(0, 1500);
    f.thin(0.3f);  // holes for the layout to close
    std::map<int, Aabb> boxOfPayload;
    for (auto& [leaf, b] : f.boxes) boxOfPayload[f.payloadOf[leaf]] = b;
    const int height = f.tree.height();

    std::map<int, int> leafOfPayload;
    f.tree.Compact([&](int payload, int leaf) {
        EXPECT_TRUE(leafOfPayload.emplace(payload, leaf).second) << "payload " << payload << " told twice";
    });
    ASSERT_EQ(leafOfPayload.size(), boxOfPayload.size());
    f.boxes.clear();
    f.payloadOf.clear();
    for (auto& [payload, leaf] : leafOfPayload) {
        ASSERT_EQ(f.tree.payload(leaf), payload);
        ASSERT_TRUE(f.tree.box(leaf).Contains(boxOfPayload[payload]) && boxOfPayload[payload].Contains(f.tree.box(leaf)));
        f.boxes[leaf] = boxOfPayload[payload];
        f.payloadOf[leaf] = payload;
    }
    EXPECT_EQ(f.tree.height(), height);
    EXPECT_EQ(f.tree.leafCount(), static_cast<int>(f.boxes.size()));
    for (int k = 0; k < 50; ++k) {
        const Aabb q = f.randomBox();
        ASSERT_EQ(f.queried(q), f.brute(q)) << "compacted, query " << k;
    }

    int k = 0;
    for (auto it = f.boxes.begin(); it != f.boxes.end(); ++k) {
        if (k % 3 == 0) {
            f.tree.Remove(it->first);
            f.payloadOf.erase(it->first);
            it = f.boxes.erase(it);
            continue;
        }
        if (k % 3 == 1) {
            it->second = f.randomBox();
            f.tree.Move(it->first, it->second);
        }
        ++it;
    }
    f.fill(5000, 5400);
    for (int q = 0; q < 50; ++q) {
        const Aabb box = f.randomBox();
        ASSERT_EQ(f.queried(box), f.brute(box)) << "changed after compacting, query " << q;
    }

    // Down to one leaf and to none, compacting at each end.
    while (f.boxes.size() > 1) {
        f.tree.Remove(f.boxes.begin()->first);
        f.boxes.erase(f.boxes.begin());
    }
    int last = -1;
    f.tree.Compact([&](int, int leaf) { last = leaf; });
    EXPECT_EQ(f.tree.payload(last), f.payloadOf[f.boxes.begin()->first]);
    f.tree.Remove(last);
    f.tree.Compact([](int, int) { ADD_FAILURE() << "an empty tree has no leaves to rename"; });
    EXPECT_TRUE(f.queried({{-1e9f, -1e9f, -1e9f}, {1e9f, 1e9f, 1e9f}}).empty());
    EXPECT_EQ(f.tree.Insert({{0, 0, 0}, {1, 1, 1}}, 7) >= 0, true);
    EXPECT_EQ(f.queried({{0, 0, 0}, {1, 1, 1}}), std::set<int>{7});
}

TEST(AabbTree, ReservedRoomHoldsEveryLeafAndBothLayoutsWithoutMoving) {
    Fixture f;
    f.tree.Reserve(600, true);
    f.fill(0, 1);
    const Aabb* first = &f.tree.box(0);
    f.fill(1, 600);
    EXPECT_EQ(&f.tree.box(0), first) << "the nodes moved while the tree filled its room";
    auto compact = [&] {
        std::map<int, Aabb> boxes;
        std::map<int, int> payloads;
        std::map<int, Aabb> byPayload;
        for (auto& [leaf, b] : f.boxes) byPayload[f.payloadOf[leaf]] = b;
        f.tree.Compact([&](int payload, int leaf) {
            boxes[leaf] = byPayload[payload];
            payloads[leaf] = payload;
        });
        f.boxes = boxes;
        f.payloadOf = payloads;
    };
    compact();
    compact();
    EXPECT_EQ(&f.tree.box(0), first) << "two layouts should take turns in the same two stores";
    for (int k = 0; k < 30; ++k) {
        const Aabb q = f.randomBox();
        ASSERT_EQ(f.queried(q), f.brute(q)) << "query " << k;
    }
}
