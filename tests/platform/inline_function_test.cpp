/*
 * A move-only holder for callables is checked for ownership, both for a capture that fits its
 * inline buffer and for one that does not. Tracked counts live captures while the callables run,
 * move and get replaced, so a leak or a double destruction shows as a wrong count. Empty sources
 * must give an empty holder that throws when called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/inline_function.hpp"

using platform::InlineFunction;

namespace {

// Counts the copies alive, so a test sees each capture destroyed exactly once.
struct Tracked {
    // Shared by all instances, so it must be back at zero when a test's holders are gone.
    static inline int alive = 0;
    Tracked() { ++alive; }
    Tracked(const Tracked&) { ++alive; }
    Tracked(Tracked&&) noexcept { ++alive; }
    ~Tracked() { --alive; }
};

TEST(InlineFunction, SmallAndBigCallablesRunAndMoveAndDieOnce) {
    struct Big {
        char bytes[200] = "big";
    };
    // Fits is decided at compile time: the 200 bytes of Big cannot go into a buffer of 64.
    static_assert(InlineFunction<int(int), 64>::Fits<decltype([t = Tracked{}](int) { return 0; })>());
    static_assert(!InlineFunction<int(int), 64>::Fits<Big>());
    {
        std::string trail;
        InlineFunction<int(int), 64> small = [t = Tracked{}, &trail](int n) {
            trail += "s";
            return n + 1;
        };
        InlineFunction<int(int), 64> big = [t = Tracked{}, b = Big{}, &trail](int n) {
            trail += b.bytes;
            return n * 2;
        };
        // Two, not four: the temporaries the holders were built from are already destroyed.
        EXPECT_EQ(Tracked::alive, 2);
        EXPECT_EQ(small(1), 2);
        EXPECT_EQ(big(4), 8);
        InlineFunction<int(int), 64> moved = std::move(big);
        EXPECT_FALSE(big);
        EXPECT_EQ(moved(5), 10);
        // Assigning must destroy the held callable first or the count would stay at 2.
        small = std::move(moved);  // the old small one is destroyed
        EXPECT_EQ(Tracked::alive, 1);
        EXPECT_EQ(small(1), 2);
        // One s from the first call, then big three times, the last through small.
        EXPECT_EQ(trail, "sbigbigbig");
    }
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(InlineFunction, EmptyFunctionsAndNullPointersStayEmpty) {
    InlineFunction<void()> none = std::function<void()>();
    void (*null)() = nullptr;
    InlineFunction<void()> nullPointer = null;
    InlineFunction<void()> fromNullptr = nullptr;
    EXPECT_FALSE(none);
    EXPECT_FALSE(nullPointer);
    EXPECT_FALSE(fromNullptr);
    EXPECT_THROW(none(), std::bad_function_call);
    InlineFunction<void()> some = std::function<void()>([] {});
    EXPECT_TRUE(some);
}

TEST(InlineFunction, MoveOnlyCapturesAreHeld) {
    // A unique_ptr cannot be copied, so this compiles only while construction and moving never
    // copy the callable.
    auto owned = std::make_unique<int>(7);
    InlineFunction<int()> f = [p = std::move(owned)] { return *p; };
    InlineFunction<int()> g = std::move(f);
    EXPECT_EQ(g(), 7);
}

}  // namespace
