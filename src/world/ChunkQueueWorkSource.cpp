/*
 * Connects one queue of the chunk manager, and the manager method that does its work, to the
 * interface a queue worker drives. Pool handling is passed straight to the queue; Process adds the
 * locking and the removal check around the work, and CountFailure keeps a tally per chunk.
 */
#include "world/ChunkQueueWorkSource.h"

#include <mutex>

#include "world/Chunk.h"

namespace Delvemark {

namespace {

constexpr size_t failuresKeptBeforePruning = 64;

}  // namespace

ChunkQueueWorkSource::ChunkQueueWorkSource(ChunkManager& manager, ChunkQueueKind kind)
    : manager(manager), queue(manager.Queue(kind)), task(manager.WorkItem(kind)) {}

int32_t ChunkQueueWorkSource::PriorityCount() const {
    return queue.PriorityCount();
}

int32_t ChunkQueueWorkSource::MainPoolRemaining(int32_t priority) const {
    return static_cast<int32_t>(queue.MainPoolRemaining(priority));
}

bool ChunkQueueWorkSource::WaitingPoolEmpty(int32_t priority) const {
    return queue.WaitingPoolCount(priority) == 0;
}

std::shared_ptr<Chunk> ChunkQueueWorkSource::TakeNext(int32_t priority) {
    return queue.TakeNext(priority);
}

void ChunkQueueWorkSource::SwapIfDrained(int32_t priority) {
    queue.SwapIfDrained(priority);
}

void ChunkQueueWorkSource::PutBack(const std::shared_ptr<Chunk>& chunk, int32_t priority) {
    // Refused only when the chunk already waits at that priority.
    queue.Append(chunk, priority);
}

bool ChunkQueueWorkSource::StillExists(const std::shared_ptr<Chunk>& chunk) const {
    return !chunk->IsRemoved();
}

int32_t ChunkQueueWorkSource::SpawnPriority(const std::shared_ptr<Chunk>& chunk) const {
    return chunk->spawnPriority.load();
}

bool ChunkQueueWorkSource::Process(const std::shared_ptr<Chunk>& chunk, int32_t priority) {
    // The main thread removes a chunk only while no worker holds this lock.
    std::lock_guard busy(chunk->workerLock);
    // Asked again under the lock, because the chunk may have been removed after StillExists
    // answered.
    if (chunk->IsRemoved()) {
        return true;  // gone meanwhile: it leaves the queue
    }
    return (manager.*task)(*chunk, priority);
}

// Returns the total so far, 1 for a first failure; a success in between does not reset it. The
// weak keys keep no chunk alive, and ordering by owner keeps them valid for lookup after a chunk
// is gone.
int32_t ChunkQueueWorkSource::CountFailure(const std::shared_ptr<Chunk>& chunk) {
    if (failures.size() >= failuresKeptBeforePruning) {
        // Drops only chunks already destroyed, so the map can grow past the threshold while they
        // all live.
        std::erase_if(failures, [](const auto& entry) { return entry.first.expired(); });
    }
    return ++failures[chunk];
}

std::string ChunkQueueWorkSource::Describe(const std::shared_ptr<Chunk>& chunk) const {
    return "chunk " + chunk->chunkIndex.ToString() + " of region " + chunk->regionIndex.ToString();
}

}  // namespace Delvemark
