/*
 * Checks that a lease hands out an empty vector, gives its storage back for the next lease when it
 * ends, and stays apart from other leases held at the same time.
 */
#include "platform/scratch.hpp"

#include <gtest/gtest.h>

using platform::ScratchList;

TEST(ScratchList, ALeaseComesBackEmptyWithItsStorageForTheNextOne) {
    const int* storage = nullptr;
    {
        ScratchList<int> list;
        list->assign(100, 7);
        // Kept only to compare addresses later: a match shows the buffer was reused, not allocated
        // again.
        storage = list->data();
    }
    ScratchList<int> again;
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 100u);
    EXPECT_EQ(again->data(), storage);
}

TEST(ScratchList, NestedLeasesNeverShareAList) {
    ScratchList<int> outer;
    outer->push_back(1);
    {
        ScratchList<int> inner;  // what an enable callback that activates another object takes
        EXPECT_TRUE(inner->empty());
        inner->push_back(2);
        {
            ScratchList<int> innermost;
            innermost->push_back(3);
            EXPECT_NE(innermost->data(), inner->data());
        }
        EXPECT_EQ(*inner, std::vector<int>{2});
    }
    EXPECT_EQ(*outer, std::vector<int>{1});
}

TEST(ScratchList, AFirstLeaseAlreadyHasRoomForAFramesWorth) {
    // Local to this test, so no earlier lease can have left a list of this type with room already
    // grown.
    struct Entry {
        int a, b;
    };
    ScratchList<Entry> outer;
    ScratchList<Entry> inner;  // made fresh too, the shelf being empty
    EXPECT_GE(outer->capacity(), 64u);
    EXPECT_GE(inner->capacity(), 64u);
    const Entry* storage = inner->data();
    for (int i = 0; i < 64; ++i) inner->push_back({i, i});
    EXPECT_EQ(inner->data(), storage) << "the first 64 entries should fit the room it came with";
}
