#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "meshing/ChunkMeshCreator.h"
#include "meshing/MeshingServices.h"
#include "world/ChunkMeshManager.h"

namespace Delvemark {

class ChunkManager;

// One unit of the mesh builder pool: one ChunkMeshCreator per section of the
// chunk it is lent to, run as a group. Pooled builders calculate on the mesh
// worker and build on the main thread; the instant builder does both on the
// main thread and only for the sections an edit can change.
class ChunkMeshBuilder : public ChunkMeshManager {
public:
    ChunkMeshBuilder(ChunkManager& manager, bool instant, MeshingServices services = {});

    // The factory ChunkServices::createMeshBuilder expects.
    static std::unique_ptr<ChunkMeshManager> Create(ChunkManager& manager, bool instant,
                                                    MeshingServices services = {});

    void Initialise(Chunk& target, bool instantBuilder) override;
    void PrimeInstantBuild(int32_t yPosition) override;
    // Claims the builder (under the lending lock) and calculates every
    // selected section of the chunk that holds it; false when busy or failed.
    bool CalculateMesh() override;
    // Tests only: runs while a calculation claims the builder, after the
    // check and before the mark.
    std::function<void()> whileClaiming;
    bool BuildMesh() override;

    // Section i is processed when the builder is not instant or entry i is set.
    bool IsSelected(size_t section) const;
    // Working storage of every creator (any thread).
    size_t ScratchBytes() const;

    std::unique_ptr<std::atomic<bool>[]> meshesToBuild;
    std::vector<std::unique_ptr<ChunkMeshCreator>> meshCreators;

private:
    ChunkManager& manager;
};

}  // namespace Delvemark
