/*
 * Checks that a pool of integer arrays hands out distinct arrays that keep their contents until
 * ResetCache and are reused after it. Requests mix short and long lengths, and each returned span
 * has the length asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "generation/IntCache.h"

namespace {

using Delvemark::Generators::IntCache;

// A layer may still read its parent's array while the pool grows for a larger
// request; the array must survive until the reset (AddressSanitizer would
// report a use after free here).
TEST(IntCacheTest, ArraysStayValidUntilTheNextReset) {
    IntCache cache;
    const auto small = cache.GetCachedArray(100);
    const auto large = cache.GetCachedArray(300);
    std::fill(small.begin(), small.end(), 11);
    std::fill(large.begin(), large.end(), 22);

    const auto larger = cache.GetCachedArray(5000);  // outgrows every large array
    const auto largest = cache.GetCachedArray(9000);
    std::fill(larger.begin(), larger.end(), 33);
    std::fill(largest.begin(), largest.end(), 44);

    EXPECT_EQ(cache.IntCacheSize(), 9000);
    // Each array was filled with its own value, so arrays sharing memory would show a later value
    // in an earlier one.
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](int32_t v) { return v == 11; }));
    EXPECT_TRUE(std::all_of(large.begin(), large.end(), [](int32_t v) { return v == 22; }));
    EXPECT_TRUE(std::all_of(larger.begin(), larger.end(), [](int32_t v) { return v == 33; }));
    EXPECT_EQ(large.size(), 300u);
    EXPECT_EQ(largest.size(), 9000u);
    cache.ResetCache();
}

TEST(IntCacheTest, AWarmPoolAllocatesNothing) {
    IntCache cache;
    const auto request = [&cache] {
        cache.ResetCache();
        for (const int32_t length : {16, 256, 257, 1000, 40, 1000, 3000, 2}) {
            const auto array = cache.GetCachedArray(length);
            // A failed ASSERT leaves just this lambda; the test itself goes on.
            ASSERT_EQ(array.size(), static_cast<size_t>(length));
            std::fill(array.begin(), array.end(), length);
        }
    };
    request();
    request();
    // Counted after two rounds because lengths rise within a round, as from 1000 to 3000, so
    // arrays made early in the first round may be too small for the second.
    const int64_t warm = cache.ArraysCreated();
    for (int round = 0; round < 5; round++) {
        request();
    }
    EXPECT_EQ(cache.ArraysCreated(), warm);
}

TEST(IntCacheTest, ArraysOfOneRequestAreDistinct) {
    IntCache cache;
    const auto a = cache.GetCachedArray(10);
    const auto b = cache.GetCachedArray(10);
    const auto c = cache.GetCachedArray(600);
    const auto d = cache.GetCachedArray(600);
    EXPECT_NE(a.data(), b.data());
    EXPECT_NE(c.data(), d.data());
    cache.ResetCache();
    // Recycled after the reset.
    const auto again = cache.GetCachedArray(10);
    // The order of reuse is left open, so either short array will do.
    EXPECT_TRUE(again.data() == a.data() || again.data() == b.data());
}

}  // namespace
