#pragma once

#include <memory>
#include <vector>

#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/ChunkServices.h"
#include "world/ChunkWorkers.h"
#include "world/Threading.h"
#include "world/WorldStreaming.h"

namespace TestSupport {

// Counts saves.
class CountingStorage : public Delvemark::ChunkStorage {
public:
    std::vector<Delvemark::Index> saved;
    bool Load(Delvemark::Chunk&) override { return false; }
    void Save(Delvemark::Chunk& chunk) override { saved.push_back(chunk.chunkIndex); }
};

// A clock that moves one millisecond every time it is read, so a frame
// budget is spent after a known number of steps.
struct SteppingClock {
    double now = 0.0;
    double step = 0.001;
    double Read() {
        const double value = now;
        now += step;
        return value;
    }
};

// Tiny chunks (4 x 8 x 4) in regions of 4 x 4 columns, with the real
// manager, queues and workers and null collaborators except the storage.
struct StreamingWorld {
    // `terrainTop`: the world y above all terrain (0: not known).
    explicit StreamingWorld(int32_t viewDistance = 4, int32_t startingAreaSize = 2,
                            float terrainTop = 0.0f)
        : manager(Settings(viewDistance, startingAreaSize), Services(storage)),
          workers(manager, threading),
          streaming(manager, workers, threading,
                    {.groundLevelChunkY = 3, .cavesLevel = 0.0f, .terrainTop = terrainTop},
                    [this] { return clock.Read(); }) {
        manager.Start();
    }
    ~StreamingWorld() { streaming.Reset(); }

    static Delvemark::ChunkManagerSettings Settings(int32_t viewDistance,
                                                    int32_t startingAreaSize) {
        Delvemark::ChunkManagerSettings settings;
        settings.chunkWidth = 4;
        settings.chunkHeight = 8;
        settings.meshCount = 2;
        settings.regionSize = 4;
        settings.maxSpawnRange = viewDistance;
        settings.startingAreaSize = startingAreaSize;
        settings.minSpawnHeight = -1;
        settings.maxSpawnHeight = 2;
        return settings;
    }
    static Delvemark::ChunkServices Services(CountingStorage& storage) {
        Delvemark::ChunkServices services;
        services.storage = &storage;
        return services;
    }

    CountingStorage storage;
    SteppingClock clock;
    BrennixFramework::Threading threading;
    Delvemark::ChunkManager manager;
    Delvemark::ChunkWorkers workers;
    Delvemark::WorldStreaming streaming;
};

}  // namespace TestSupport
