#pragma once

#include <memory>

#include "world/ChunkManager.h"
#include "world/ChunkQueueWorkSource.h"
#include "world/QueueWorker.h"
#include "world/Threading.h"

namespace Delvemark {

class Chunk;

// The three queue workers of a world: generation, lighting and mesh
// calculation, each draining one queue of the chunk manager on its own
// thread. Started once the starting area is queued; stopped (and joined)
// by a reset of the world, when the world is left and at quit.
class ChunkWorkers {
public:
    using Worker = QueueWorker<std::shared_ptr<Chunk>>;

    ChunkWorkers(ChunkManager& manager, BrennixFramework::Threading& threading);
    // Stops the workers first: no worker outlives the queues it drains.
    ~ChunkWorkers();
    ChunkWorkers(const ChunkWorkers&) = delete;
    ChunkWorkers& operator=(const ChunkWorkers&) = delete;

    // Generation, then lighting (unless lighting is disabled: chunks then go
    // from generation straight to mesh calculation), then mesh calculation.
    // Does nothing while they run.
    void Start();
    // Stops and joins mesh calculation, generation and lighting, in that order.
    void Stop();
    bool Running() const { return terrainGenerationThread != nullptr; }

    // Wakes a worker that rests because its queue had nothing it could do.
    void NotifyWorkAdded(ChunkQueueKind kind);
    QueueWorkerCounters Counters(ChunkQueueKind kind) const;

    std::shared_ptr<BrennixFramework::ManagedThread> terrainGenerationThread;
    std::shared_ptr<BrennixFramework::ManagedThread> lightingThread;
    std::shared_ptr<BrennixFramework::ManagedThread> chunkCalculationThread;

private:
    // The build queue has no worker: the main thread drains it.
    template <class Self>
    static auto* WorkerOf(Self& self, ChunkQueueKind kind) {
        switch (kind) {
            case ChunkQueueKind::Generation:
                return &self.generationWorker;
            case ChunkQueueKind::Lighting:
                return &self.lightingWorker;
            case ChunkQueueKind::MeshCalculation:
                return &self.calculationWorker;
            case ChunkQueueKind::Build:
                break;
        }
        return decltype(&self.generationWorker){nullptr};
    }

    ChunkManager& manager;
    BrennixFramework::Threading& threading;
    ChunkQueueWorkSource generationSource;
    ChunkQueueWorkSource lightingSource;
    ChunkQueueWorkSource calculationSource;
    Worker generationWorker;
    Worker lightingWorker;
    Worker calculationWorker;
};

}  // namespace Delvemark
