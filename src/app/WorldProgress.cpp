/*
 * Measures how far the world around the player has been built by reading the chunk manager's
 * table, without changing it. One query looks for columns in reach that hold no chunk, the other
 * for generated chunks that could be shown but are not; the view is complete when both come back
 * empty. Both use the same reach test, so they agree on which columns count.
 */
#include "app/WorldProgress.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/Direction.h"
#include "world/RegionIndexing.h"
#include "world/WorldStreaming.h"

namespace Delvemark::App {
namespace {

// Only the sides are looked at; the chunks above and below play no part in whether a chunk can be
// shown.
constexpr Direction SideNeighbours[] = {Direction::Back, Direction::Front, Direction::Left,
                                        Direction::Right};

int64_t ColumnX(const Chunk& chunk, int32_t regionSize) {
    return WorldChunkCoordinate(chunk.regionIndex.x, chunk.chunkIndex.x, regionSize);
}

int64_t ColumnZ(const Chunk& chunk, int32_t regionSize) {
    return WorldChunkCoordinate(chunk.regionIndex.z, chunk.chunkIndex.z, regionSize);
}

// Accepts null, so the result of a neighbour lookup can be passed straight in. A chunk on its way
// out counts as not generated.
bool Generated(const std::shared_ptr<Chunk>& chunk) {
    return chunk && !chunk->pipeline.TerrainNeedsGenerated() && !chunk->pipeline.NeedsRemoved() &&
           !chunk->IsRemoved();
}

// The world-expansion scan's reach, judged exactly as the scan judges it:
// at the very edge of the view a column is a rounding away from either side.
bool WithinViewDistance(const ChunkManager& manager, const glm::vec3& playerPosition, int64_t x,
                        int64_t z) {
    // The reach is measured in chunks: with a chunk width of 16, a player at x 40 stands at 2.5.
    // Height is zeroed because whole columns are judged.
    const auto width = static_cast<float>(manager.chunkWidth);
    const glm::vec3 inChunks(playerPosition.x / width, 0.0f, playerPosition.z / width);
    return WorldStreaming::ColumnInReach(x, z, inChunks, manager.MaxSpawnRange());
}

}  // namespace

bool IsShown(const Chunk& chunk) {
    return chunk.pipeline.IsShown();
}

// A chunk whose indexY equals the sum already counts as empty.
bool IsEmptySky(const Chunk& chunk) {
    const TerrainGeneration& terrain = *chunk.Manager().services.terrain;
    return chunk.indexY >= terrain.MaxTerrainHeight() + terrain.SeaLevel();
}

std::vector<glm::ivec2> MissingColumns(const ChunkManager& manager,
                                       const glm::vec3& playerPosition) {
    // Chunks stacked in one column collapse into a single entry, so one chunk at any height makes
    // the column present.
    std::set<std::pair<int64_t, int64_t>> present;
    for (const std::shared_ptr<Chunk>& chunk : manager.AllChunks()) {
        present.emplace(ColumnX(*chunk, manager.regionSize), ColumnZ(*chunk, manager.regionSize));
    }
    const float range = static_cast<float>(manager.MaxSpawnRange());
    const float px = playerPosition.x / static_cast<float>(manager.chunkWidth);
    const float pz = playerPosition.z / static_cast<float>(manager.chunkWidth);
    std::vector<glm::ivec2> missing;
    // Rounding outwards gives a square that encloses the reach; the test in the loop then drops
    // what lies outside. With centre 2.5 and range 4, first gives -2 and last gives 7, so 10
    // columns are tried along each axis.
    const auto first = [&](float centre) {
        return static_cast<int32_t>(std::floor(centre - range));
    };
    const auto last = [&](float centre) { return static_cast<int32_t>(std::ceil(centre + range)); };
    for (int32_t z = first(pz); z <= last(pz); z++) {
        for (int32_t x = first(px); x <= last(px); x++) {
            if (WithinViewDistance(manager, playerPosition, x, z) && !present.contains({x, z})) {
                missing.emplace_back(x, z);
            }
        }
    }
    return missing;
}

std::vector<std::shared_ptr<Chunk>> UnshownReachableChunks(const ChunkManager& manager,
                                                           const glm::vec3& playerPosition) {
    std::vector<std::shared_ptr<Chunk>> unshown;
    for (const std::shared_ptr<Chunk>& chunk : manager.AllChunks()) {
        if (!Generated(chunk) || IsEmptySky(*chunk) || IsShown(*chunk) ||
            !WithinViewDistance(manager, playerPosition, ColumnX(*chunk, manager.regionSize),
                                ColumnZ(*chunk, manager.regionSize))) {
            continue;
        }
        // Going two steps sideways makes 16 lookups: the four columns two away, the four diagonals
        // twice each, and the chunk itself four times.
        bool reachable = true;
        for (Direction side : SideNeighbours) {
            const std::shared_ptr<Chunk> neighbour = chunk->GetNeighbourChunk(side);
            if (!Generated(neighbour)) {
                reachable = false;
                break;
            }
            for (Direction further : SideNeighbours) {
                if (!Generated(neighbour->GetNeighbourChunk(further))) {
                    reachable = false;
                    break;
                }
            }
            // The inner break leaves only the loop over further neighbours; this one ends the
            // outer loop too.
            if (!reachable) {
                break;
            }
        }
        if (reachable) {
            unshown.push_back(chunk);
        }
    }
    return unshown;
}

// Both questions are needed, since a chunk beside a missing column is not reachable and so is
// absent from the unshown list. The column check goes first and spares the neighbour walk while
// columns are missing.
bool ViewComplete(const ChunkManager& manager, const glm::vec3& playerPosition) {
    return MissingColumns(manager, playerPosition).empty() &&
           UnshownReachableChunks(manager, playerPosition).empty();
}

}  // namespace Delvemark::App
