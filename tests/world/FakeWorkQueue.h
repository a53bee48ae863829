/*
 * Stands in for a chunk queue so that worker code can be tested without a world. A chunk enters
 * the waiting pool of its priority, reaches the main pool when SwapIfDrained exchanges the two,
 * and is handed out by TakeNext. Process records the visit and runs the test's callback, and
 * PutBack returns a chunk to the waiting pool. A drained main pool gives nothing more until the
 * next swap. One mutex guards the pools and the records, while the per-chunk state is atomic.
 */
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "world/QueueWorker.h"

namespace TestSupport {

// The mutable fields are atomic because they are read and changed without the queue's mutex, so a
// test can alter them while a worker runs.
struct FakeChunk {
    explicit FakeChunk(int id, int spawnPriority) : id(id), spawnPriority(spawnPriority) {}
    const int id;
    std::atomic<int> spawnPriority;
    std::atomic<bool> exists{true};
    std::atomic<int> failures{0};
};
using ChunkRef = std::shared_ptr<FakeChunk>;

// Holds the priority passed to the call, which can differ from the chunk's current spawnPriority.
// The defaulted comparison lets tests compare whole visit lists.
struct Visit {
    int id;
    int priority;
    bool operator==(const Visit&) const = default;
};

// A chunk-manager queue in miniature: two pools per priority, a main pool
// index per priority and one lock that excludes appends and swaps. The work
// item is whatever the test sets; every call is recorded.
class FakeWorkQueue : public Delvemark::QueueWorkSource<ChunkRef> {
public:
    explicit FakeWorkQueue(int priorities) : pools(static_cast<size_t>(priorities)) {}

    // Process calls this without the lock, so it should be set before a worker starts.
    std::function<bool(const ChunkRef&, int)> work = [](const ChunkRef&, int) { return true; };

    // A view-distance change: existing priorities keep their pools.
    void Resize(int priorities) {
        std::lock_guard lock(mutex);
        // Shrinking discards the pools of the highest priorities with their chunks. The range
        // checks then report those priorities as empty.
        pools.resize(static_cast<size_t>(priorities));
    }

    ChunkRef Add(int id, int priority) {
        auto chunk = std::make_shared<FakeChunk>(id, priority);
        Append(chunk, priority);
        return chunk;
    }
    // The priority must be within the current count, as no range check is made here.
    void Append(const ChunkRef& chunk, int priority) {
        std::lock_guard lock(mutex);
        Waiting(priority).push_back(chunk);
    }

    std::vector<Visit> Processed() const {
        std::lock_guard lock(mutex);
        return processed;
    }
    std::vector<Visit> PutBacks() const {
        std::lock_guard lock(mutex);
        return putBacks;
    }
    size_t ProcessedCount() const {
        std::lock_guard lock(mutex);
        return processed.size();
    }
    std::vector<int> WaitingIds(int priority) const {
        std::lock_guard lock(mutex);
        std::vector<int> ids;
        for (const ChunkRef& chunk : Waiting(priority)) {
            ids.push_back(chunk->id);
        }
        return ids;
    }

    int32_t PriorityCount() const override {
        std::lock_guard lock(mutex);
        return static_cast<int32_t>(pools.size());
    }
    int32_t MainPoolRemaining(int32_t priority) const override {
        std::lock_guard lock(mutex);
        if (!InRange(priority)) {
            return 0;
        }
        // The cursor never passes the list size, so this cannot go below zero: three chunks with
        // one taken leave two.
        return static_cast<int32_t>(Main(priority).size() - At(priority).cursor);
    }
    bool WaitingPoolEmpty(int32_t priority) const override {
        std::lock_guard lock(mutex);
        return !InRange(priority) || Waiting(priority).empty();
    }
    ChunkRef TakeNext(int32_t priority) override {
        std::lock_guard lock(mutex);
        if (!InRange(priority) || At(priority).cursor >= Main(priority).size()) {
            return nullptr;
        }
        // Taken chunks stay in the list, and so stay referenced, until the next swap clears it.
        return Main(priority)[At(priority).cursor++];
    }
    void SwapIfDrained(int32_t priority) override {
        std::lock_guard lock(mutex);
        if (!InRange(priority) || At(priority).cursor < Main(priority).size()) {
            return;
        }
        // Clearing before the flip makes the drained list the new, empty waiting pool. With
        // mainIndex 0 and three chunks in list 1, the result is mainIndex 1, three chunks to take
        // and none waiting. Two empty pools also flip and count as a swap.
        Main(priority).clear();
        At(priority).cursor = 0;
        At(priority).mainIndex ^= 1;
        swaps++;
    }
    void PutBack(const ChunkRef& chunk, int32_t priority) override {
        std::lock_guard lock(mutex);
        putBacks.push_back({chunk->id, priority});
        Waiting(priority).push_back(chunk);
    }
    bool StillExists(const ChunkRef& chunk) const override { return chunk->exists.load(); }
    int32_t SpawnPriority(const ChunkRef& chunk) const override {
        return chunk->spawnPriority.load();
    }
    bool Process(const ChunkRef& chunk, int32_t priority) override {
        {
            // The lock is released before the callback runs. The mutex is not recursive, so a
            // callback that appends a chunk would otherwise deadlock.
            std::lock_guard lock(mutex);
            processed.push_back({chunk->id, priority});
        }
        return work(chunk, priority);
    }
    int32_t CountFailure(const ChunkRef& chunk) override { return ++chunk->failures; }
    std::string Describe(const ChunkRef& chunk) const override {
        return "chunk " + std::to_string(chunk->id);
    }

    int swaps = 0;  // under mutex

private:
    struct Priority {
        std::array<std::vector<ChunkRef>, 2> lists;
        int mainIndex = 0;
        size_t cursor = 0;
    };
    // The private accessors take no lock and check no range; the calling method does what is
    // needed.
    Priority& At(int priority) { return pools[static_cast<size_t>(priority)]; }
    const Priority& At(int priority) const { return pools[static_cast<size_t>(priority)]; }
    bool InRange(int32_t priority) const {
        return priority >= 0 && priority < static_cast<int32_t>(pools.size());
    }
    int MainIndex(int priority) const { return pools[static_cast<size_t>(priority)].mainIndex; }
    std::vector<ChunkRef>& Main(int priority) {
        return pools[static_cast<size_t>(priority)].lists[static_cast<size_t>(MainIndex(priority))];
    }
    const std::vector<ChunkRef>& Main(int priority) const {
        return pools[static_cast<size_t>(priority)].lists[static_cast<size_t>(MainIndex(priority))];
    }
    std::vector<ChunkRef>& Waiting(int priority) {
        return pools[static_cast<size_t>(priority)]
            .lists[static_cast<size_t>(1 - MainIndex(priority))];
    }
    const std::vector<ChunkRef>& Waiting(int priority) const {
        return pools[static_cast<size_t>(priority)]
            .lists[static_cast<size_t>(1 - MainIndex(priority))];
    }

    mutable std::mutex mutex;
    std::vector<Priority> pools;
    std::vector<Visit> processed;
    std::vector<Visit> putBacks;
};

}  // namespace TestSupport
