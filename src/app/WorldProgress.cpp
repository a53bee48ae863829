#include "app/WorldProgress.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/Direction.h"

namespace Delvemark::App {
namespace {

constexpr Direction SideNeighbours[] = {Direction::Back, Direction::Front, Direction::Left,
                                        Direction::Right};

int32_t ColumnX(const Chunk& chunk, int32_t regionSize) {
    return chunk.regionIndex.x * regionSize + chunk.chunkIndex.x;
}

int32_t ColumnZ(const Chunk& chunk, int32_t regionSize) {
    return chunk.regionIndex.z * regionSize + chunk.chunkIndex.z;
}

bool Generated(const std::shared_ptr<Chunk>& chunk) {
    return chunk && !chunk->terrainNeedsGenerated && !chunk->needsRemoved && !chunk->IsRemoved();
}

}  // namespace

bool IsShown(const Chunk& chunk) {
    return !chunk.terrainNeedsGenerated && !chunk.meshNeedsLight && !chunk.meshNeedsCalculated &&
           !chunk.meshNeedsBuilt && chunk.lightingCalculated;
}

bool IsEmptySky(const Chunk& chunk) {
    const TerrainGeneration& terrain = *chunk.Manager().services.terrain;
    return chunk.indexY >= terrain.MaxTerrainHeight() + terrain.SeaLevel();
}

std::vector<glm::ivec2> MissingColumns(const ChunkManager& manager,
                                       const glm::vec3& playerPosition) {
    std::set<std::pair<int32_t, int32_t>> present;
    for (const std::shared_ptr<Chunk>& chunk : manager.AllChunks()) {
        present.emplace(ColumnX(*chunk, manager.regionSize), ColumnZ(*chunk, manager.regionSize));
    }
    const float range = static_cast<float>(manager.MaxSpawnRange());
    const float px = playerPosition.x / static_cast<float>(manager.chunkWidth);
    const float pz = playerPosition.z / static_cast<float>(manager.chunkWidth);
    std::vector<glm::ivec2> missing;
    const auto first = [&](float centre) {
        return static_cast<int32_t>(std::floor(centre - range));
    };
    const auto last = [&](float centre) { return static_cast<int32_t>(std::ceil(centre + range)); };
    for (int32_t z = first(pz); z <= last(pz); z++) {
        for (int32_t x = first(px); x <= last(px); x++) {
            const float dx = static_cast<float>(x) - px;
            const float dz = static_cast<float>(z) - pz;
            if (std::sqrt(dx * dx + dz * dz) > range) {
                continue;
            }
            if (!present.contains({x, z})) {
                missing.emplace_back(x, z);
            }
        }
    }
    return missing;
}

std::vector<std::shared_ptr<Chunk>> UnshownReachableChunks(const ChunkManager& manager) {
    std::vector<std::shared_ptr<Chunk>> unshown;
    for (const std::shared_ptr<Chunk>& chunk : manager.AllChunks()) {
        if (!Generated(chunk) || IsEmptySky(*chunk) || IsShown(*chunk)) {
            continue;
        }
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

bool ViewComplete(const ChunkManager& manager, const glm::vec3& playerPosition) {
    return MissingColumns(manager, playerPosition).empty() &&
           UnshownReachableChunks(manager).empty();
}

}  // namespace Delvemark::App
