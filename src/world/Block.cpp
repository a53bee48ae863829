/*
 * Places, destroys and changes the block in one cell, along with what follows: behaviour hooks,
 * water, falling columns and mesh rebuilds. A Block is a shared definition, so the cell comes in
 * as a BlockInfo and results go into its chunk. Placing into a decoration runs through
 * DestroyBlock with the new type as the replacement. Drops are separate: DestroyBlock does not
 * call SpawnOnDestroy itself.
 */
#include "world/Block.h"

#include <algorithm>

#include "framework/BrenMaths.h"
#include "world/BlockDatabase.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

namespace {

bool IsWater(BlockType type) {
    return type == BlockType::Water || type == BlockType::PlayerPlacedWater;
}

BlockBehaviour* BehaviourOf(const Chunk& chunk, const Block& block) {
    return chunk.Manager().services.behaviours->GetEventsForBlock(block);
}

// True when an instant rebuild primed for `row` redoes every section holding
// rows lo...hi.
bool SectionsCovered(int32_t row, int32_t lo, int32_t hi, int32_t sectionHeight) {
    for (int32_t section = lo / sectionHeight; section <= hi / sectionHeight; section++) {
        // The row may lie in the section or one row beyond either end. With sections of 16, row 15
        // covers sections 0 and 1, but row 14 fails for section 1, which needs at least 15.
        const int32_t bottom = section * sectionHeight;
        if (row < bottom - 1 || row > bottom + sectionHeight) {
            return false;
        }
    }
    return true;
}

// Rebuilds every section of the column that the falling blocks emptied: the
// rest of this chunk's sections and the chunks above that the column reached.
void RebuildEmptiedColumn(Chunk& chunk, int32_t destroyedRow, int32_t topRow) {
    const int32_t height = chunk.Height();
    // At least 1, as more meshes than rows would give 0 and SectionsCovered divides by it.
    const int32_t sectionHeight = std::max(1, height / chunk.Manager().meshCount);
    const int32_t topInChunk = std::min(topRow, height - 1);
    if (!SectionsCovered(destroyedRow, destroyedRow, topInChunk, sectionHeight)) {
        chunk.RebuildMeshInstantly(-1, false);
    }
    std::shared_ptr<Chunk> above = chunk.GetNeighbourChunk(Direction::Top);
    // topRow counts on past this chunk's height. With a height of 64 and topRow 70, this chunk is
    // handled up to row 63 and the one above from row 0 to row 6.
    for (int32_t rowsLeft = topRow - height; rowsLeft >= 0 && above; rowsLeft -= height) {
        const int32_t top = std::min(rowsLeft, height - 1);
        above->RebuildMeshInstantly(SectionsCovered(0, 0, top, sectionHeight) ? 0 : -1, false);
        above = above->GetNeighbourChunk(Direction::Top);
    }
}

}  // namespace

int32_t Block::DropRuleCount() const {
    const size_t rules = spawnOnDestroy.size();
    const bool even = spawnOnDestroyToolTypes.size() == rules &&
                      spawnOnDestroySubType.size() == rules &&
                      spawnOnDestroyChances.size() == rules && minSpawnCount.size() == rules &&
                      maxSpawnCount.size() == rules && spawnRatios.size() == rules &&
                      spawnSinglePickUp.size() == rules;
    return even ? static_cast<int32_t>(rules) : -1;
}

bool Block::PlaceBlock(BlockInfo& blockInfo, BlockType data) const {
    return PlaceBlock(blockInfo, data, true, true);
}

bool Block::PlaceBlock(BlockInfo& blockInfo, BlockType data, bool onlyReplaceEmptyBlocks,
                       bool updateChunk) const {
    if (data == BlockType::Uncalculated || !IsRealBlockType(static_cast<int32_t>(data)) ||
        !blockInfo.chunk) {
        return false;
    }
    Chunk& chunk = *blockInfo.chunk;
    const Index& at = blockInfo.index;
    // Refers to the shared definition, not the cell, so it still describes the old block after the
    // cell is overwritten.
    const Block& old = blockInfo.GetBlock();
    Direction direction = chunk.Manager().services.player->GetDirectionFacing(true);
    if (data == BlockType::Torch && static_cast<int32_t>(direction) >= 0 &&
        blockInfo.AreNeabyBlocksEmpty()) {
        direction = Direction::Bottom;  // free-standing
    }
    // A decoration gives way even when onlyReplaceEmptyBlocks is set. DestroyBlock writes data
    // into the cell, and updateChunk plays no part.
    if (old.isDecoration) {
        chunk.pipeline.MarkUnsaved();
        chunk.SetBlockDirection(at.x, at.y, at.z, direction);
        old.DestroyBlock(blockInfo, data);
    } else {
        if (static_cast<int32_t>(old.type) > static_cast<int32_t>(BlockType::Air) &&
            onlyReplaceEmptyBlocks) {
            return false;
        }
        chunk.SetBlock(at.x, at.y, at.z, data, true);
        chunk.pipeline.MarkUnsaved();
        chunk.SetBlockDirection(at.x, at.y, at.z, direction);
        if (updateChunk) {
            chunk.RebuildMeshInstantly(at.y, false);
        }
    }
    // Looked up again, since water placed into a decoration can end up as the other water type.
    const Block& placed = blockInfo.GetBlock();
    if (BlockBehaviour* behaviour = BehaviourOf(chunk, placed)) {
        behaviour->OnBlockPlace(placed, blockInfo);
    }
    return true;
}

void Block::DestroyBlock(BlockInfo& blockInfo) const {
    DestroyBlock(blockInfo, BlockType::Air);
}

void Block::DestroyBlock(BlockInfo& blockInfo, BlockType replacement) const {
    if (!blockInfo.chunk) {
        return;
    }
    Chunk& chunk = *blockInfo.chunk;
    const ChunkServices& services = chunk.Manager().services;
    // A copy, because blockInfo is handed to hooks and water calls by a reference they can change.
    const Index at = blockInfo.index;
    // Runs before any write, so the hook still finds the old block in the cell.
    if (BlockBehaviour* behaviour = BehaviourOf(chunk, blockInfo.GetBlock())) {
        behaviour->OnBlockDestroy(blockInfo, *this);
    }
    // Water flows into an emptied cell only: a block placed into a decoration
    // stays the block that was placed.
    if ((replacement == BlockType::Air || IsWater(replacement)) && chunk.CheckForWater(at)) {
        replacement = BlockType::Water;
        // If CheckForAir holds as well, the cell gets a height of 1.0 and becomes
        // PlayerPlacedWater; otherwise it is plain Water.
        if (chunk.CheckForAir(at)) {
            services.water->SetWaterHeight(blockInfo, 1.0, true);
            services.water->CheckIfCanExpand(blockInfo);
            replacement = BlockType::PlayerPlacedWater;
        }
    }
    int32_t row = at.y;
    if (chunk.GetBlock(at.x, at.y + 1, at.z).affectedByGravity) {
        FallingColumn column;
        column.position = chunk.BlockIndexToPosition(at.x, at.y + 1, at.z);
        column.targetChunkX = chunk.indexX;
        column.targetChunkZ = chunk.indexZ;
        column.startingBlockX = at.x;
        column.startingBlockZ = at.z;
        // Each block is recorded before its cell is overwritten. With falling blocks in rows 11
        // and 12 above row 10, types lists the lower one first, rows 10 and 11 are written here
        // and row 12 after the loop.
        while (chunk.GetBlock(at.x, row + 1, at.z).affectedByGravity) {
            column.types.push_back(chunk.GetBlockType(at.x, row + 1, at.z));
            chunk.SetBlock(at.x, row, at.z, replacement, true);
            row += 1;
        }
        chunk.SetBlock(at.x, row, at.z, replacement, true);
        services.fallingBlocks->SpawnFallingColumn(column);
    }
    chunk.SetBlock(at.x, at.y, at.z, replacement, true, true, true, false);
    if (row > at.y) {
        RebuildEmptiedColumn(chunk, at.y, row);
    }
    // Comes after the writes, so neighbouring water meets the cell's final type.
    ExpandWater(blockInfo);
}

void Block::ChangeBlock(BlockInfo& blockInfo, BlockType data) const {
    ChangeBlock(blockInfo, data, false);
}

// Skips the water and gravity steps of DestroyBlock. The hook is chosen by reading the cell back
// after the write, not from data.
void Block::ChangeBlock(BlockInfo& blockInfo, BlockType data, bool replaceExisting) const {
    if (!blockInfo.chunk) {
        return;
    }
    blockInfo.chunk->SetBlock(blockInfo.index, data, true, true, replaceExisting);
    const Block& now = blockInfo.GetBlock();
    if (BlockBehaviour* behaviour = BehaviourOf(*blockInfo.chunk, now)) {
        behaviour->OnBlockChange(blockInfo);
    }
}

void Block::SpawnOnDestroy(const glm::vec3& position) const {
    const ChunkManager* manager = ChunkManager::Instance;
    if (manager == nullptr) {
        return;
    }
    const ChunkServices& services = manager->services;
    const int32_t rules = DropRuleCount();
    if (rules <= 0) {
        return;
    }
    const ToolType heldTool = services.player->CurrentToolType();
    for (size_t i = 0; i < static_cast<size_t>(rules); i++) {
        const ToolType needed = spawnOnDestroyToolTypes[i];
        // None accepts any tool. Each rule is tested and rolled on its own, so one block can yield
        // several drops or nothing.
        if (needed != ToolType::None && needed != heldTool) {
            continue;
        }
        const float chance = services.randomValue();
        if (chance > spawnOnDestroyChances[i]) {
            continue;
        }
        int32_t count = minSpawnCount[i];
        if (maxSpawnCount[i] != minSpawnCount[i]) {
            const float pick = services.randomValue();
            float shaped = spawnRatios[i] ? spawnRatios[i](pick) : pick;
            // Keeps the count within its limits whatever the curve returns. With a minimum of 1, a
            // maximum of 3 and no curve, a pick of 0.5 gives 1 + 2 * 0.5 = 2.
            shaped = std::clamp(shaped, 0.0f, 1.0f);
            const double spread = static_cast<double>(maxSpawnCount[i] - minSpawnCount[i]) * shaped;
            count =
                BrennixFramework::BrenMaths::ToInt(static_cast<double>(minSpawnCount[i]) + spread);
        }
        // Scatter is asked for when several pick-ups may share the spot: with two or more rules,
        // or one rule that spawns its count singly.
        const bool scatter = rules >= 2 || (count > 1 && !spawnSinglePickUp[i]);
        if (spawnSinglePickUp[i]) {
            services.pickUps->SpawnPickUp(spawnOnDestroy[i], spawnOnDestroySubType[i], count,
                                          position, scatter);
        } else {
            for (int32_t n = 0; n < count; n++) {
                services.pickUps->SpawnPickUp(spawnOnDestroy[i], spawnOnDestroySubType[i], 1,
                                              position, scatter);
            }
        }
    }
}

void Block::ExpandWater(BlockInfo& blockInfo) const {
    if (!blockInfo.chunk) {
        return;
    }
    WaterFlow& water = *blockInfo.chunk->Manager().services.water;
    const Index& at = blockInfo.index;
    // These can lie one step outside the chunk, such as x -1 beside x 0; blockInfo goes along to
    // say which chunk they are relative to.
    const Index neighbours[] = {
        Index(at.x, at.y - 1, at.z), Index(at.x, at.y + 1, at.z), Index(at.x + 1, at.y, at.z),
        Index(at.x - 1, at.y, at.z), Index(at.x, at.y, at.z - 1), Index(at.x, at.y, at.z + 1),
    };
    for (const Index& neighbour : neighbours) {
        water.UpdateNearbyWater(neighbour, blockInfo);
    }
}

void Block::PlaceRails(BlockType&, Direction&) const {}

}  // namespace Delvemark
