/*
 * Finds a height at which a fallen player can be put back into its own column. The search walks
 * the column's chunks from the top row down, and each chunk from its top block down, so the first
 * solid block met is the highest.
 */
#include "gameplay/FallRescue.h"
#include "framework/BrenMaths.h"

#include <algorithm>
#include <memory>

#include "world/Block.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/Index.h"

namespace Delvemark {
namespace {

bool IsSolid(const Block& block) {
    // Trigger colliders do not count as ground.
    return block.colliderType != ColliderType::None && !block.colliderIsTrigger;
}

}  // namespace

std::optional<int32_t> HighestSolidBlock(const ChunkManager& manager, int32_t x, int32_t z,
                                         int32_t totalWorldHeight) {
    const int32_t width = manager.chunkWidth;
    const int32_t height = manager.chunkHeight;
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    // Flooring keeps local coordinates in range for negative positions: with width 16, x = -1
    // gives chunk -1 and local 15.
    const int32_t chunkX = BrennixFramework::BrenMaths::FloorDivide(x, width);
    const int32_t chunkZ = BrennixFramework::BrenMaths::FloorDivide(z, width);
    const int32_t localX = x - chunkX * width;
    const int32_t localZ = z - chunkZ * width;
    // Terrain ends below the top of the world, but the world streams rows
    // above it too, where the player may have built.
    const int32_t topRow = std::max(totalWorldHeight, 0) / height + manager.maxSpawnHeight;
    for (int32_t row = topRow; row >= 0; row--) {
        const std::shared_ptr<Chunk> chunk =
            manager.GetChunk(Index(0, 0, 0), Index(chunkX, row, chunkZ));
        // A missing or ungenerated chunk is passed over, and the search goes on below it.
        if (!chunk || chunk->pipeline.TerrainNeedsGenerated()) {
            continue;
        }
        for (int32_t y = height - 1; y >= 0; y--) {
            if (IsSolid(chunk->GetBlock(localX, y, localZ))) {
                return chunk->indexY + y;
            }
        }
    }
    return std::nullopt;
}

glm::vec3 RescuePosition(const ChunkManager& manager, const glm::vec3& position,
                         int32_t totalWorldHeight) {
    const Index column(position);
    const std::optional<int32_t> ground =
        HighestSolidBlock(manager, column.x, column.z, totalWorldHeight);
    // Ground at 20 gives a height of 21.5; x and z stay unrounded.
    const float height =
        ground ? static_cast<float>(*ground) + 1.5f : static_cast<float>(totalWorldHeight);
    return {position.x, height, position.z};
}

}  // namespace Delvemark
