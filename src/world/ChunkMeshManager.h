#pragma once

#include <atomic>
#include <cstdint>

namespace Delvemark {

class Chunk;

// One unit of the mesh builder pool: builds the meshes of the chunk it is lent
// to. The meshing layer derives the real builder; the chunk and the chunk
// manager use only what is declared here.
//
// Threads: pooled builders calculate on the mesh-calculation worker and build
// on the main thread; the instant builder does both on the main thread.
// Lending and giving back happen under ChunkManager::ChunkBuilderThreadLock.
class ChunkMeshManager {
public:
    virtual ~ChunkMeshManager() = default;

    std::atomic<Chunk*> chunk{nullptr};  // chunk currently served; none when idle
    std::atomic<bool> calculating{false};
    std::atomic<bool> building{false};
    std::atomic<bool> isInstant{false};
    std::atomic<bool> inUse{false};

    // Attaches the builder to a chunk (sets chunk.meshBuilder). A chunk under
    // instant rebuild takes no pooled builder. Caller holds ChunkBuilderThreadLock.
    virtual void Initialise(Chunk& target, bool instantBuilder);
    // Marks the sections an instant rebuild must redo: those that contain or
    // border the changed row; every section for a negative row.
    virtual void PrimeInstantBuild(int32_t yPosition) = 0;
    // Mesh data of the selected sections; false when it could not be made.
    // Sets none of the chunk's flags: the pipeline applies the result.
    virtual bool CalculateMesh() = 0;
    // Hands the data to the engine (main thread); false on failure.
    virtual bool BuildMesh() = 0;
};

}  // namespace Delvemark
