#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "world/ChunkQueueKind.h"

namespace Delvemark {

class Chunk;

// One of the manager's four work queues: per priority (0 most urgent) two
// pools, a main pool the consumer walks with a cursor and a waiting pool that
// producers append to. Each chunk carries one bit set per queue: bit p set
// means exactly one live entry at priority p.
//
// Any thread may append. Exactly one consumer thread per queue takes entries,
// swaps pools and resets. The bit of an entry is cleared the moment the entry
// leaves its pool: when the consumer takes it (whether it then runs or is
// passed over), when a pool is cleared, when a resize drops it. So a chunk is
// never left with a bit set and no entry. Appends and the consumer's swap
// exclude each other through the queue's lock.
class ChunkQueue {
public:
    ChunkQueue(ChunkQueueKind kind, int32_t priorityCount);

    ChunkQueueKind Kind() const { return kind; }

    int32_t PriorityCount() const;

    // ---- producers (any thread)
    // Appends to the waiting pool of a priority and sets the chunk's bit.
    // False when the chunk already sits at that priority, when the waiting pool
    // holds sizeLimit entries, or when the priority is outside the table.
    bool Append(const std::shared_ptr<Chunk>& chunk, int32_t priority, size_t sizeLimit = SIZE_MAX);
    bool IsQueuedAt(const Chunk& chunk, int32_t priority) const;

    // ---- consumer (one thread)
    // The next entry of the main pool at a priority (cursor moves on, bit
    // cleared), or none when the main pool is used up.
    std::shared_ptr<Chunk> TakeNext(int32_t priority);
    // When the main pool is used up: clears it, cursor 0, swaps the pools.
    // True when the new main pool has entries.
    bool SwapIfDrained(int32_t priority);
    // Entries left in the main pool after the cursor, and in the waiting pool.
    size_t MainPoolRemaining(int32_t priority) const;
    size_t WaitingPoolCount(int32_t priority) const;
    bool IsEmpty() const;

    // ---- main thread
    // Keeps the entries of priorities below count; drops the rest (bits cleared).
    void Resize(int32_t count);
    // Empties every pool (bits cleared); cursors 0, main pool index 0, waiting 1.
    void Clear();

    // ---- inspection (tests, logs)
    int32_t MainPoolIndex(int32_t priority) const;
    int32_t WaitingPoolIndex(int32_t priority) const;
    int32_t Cursor(int32_t priority) const;
    size_t MainPoolCount(int32_t priority) const;
    // Entries still waiting to be served at a priority (after the cursor, then the waiting pool).
    std::vector<std::shared_ptr<Chunk>> LiveEntries(int32_t priority) const;

private:
    struct Priority {
        std::vector<std::shared_ptr<Chunk>> pools[2];
        int32_t mainPool = 0;
        int32_t waitingPool = 1;
        size_t cursor = 0;
    };

    void ClearBit(Chunk& chunk, int32_t priority) const;
    void DropPool(std::vector<std::shared_ptr<Chunk>>& pool, size_t from, int32_t priority) const;

    const ChunkQueueKind kind;  // whose bits of the chunks' pipeline state
    mutable std::mutex lock;
    std::vector<Priority> priorities;
};

}  // namespace Delvemark
