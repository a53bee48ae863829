/*
 * Runs the chunk queues' background threads: each worker is bound to a source that draws from one
 * queue of the manager. Start and Stop may be repeated, and the generation thread's pointer alone
 * decides whether the workers count as running.
 */
#include "world/ChunkWorkers.h"

namespace Delvemark {

ChunkWorkers::ChunkWorkers(ChunkManager& manager, BrennixFramework::Threading& threading)
    : manager(manager),
      threading(threading),
      generationSource(manager, ChunkQueueKind::Generation),
      lightingSource(manager, ChunkQueueKind::Lighting),
      calculationSource(manager, ChunkQueueKind::MeshCalculation),
      generationWorker(generationSource, threading, {.name = "generation"}),
      lightingWorker(lightingSource, threading, {.name = "lighting"}),
      calculationWorker(calculationSource, threading, {.name = "mesh calculation"}) {}

ChunkWorkers::~ChunkWorkers() {
    Stop();
}

void ChunkWorkers::Start() {
    if (Running()) {
        return;
    }
    terrainGenerationThread = generationWorker.Start();
    // Read only here: changing the switch later neither starts nor stops the lighting thread until
    // the next Stop and Start.
    if (!manager.services.lighting->disableAllLighting.load()) {
        lightingThread = lightingWorker.Start();
    }
    chunkCalculationThread = calculationWorker.Start();
}

void ChunkWorkers::Stop() {
    // Asked together, joined one by one: each ends at its next pause check.
    for (const auto& thread : {chunkCalculationThread, terrainGenerationThread, lightingThread}) {
        if (thread) {
            thread->RequestStop();
        }
    }
    // Goes through pointers to the members, not copies, so the reset clears them; Running() then
    // turns false and Start can work again.
    for (auto* thread : {&chunkCalculationThread, &terrainGenerationThread, &lightingThread}) {
        threading.StopThread(*thread);
        thread->reset();
    }
}

// Does nothing for the build queue, which has no worker.
void ChunkWorkers::NotifyWorkAdded(ChunkQueueKind kind) {
    if (Worker* worker = WorkerOf(*this, kind)) {
        worker->NotifyWorkAdded();
    }
}

QueueWorkerCounters ChunkWorkers::Counters(ChunkQueueKind kind) const {
    const Worker* worker = WorkerOf(*this, kind);
    return worker ? worker->Counters() : QueueWorkerCounters{};
}

}  // namespace Delvemark
