/*
 * Turns a remembered world position back into a block of whichever chunk is loaded at the time of
 * the call.
 */
#include "gameplay/WorldBlock.h"

#include "framework/BrenMaths.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

std::optional<BlockInfo> WorldBlock::Resolve(const ChunkManager& manager) const {
    using BrennixFramework::BrenMaths;
    const int32_t width = manager.chunkWidth;
    const int32_t height = manager.chunkHeight;
    std::shared_ptr<Chunk> chunk = manager.GetChunk(
        Index(0, 0, 0), BrenMaths::FloorDivide(world.x, width),
        BrenMaths::FloorDivide(world.y, height), BrenMaths::FloorDivide(world.z, width));
    if (!chunk || chunk->IsRemoved()) {
        return std::nullopt;
    }
    // Worked out before the next line moves the chunk pointer away; indexX, indexY and indexZ are
    // in blocks, so local counts from the chunk's own corner.
    const Index local(world.x - chunk->indexX, world.y - chunk->indexY, world.z - chunk->indexZ);
    return BlockInfo(local, std::move(chunk), false);
}

}  // namespace Delvemark
