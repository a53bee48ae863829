/*
 * Pins down how CachedList manages its storage and its elements. The tests watch Capacity and Data
 * beside the contents, because many of the rules concern the buffer: Clear keeps it, Trim and
 * ToArray can swap it for one of exact size, and growth moves the elements to a larger one of at
 * least 32 slots. Slots past Count but inside the storage stay readable through the index, which
 * several tests use to look at what a removal or a Clear leaves behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "world/CachedList.h"
#include "world/Index.h"

namespace {

using Delvemark::CachedList;
using Delvemark::Index;

// Iteration stops at Count, so leftovers that the index can still reach do not show up here.
std::vector<int> Elements(const CachedList<int>& list) {
    std::vector<int> result;
    for (int value : list) {
        result.push_back(value);
    }
    return result;
}

CachedList<int> ListOf(const std::vector<int>& values) {
    CachedList<int> list;
    for (int value : values) {
        list.Add(value);
    }
    return list;
}

TEST(CachedListTest, GrowthDoublesAndKeepsElements) {
    CachedList<int> list;
    EXPECT_EQ(list.Capacity(), 32);
    for (int i = 0; i < 32; i++) {
        list.Add(i);
    }
    // 32 elements fill the first storage exactly, and it is the Add of a 33rd that doubles it.
    EXPECT_EQ(list.Capacity(), 32);
    list.Add(32);
    EXPECT_EQ(list.Capacity(), 64);
    EXPECT_EQ(list.Count(), 33);
    for (int i = 0; i < 33; i++) {
        EXPECT_EQ(list[i], i);
    }
    // A list made with no storage grows to the smallest capacity.
    CachedList<int> empty(0);
    EXPECT_EQ(empty.Capacity(), 0);
    empty.Add(1);
    EXPECT_EQ(empty.Capacity(), 32);
    EXPECT_EQ(CachedList<int>(5).Capacity(), 5);
}

TEST(CachedListTest, ClearKeepsStorageAndSharedArraySeesRefill) {
    CachedList<int> list = ListOf({1, 2, 3, 4, 5});
    const int* before = list.Data();
    // The five elements move from the storage of 32 into a new buffer of 5, which the list and the
    // array then share. That is why the 42 added after Clear appears in shared[0].
    auto shared = list.ToArray();
    EXPECT_EQ(shared.Length(), 5);
    EXPECT_EQ(list.Capacity(), 5);  // the trimmed storage is now the list's
    EXPECT_EQ(shared.Data(), list.Data());
    EXPECT_NE(list.Data(), before);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Add(42);
    EXPECT_EQ(shared[0], 42);
    // Full storage: the next Add after ToArray grows into a new buffer, and the
    // array handed out stays valid.
    for (int i = 0; i < 5; i++) {
        // Slot 0 already holds 42, so the values 0 to 3 fill the remaining four slots and the Add
        // of 4 grows the storage to 32.
        list.Add(i);
    }
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(shared.Length(), 5);
    EXPECT_EQ(shared[0], 42);
    // Leftovers stay readable through the index up to the storage length.
    list.Clear();
    // Slot 1 received the 0 that the loop added first. Index 32 equals the storage length and is
    // therefore the first one refused.
    EXPECT_EQ(list[1], 0);
    EXPECT_THROW(list[32], std::out_of_range);
    EXPECT_THROW(list[-1], std::out_of_range);
}

TEST(CachedListTest, ToArrayTrimAndRelease) {
    CachedList<int> empty;
    const int* storage = empty.Data();
    EXPECT_TRUE(empty.ToArray().Empty());
    EXPECT_EQ(empty.Data(), storage);  // left alone

    CachedList<int> trimmed(8);
    trimmed.Trim();
    EXPECT_EQ(trimmed.Capacity(), 32);  // an empty list gets fresh storage of 32
    trimmed.Add(1);
    trimmed.Add(2);
    trimmed.Trim();
    EXPECT_EQ(trimmed.Capacity(), 2);
    EXPECT_EQ(Elements(trimmed), (std::vector<int>{1, 2}));
    const int* full = trimmed.Data();
    trimmed.Trim();
    EXPECT_EQ(trimmed.Data(), full);  // already exact: nothing

    trimmed.Release();
    EXPECT_EQ(trimmed.Count(), 0);
    EXPECT_EQ(trimmed.Capacity(), 32);

    CachedList<int> list = ListOf({10, 11, 12, 13});
    EXPECT_EQ(list.ToArray(1), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(list.ToArray(1, 2), (std::vector<int>{11, 12}));
    // A start equal to Count gives an empty result, whereas 3 + 2 = 5 in the next call runs past
    // the 4 elements and throws.
    EXPECT_EQ(list.ToArray(4), std::vector<int>{});
    EXPECT_THROW(list.ToArray(3, 2), std::out_of_range);
    EXPECT_THROW(list.ToArray(-1, 1), std::out_of_range);
}

TEST(CachedListTest, AddRangeKeepsCapacityAboveTotal) {
    struct Case {
        int added;
        int expectedCapacity;
    };
    // AddRange grows as soon as the total reaches the capacity, not when it passes it: 31 elements
    // stay in 32 slots, but 32 elements lead to 64, although 32 single Add calls would not grow.
    for (const Case& c : std::vector<Case>{{31, 32}, {32, 64}, {64, 128}, {0, 32}}) {
        CachedList<int> source;
        for (int i = 0; i < c.added; i++) {
            source.Add(i);
        }
        CachedList<int> target;
        target.AddRange(source);
        EXPECT_EQ(target.Capacity(), c.expectedCapacity) << c.added;
        EXPECT_EQ(target.Count(), c.added);
        EXPECT_EQ(Elements(target), Elements(source));
    }
    CachedList<int> noStorage(0);
    // Adding nothing still allocates, because the total of 0 already equals the capacity of 0.
    noStorage.AddRange(CachedList<int>());
    EXPECT_EQ(noStorage.Capacity(), 32);
    // Appending a list to itself doubles its elements.
    CachedList<int> self = ListOf({1, 2, 3});
    self.AddRange(self);
    EXPECT_EQ(Elements(self), (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

TEST(CachedListTest, InsertRemoveAndPop) {
    struct Case {
        int position;
        std::vector<int> expected;
    };
    // A position equal to Count, one beyond it and a negative one all append, so 3, 7 and -1 give
    // the same list.
    const std::vector<Case> inserts = {
        {1, {1, 99, 2, 3}}, {0, {99, 1, 2, 3}}, {2, {1, 2, 99, 3}},
        {3, {1, 2, 3, 99}}, {7, {1, 2, 3, 99}}, {-1, {1, 2, 3, 99}},
    };
    for (const Case& c : inserts) {
        CachedList<int> list = ListOf({1, 2, 3});
        list.Insert(c.position, 99);
        EXPECT_EQ(Elements(list), c.expected) << c.position;
    }
    // Insert into a full list grows first.
    CachedList<int> full(2);
    full.Add(1);
    full.Add(2);
    full.Insert(0, 0);
    EXPECT_EQ(Elements(full), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(full.Capacity(), 32);

    CachedList<int> list = ListOf({5, 6, 5, 7});
    EXPECT_TRUE(list.Contains(7));
    EXPECT_EQ(list.IndexOf(5), 0);
    EXPECT_EQ(list.IndexOf(8), -1);
    // Just the first of the two 5s goes, and the elements after it move down by one slot.
    EXPECT_TRUE(list.Remove(5));
    EXPECT_EQ(Elements(list), (std::vector<int>{6, 5, 7}));
    EXPECT_EQ(list[3], 0);  // the freed slot holds the default value
    EXPECT_FALSE(list.Remove(8));
    // Positions outside the list are ignored without an exception: Count is 3, so 5 and -1 change
    // nothing.
    list.RemoveAt(5);
    list.RemoveAt(-1);
    EXPECT_EQ(list.Count(), 3);
    list.RemoveAt(2);
    EXPECT_EQ(Elements(list), (std::vector<int>{6, 5}));
    EXPECT_EQ(list.Pop(), 5);
    EXPECT_EQ(list.Pop(), 6);
    EXPECT_EQ(list.Pop(), 0);  // empty: the default value, nothing changes
    EXPECT_EQ(list.Count(), 0);
}

TEST(CachedListTest, PopReleasesTheReferenceItHeld) {
    auto shared = std::make_shared<int>(3);
    CachedList<std::shared_ptr<int>> list;
    list.Add(shared);
    EXPECT_EQ(shared.use_count(), 2);
    // The pointer that Pop returns is gone at the end of this statement. A count of 1 afterwards
    // shows that the vacated slot was emptied too and does not keep the object alive.
    EXPECT_EQ(list.Pop(), shared);
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(CachedListTest, SortIsStable) {
    struct Item {
        int key;
        char tag;
        bool operator==(const Item&) const = default;
    };
    // A negative result puts left first and 0 means equal. The keys are small, so the subtraction
    // cannot overflow.
    const auto ascending = [](const Item& left, const Item& right) { return left.key - right.key; };
    struct Case {
        std::vector<int> keys;
        std::vector<char> expectedTags;
    };
    const std::vector<Case> cases = {
        {{3, 1, 2, 1}, {'b', 'd', 'c', 'a'}},  // the two 1s keep their order
        {{1, 2, 3, 4}, {'a', 'b', 'c', 'd'}},
        {{4, 3, 2, 1}, {'d', 'c', 'b', 'a'}},
        {{2, 2, 2}, {'a', 'b', 'c'}},
        {{5}, {'a'}},
        {{}, {}},
        {{1, 5, 2, 4, 3, 0, 9, 7, 8, 6}, {'f', 'a', 'c', 'e', 'd', 'b', 'j', 'h', 'i', 'g'}},
    };
    for (const Case& c : cases) {
        CachedList<Item> list;
        for (size_t i = 0; i < c.keys.size(); i++) {
            // Tags follow the order of input, which makes equal keys distinguishable: 3, 1, 2, 1
            // get a, b, c, d and sort to b, d, c, a.
            list.Add(Item{c.keys[i], static_cast<char>('a' + i)});
        }
        list.Sort(ascending);
        std::vector<char> tags;
        for (const Item& item : list) {
            tags.push_back(item.tag);
        }
        EXPECT_EQ(tags, c.expectedTags);
    }
}

TEST(CachedListTest, CloneCopiesStorageAndCount) {
    CachedList<Index> list(40);
    list.Add(Index(1, 2, 3));
    list.Add(Index(4, 5, 6));
    // After Clear the next Add overwrites slot 0 and leaves (4, 5, 6) in slot 1, outside Count,
    // where the clone must still have it.
    list.Clear();
    list.Add(Index(7, 8, 9));
    CachedList<Index> clone = list.Clone();
    EXPECT_EQ(clone.Capacity(), 40);
    EXPECT_EQ(clone.Count(), 1);
    EXPECT_EQ(clone[0], Index(7, 8, 9));
    EXPECT_EQ(clone[1], Index(4, 5, 6));  // leftovers come along
    EXPECT_NE(clone.Data(), list.Data());
    clone[0] = Index(0, 0, 0);
    EXPECT_EQ(list[0], Index(7, 8, 9));
}

TEST(CachedListTest, EnumerationSeesElementsAppendedDuringIt) {
    CachedList<int> list(2);
    list.Add(1);
    list.Add(2);
    std::vector<int> seen;
    for (int value : list) {
        seen.push_back(value);
        if (value < 40) {
            // 1 and 2 append 10 and 20, which in turn append 100 and 200, and those are too large
            // to append more, so the loop ends. value is a copy, so it does not depend on the
            // buffer that growth replaces.
            list.Add(value * 10);  // grows the storage along the way
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 10, 20, 100, 200}));
}

TEST(CachedListTest, NestedListsAreIndependentCopies) {
    CachedList<CachedList<int>> nested;
    CachedList<int> inner = ListOf({1, 2});
    // 40 lists do not fit the first 32 slots, so the check also covers inner lists that were moved
    // by a growth.
    for (int i = 0; i < 40; i++) {
        nested.Add(inner);
    }
    nested[0].Add(3);
    EXPECT_EQ(nested[0].Count(), 3);
    EXPECT_EQ(nested[39].Count(), 2);
    EXPECT_EQ(inner.Count(), 2);
}

}  // namespace
