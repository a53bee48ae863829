#pragma once

#include <cstddef>

namespace Delvemark {
class ChunkManager;
}

namespace Delvemark::App {

// What the loaded chunks hold in memory, by kind, in bytes (capacities, not
// sizes: what the allocator gave out).
struct ChunkMemory {
    size_t loadedChunks = 0;
    size_t cells = 0;           // per-cell arrays: blocks, directions, light, state
    size_t renderMeshes = 0;    // section render meshes still on the CPU
    size_t colliderMeshes = 0;  // section solid and trigger collider meshes
    size_t builderScratch = 0;  // the mesh builders' working lists, pooled and instant
    // World generation's caches (natural chunks, feature lists, carve plans,
    // predicted terrain columns): not per chunk, but they grow with the view.
    size_t generationCaches = 0;
    // The same by cache.
    size_t naturalChunks = 0, featureLists = 0, carvePlans = 0, terrainColumns = 0;
};

// Walks the chunk table: main thread, between frames, a few times a second at most.
ChunkMemory MeasureChunkMemory(const ChunkManager& manager);

}  // namespace Delvemark::App
