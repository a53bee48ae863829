#include "gameplay/CropManager.h"

#include "engine/Log.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"

namespace Delvemark {

bool CropManager::PlaceSeeds(const ItemData& current, const BlockInfo& block) {
    if (!block.chunk) {
        return false;
    }
    BlockInfo below(Index(block.index.x, block.index.y - 1, block.index.z), block.chunk, true);
    if (!below.chunk || below.GetBlockType() != BlockType::TilledDirt) {
        return false;
    }
    if (current.type != Enums::ItemType::WheatSeeds) {
        Engine::Log::Error(
            "Tried to place a seed but its not been coded! Double click here and add to the enum "
            "above");
        return false;
    }
    below.SetBlock(BlockType::WheatSeeds, true, true);
    Grow(below);
    return true;
}

float CropManager::GrowTime() {
    const double pick = random.NextDouble();
    return minGrowTime + static_cast<float>(pick) * (maxGrowTime - minGrowTime);
}

void CropManager::Grow(const BlockInfo& info) {
    const WorldBlock cell = WorldBlock::Of(info);
    pending++;
    Invoke(
        [this, cell] {
            pending--;
            GrowNow(cell);
        },
        GrowTime());
}

// Only seeds grow: a cell that water refilled, that the player dug out or
// built into holds no seeds any more. The crop grows into an empty cell or a
// plant; a block the player put above the seeds stays, and the seeds wait
// for another growing time.
void CropManager::GrowNow(const WorldBlock& cell) {
    if (chunkManager == nullptr) {
        return;
    }
    std::optional<BlockInfo> seeds = cell.Resolve(*chunkManager);
    if (!seeds || seeds->GetBlockTypeSimple() != BlockType::WheatSeeds) {
        return;
    }
    BlockInfo above(Index(seeds->index.x, seeds->index.y + 1, seeds->index.z), seeds->chunk, true);
    if (!above.chunk) {
        return;
    }
    const Block& occupant = above.GetBlock();
    if (!IsEmptyBlockType(occupant.type) && !occupant.isDecoration) {
        Grow(*seeds);
        return;
    }
    seeds->chunk->SetBlock(seeds->index.x, seeds->index.y, seeds->index.z, BlockType::TilledDirt,
                           true);
    occupant.PlaceBlock(above, BlockType::Wheat, false, true);
    if (above.chunk != seeds->chunk) {
        seeds->chunk->RebuildMeshInstantly(seeds->index.y, false);
    }
}

}  // namespace Delvemark
