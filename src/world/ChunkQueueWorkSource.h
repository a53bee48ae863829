#pragma once

#include <map>
#include <memory>
#include <string>

#include "world/ChunkManager.h"
#include "world/QueueWorker.h"

namespace Delvemark {

class Chunk;

// One of the chunk manager's worker queues (generation, lighting or mesh
// calculation) with its work item, as its queue worker sees it.
class ChunkQueueWorkSource : public QueueWorkSource<std::shared_ptr<Chunk>> {
public:
    ChunkQueueWorkSource(ChunkManager& manager, ChunkQueueKind kind);

    int32_t PriorityCount() const override;
    int32_t MainPoolRemaining(int32_t priority) const override;
    bool WaitingPoolEmpty(int32_t priority) const override;
    std::shared_ptr<Chunk> TakeNext(int32_t priority) override;
    void SwapIfDrained(int32_t priority) override;
    void PutBack(const std::shared_ptr<Chunk>& chunk, int32_t priority) override;

    bool StillExists(const std::shared_ptr<Chunk>& chunk) const override;
    int32_t SpawnPriority(const std::shared_ptr<Chunk>& chunk) const override;
    bool Process(const std::shared_ptr<Chunk>& chunk, int32_t priority) override;
    int32_t CountFailure(const std::shared_ptr<Chunk>& chunk) override;
    std::string Describe(const std::shared_ptr<Chunk>& chunk) const override;

private:
    ChunkManager& manager;
    ChunkQueue& queue;
    const ChunkManager::ThreadTask task;
    // Failures per chunk; the worker thread alone uses it. Chunks that have
    // gone are forgotten as the map grows.
    std::map<std::weak_ptr<Chunk>, int32_t, std::owner_less<std::weak_ptr<Chunk>>> failures;
};

}  // namespace Delvemark
