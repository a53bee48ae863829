/*
 * Keeps chunks waiting per priority in two pools, so producers can append while the consumer walks
 * a batch that no longer grows. Append fills the waiting pool, TakeNext empties the main pool from
 * the cursor on, and SwapIfDrained exchanges their roles once the main pool is used up. The
 * queue's lock guards the pools, while the bits in each chunk's pipeline state tell without a
 * search whether it is queued. A new entry is therefore out of TakeNext's reach until the next
 * swap.
 */
#include "world/ChunkQueue.h"

#include "world/Chunk.h"

namespace Delvemark {

ChunkQueue::ChunkQueue(ChunkQueueKind kind, int32_t priorityCount)
    : kind(kind), priorities(static_cast<size_t>(priorityCount > 0 ? priorityCount : 0)) {}

int32_t ChunkQueue::PriorityCount() const {
    std::lock_guard guard(lock);
    return static_cast<int32_t>(priorities.size());
}

void ChunkQueue::ClearBit(Chunk& chunk, int32_t priority) const {
    chunk.pipeline.ClearQueued(kind, priority);
}

// Only the bit of this priority is checked, so one chunk may have entries at priorities 2 and 5 at
// the same time. Priorities from 32 up have no bit in the mask and are refused even if the table
// is longer.
bool ChunkQueue::Append(const std::shared_ptr<Chunk>& chunk, int32_t priority, size_t sizeLimit) {
    if (!chunk || priority < 0 || priority >= 32) {
        return false;
    }
    std::lock_guard guard(lock);
    if (static_cast<size_t>(priority) >= priorities.size()) {
        return false;
    }
    // Checked and set under the same lock, so two threads appending the same chunk cannot both get
    // through.
    if (chunk->pipeline.IsQueuedAt(kind, priority)) {
        return false;
    }
    Priority& entry = priorities[static_cast<size_t>(priority)];
    auto& pool = entry.pools[entry.waitingPool];
    // Counts the waiting pool alone; entries left in the main pool do not use up the limit.
    if (pool.size() >= sizeLimit) {
        return false;
    }
    // The entry goes in before the bit: if push_back throws, no bit is left without an entry.
    pool.push_back(chunk);
    chunk->pipeline.SetQueued(kind, priority);
    return true;
}

bool ChunkQueue::IsQueuedAt(const Chunk& chunk, int32_t priority) const {
    return chunk.pipeline.IsQueuedAt(kind, priority);
}

std::shared_ptr<Chunk> ChunkQueue::TakeNext(int32_t priority) {
    std::lock_guard guard(lock);
    if (priority < 0 || static_cast<size_t>(priority) >= priorities.size()) {
        return nullptr;
    }
    Priority& entry = priorities[static_cast<size_t>(priority)];
    auto& pool = entry.pools[entry.mainPool];
    if (entry.cursor >= pool.size()) {
        return nullptr;
    }
    // Moved out: the pool slot no longer keeps the chunk alive.
    std::shared_ptr<Chunk> chunk = std::move(pool[entry.cursor]);
    entry.cursor += 1;
    // Cleared on taking, not after the work, so the chunk can be queued again while it is being
    // processed.
    ClearBit(*chunk, priority);
    return chunk;
}

// The caller must hold the lock. Slots before the cursor were moved out by TakeNext and are null,
// hence the start index and the null check.
void ChunkQueue::DropPool(std::vector<std::shared_ptr<Chunk>>& pool, size_t from,
                          int32_t priority) const {
    for (size_t i = from; i < pool.size(); i++) {
        if (pool[i]) {
            ClearBit(*pool[i], priority);
        }
    }
    pool.clear();
}

// Only the two indexes trade places; no entry is moved. With 3 entries and the cursor at 2 one is
// still due, so nothing happens. False can also mean that the swap took place but the waiting pool
// was empty.
bool ChunkQueue::SwapIfDrained(int32_t priority) {
    std::lock_guard guard(lock);
    if (priority < 0 || static_cast<size_t>(priority) >= priorities.size()) {
        return false;
    }
    Priority& entry = priorities[static_cast<size_t>(priority)];
    auto& main = entry.pools[entry.mainPool];
    if (entry.cursor < main.size()) {
        return false;
    }
    main.clear();
    entry.cursor = 0;
    std::swap(entry.mainPool, entry.waitingPool);
    return !entry.pools[entry.mainPool].empty();
}

size_t ChunkQueue::MainPoolRemaining(int32_t priority) const {
    std::lock_guard guard(lock);
    if (priority < 0 || static_cast<size_t>(priority) >= priorities.size()) {
        return 0;
    }
    const Priority& entry = priorities[static_cast<size_t>(priority)];
    // Cannot wrap below zero: the cursor moves only while it is less than the size, and goes back
    // to 0 when the pool is cleared for reuse.
    return entry.pools[entry.mainPool].size() - entry.cursor;
}

size_t ChunkQueue::WaitingPoolCount(int32_t priority) const {
    std::lock_guard guard(lock);
    if (priority < 0 || static_cast<size_t>(priority) >= priorities.size()) {
        return 0;
    }
    const Priority& entry = priorities[static_cast<size_t>(priority)];
    return entry.pools[entry.waitingPool].size();
}

// Includes slots already taken: 5 entries with the cursor at 2 count as 5 here and as 3 in
// MainPoolRemaining.
size_t ChunkQueue::MainPoolCount(int32_t priority) const {
    std::lock_guard guard(lock);
    if (priority < 0 || static_cast<size_t>(priority) >= priorities.size()) {
        return 0;
    }
    const Priority& entry = priorities[static_cast<size_t>(priority)];
    return entry.pools[entry.mainPool].size();
}

bool ChunkQueue::IsEmpty() const {
    std::lock_guard guard(lock);
    for (const Priority& entry : priorities) {
        if (entry.cursor < entry.pools[entry.mainPool].size() ||
            !entry.pools[entry.waitingPool].empty()) {
            return false;
        }
    }
    return true;
}

void ChunkQueue::Resize(int32_t count) {
    if (count < 0) {
        count = 0;
    }
    std::lock_guard guard(lock);
    // Going from 8 priorities to 5 drops 5, 6 and 7. Their bits must be cleared before the vector
    // shrinks, since destroying the entries would not do it. When the table grows, the loop does
    // not run.
    for (size_t p = static_cast<size_t>(count); p < priorities.size(); p++) {
        Priority& entry = priorities[p];
        DropPool(entry.pools[entry.mainPool], entry.cursor, static_cast<int32_t>(p));
        DropPool(entry.pools[entry.waitingPool], 0, static_cast<int32_t>(p));
    }
    priorities.resize(static_cast<size_t>(count));
}

void ChunkQueue::Clear() {
    std::lock_guard guard(lock);
    for (size_t p = 0; p < priorities.size(); p++) {
        Priority& entry = priorities[p];
        DropPool(entry.pools[entry.mainPool], entry.cursor, static_cast<int32_t>(p));
        DropPool(entry.pools[entry.waitingPool], 0, static_cast<int32_t>(p));
        entry.mainPool = 0;
        entry.waitingPool = 1;
        entry.cursor = 0;
    }
}

// Unlike the counting methods, this and the next two getters throw std::out_of_range for a
// priority outside the table.
int32_t ChunkQueue::MainPoolIndex(int32_t priority) const {
    std::lock_guard guard(lock);
    return priorities.at(static_cast<size_t>(priority)).mainPool;
}

int32_t ChunkQueue::WaitingPoolIndex(int32_t priority) const {
    std::lock_guard guard(lock);
    return priorities.at(static_cast<size_t>(priority)).waitingPool;
}

int32_t ChunkQueue::Cursor(int32_t priority) const {
    std::lock_guard guard(lock);
    return static_cast<int32_t>(priorities.at(static_cast<size_t>(priority)).cursor);
}

std::vector<std::shared_ptr<Chunk>> ChunkQueue::LiveEntries(int32_t priority) const {
    std::lock_guard guard(lock);
    std::vector<std::shared_ptr<Chunk>> result;
    if (priority < 0 || static_cast<size_t>(priority) >= priorities.size()) {
        return result;
    }
    const Priority& entry = priorities[static_cast<size_t>(priority)];
    const auto& main = entry.pools[entry.mainPool];
    // Starts at the cursor, which leaves out the null slots of entries already taken.
    result.insert(result.end(), main.begin() + static_cast<std::ptrdiff_t>(entry.cursor),
                  main.end());
    const auto& waiting = entry.pools[entry.waitingPool];
    result.insert(result.end(), waiting.begin(), waiting.end());
    return result;
}

}  // namespace Delvemark
