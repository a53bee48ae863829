#include "lighting/Water.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/Log.h"
#include "lighting/WaterManager.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

namespace {

// Heights are rounded to whole ten-thousandths on disk and stepped in single
// precision, so a comparison with a multiple of a third allows this much.
constexpr double HeightTolerance = 0.00002;

bool IsEmptyForWater(const Block& block) {
    return block.type == BlockType::Air || block.isDecoration;
}

const Block& Definition(BlockType type) {
    return BlockDatabase::Find(type);
}

}  // namespace

Water::Water(WaterManager& manager) : manager(manager) {}

void Water::OnBlockPlace(const Block&, BlockInfo& blockInfo) {
    SetWaterHeight(blockInfo, 1.0, true);
    CheckIfCanExpand(blockInfo);
}

void Water::SetWaterHeight(const BlockInfo& blockInfo, double height, bool addNewOnly) {
    manager.SetWaterHeight(blockInfo, height, addNewOnly);
}

void Water::EraseWaterHeight(const Index& worldIndex) {
    manager.EraseWaterHeight(worldIndex);
}

void Water::CheckIfCanExpand(const BlockInfo& blockInfo) {
    if (!blockInfo.chunk) {
        return;
    }
    pending.push_back({now + static_cast<double>(manager.spawnNewWaterTime), blockInfo});
}

size_t Water::RunDueSpreads(double time) {
    now = time;
    std::vector<PendingSpread> batch;
    batch.swap(pending);
    size_t ran = 0;
    for (PendingSpread& spread : batch) {
        if (spread.due <= time) {
            Expand(spread.info);
            ran += 1;
        } else {
            pending.push_back(std::move(spread));
        }
    }
    return ran;
}

// The rule's own example, a source of 1 giving its ring 0.666667 and the next
// ring 0.001 so that water runs out two blocks away on flat ground, is the
// rule kept here: a block gives a third less only while more than two thirds
// full, and anything lower gives the minimum. Subtracting a third from
// 0.666667 would leave 0.333334, just above one third, and a third ring.
double Water::SpreadHeight(double waterHeight) {
    if (waterHeight <= 2.0 * WaterSegmentHeight + HeightTolerance) {
        return MinimumHeight;
    }
    const float reduced = static_cast<float>(waterHeight) - static_cast<float>(WaterSegmentHeight);
    return static_cast<double>(std::max(reduced, static_cast<float>(MinimumHeight)));
}

void Water::Expand(const BlockInfo& info) {
    if (!info.chunk || info.chunk->IsRemoved()) {
        return;
    }
    // Only a cell that still flows spreads: the block may have been scooped,
    // dug or built over while its spread waited.
    if (info.GetBlockTypeSimple() != BlockType::PlayerPlacedWater) {
        return;
    }
    const double height = manager.GetWaterHeight(info.worldIndex());
    if (height <= SpreadingHeight) {
        return;
    }
    const Index& at = info.index;
    static constexpr int32_t sideSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1},  {0, 1},
                                                {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (const auto& step : sideSteps) {
        CheckAndPlaceWater(BlockInfo(Index(at.x + step[0], at.y, at.z + step[1]), info.chunk, true),
                           height, false);
    }
    CheckAndPlaceWater(BlockInfo(Index(at.x, at.y - 1, at.z), info.chunk, true), height, true);
}

bool Water::CheckAndPlaceWater(BlockInfo info, double waterHeight, bool waterfall) {
    if (!info.chunk) {
        return false;
    }
    const Block& target = info.GetBlock();
    const double height = SpreadHeight(waterHeight);
    if (waterfall && target.type == BlockType::Air) {
        // The placed block's own behaviour gives it full height and its spread.
        Definition(BlockType::PlayerPlacedWater)
            .PlaceBlock(info, BlockType::PlayerPlacedWater, true, false);
        UpdateChunk(*info.chunk);
        return true;
    }
    if (target.type == BlockType::PlayerPlacedWater) {
        SetWaterHeight(info, height, false);
        return false;
    }
    if (!IsEmptyForWater(target)) {
        return false;
    }
    BlockInfo below(Index(info.index.x, info.index.y - 1, info.index.z), info.chunk, true);
    if (!below.chunk) {
        return false;
    }
    const Block& under = below.GetBlock();
    if (IsEmptyForWater(under)) {
        // Over an edge: the water drops one block at the reduced height.
        target.PlaceBlock(info, BlockType::Air, false, false);
        info = below;
    } else if (under.type == BlockType::Uncalculated || under.eventType == BlockEventType::Water) {
        return false;
    }
    SetWaterHeight(info, height, false);
    Definition(BlockType::PlayerPlacedWater)
        .PlaceBlock(info, BlockType::PlayerPlacedWater, true, false);
    UpdateChunk(*info.chunk);
    return true;
}

void Water::UpdateChunk(Chunk& chunk) {
    chunk.SetRebuildFlags();
    chunk.Manager().AddToUpdateQueue(chunk, true);
}

// A dug hole beside or under still water has already been filled by the
// destroying write (flowing when it has air beside or below it); water never
// rises into a hole above it. So a still neighbour leaves the hole as it is
// and only says so in the log.
void Water::UpdateNearbyWater(const Index& neighbourIndex, BlockInfo& destroyed) {
    if (!destroyed.chunk) {
        return;
    }
    const Block& neighbour = destroyed.chunk->GetBlock(neighbourIndex);
    if (neighbour.groupType != Enums::ItemGroups::Water ||
        neighbour.type == BlockType::PlayerPlacedWater) {
        return;
    }
    const Index neighbourWorld = BlockInfo::CalculateWorldIndex(neighbourIndex, *destroyed.chunk);
    Engine::Log::Info(fmt::format("Original: {} {} New: {} {}", BlockTypeName(neighbour.type),
                                  destroyed.worldIndex().ToString(),
                                  BlockTypeName(destroyed.GetBlockType()),
                                  neighbourWorld.ToString()));
}

bool Water::Scoop(BlockInfo& blockInfo) {
    if (!blockInfo.chunk) {
        return false;
    }
    const BlockType type = blockInfo.GetBlockType();
    if (type != BlockType::Water && type != BlockType::PlayerPlacedWater) {
        return false;
    }
    blockInfo.GetBlock().ChangeBlock(blockInfo, BlockType::Air, true);
    FillWaterGaps(blockInfo);
    return true;
}

void Water::Refill(BlockInfo& blockInfo) {
    if (!blockInfo.chunk) {
        return;
    }
    SetWaterHeight(blockInfo, 1.0, false);
    const Index& at = blockInfo.index;
    blockInfo.chunk->SetBlock(at.x, at.y, at.z, BlockType::PlayerPlacedWater, true, true, true,
                              false);
    CheckIfCanExpand(blockInfo);
}

void Water::FillWaterGaps(const BlockInfo& blockInfo) {
    for (Direction direction :
         {Direction::Front, Direction::Back, Direction::Left, Direction::Right}) {
        if (CheckForWaterGaps(blockInfo, direction)) {
            return;
        }
    }
}

// The still neighbour turns into flowing water of full height and spreads, so
// it runs back into the scooped cell: a lake never keeps a hole.
bool Water::CheckForWaterGaps(const BlockInfo& blockInfo, Direction direction) {
    BlockInfo neighbour(blockInfo.index.GetAdjacentIndex(direction), blockInfo.chunk, true);
    if (!neighbour.chunk || neighbour.GetBlockType() != BlockType::Water) {
        return false;
    }
    neighbour.chunk->SetBlock(neighbour.index, BlockType::PlayerPlacedWater, true, false, true);
    SetWaterHeight(neighbour, 1.0, false);
    CheckIfCanExpand(neighbour);
    return true;
}

}  // namespace Delvemark
