#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "world/CachedList.h"

namespace {

using Delvemark::CachedList;

constexpr int producerCount = 4;
constexpr int perProducer = 20000;

// Four producers append while one consumer keeps reading every element it
// can see, the way a chunk queue's worker reads a pool other threads fill.
// The elements own memory, so a read of a buffer freed by a concurrent
// growth would show up under AddressSanitizer, and a torn publication under
// ThreadSanitizer.
TEST(CachedListThreadedTest, FourProducersLoseNothingWhileOneConsumerReads) {
    CachedList<std::shared_ptr<int>> list(1);
    std::atomic<int> finished{0};
    std::vector<std::jthread> producers;
    for (int p = 0; p < producerCount; p++) {
        producers.emplace_back([&list, &finished, p] {
            for (int i = 0; i < perProducer; i++) {
                list.Add(std::make_shared<int>(p * perProducer + i));
            }
            finished.fetch_add(1);
        });
    }

    int64_t readsChecked = 0;
    bool sawNull = false;
    while (finished.load() < producerCount) {
        const int visible = list.Count();
        for (int i = std::max(0, visible - 64); i < visible; i++) {
            // An element inside Count is always complete.
            const std::shared_ptr<int>& element = list[i];
            sawNull = sawNull || element == nullptr;
            readsChecked++;
        }
        int enumerated = 0;
        for (const std::shared_ptr<int>& element : list) {
            sawNull = sawNull || element == nullptr;
            if (++enumerated == 256) {
                break;
            }
        }
    }
    producers.clear();

    EXPECT_FALSE(sawNull);
    EXPECT_GT(readsChecked, 0);
    ASSERT_EQ(list.Count(), producerCount * perProducer);
    std::vector<int> values;
    for (const std::shared_ptr<int>& element : list) {
        values.push_back(*element);
    }
    std::sort(values.begin(), values.end());
    for (int i = 0; i < producerCount * perProducer; i++) {
        ASSERT_EQ(values[static_cast<size_t>(i)], i);
    }
    // The consumer's Clear lets go of the buffers growth left behind.
    list.Clear();
    list.Add(std::make_shared<int>(-1));
    EXPECT_EQ(*list[0], -1);
}

TEST(CachedListThreadedTest, ConcurrentAddRangeKeepsBlocksWhole) {
    CachedList<int> list;
    CachedList<int> block;
    for (int i = 0; i < 10; i++) {
        block.Add(i);
    }
    {
        std::vector<std::jthread> producers;
        for (int p = 0; p < producerCount; p++) {
            producers.emplace_back([&list, &block] {
                for (int i = 0; i < 2000; i++) {
                    list.AddRange(block);
                }
            });
        }
    }
    ASSERT_EQ(list.Count(), producerCount * 2000 * 10);
    for (int i = 0; i < list.Count(); i++) {
        ASSERT_EQ(list[i], i % 10);
    }
}

}  // namespace
