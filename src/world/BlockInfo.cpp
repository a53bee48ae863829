/*
 * A handle to one cell: a local index plus shared ownership of the chunk that holds it.
 * Construction can fold an index just outside the chunk into a neighbour; after that, reads and
 * writes are passed on to the chunk. A null chunk is a valid state, in which writes do nothing and
 * reads give a fixed default. No block data is stored here, so each read asks the chunk again.
 */
#include "world/BlockInfo.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"

namespace Delvemark {

BlockInfo::BlockInfo(const Index& index, std::shared_ptr<Chunk> chunk, bool checkForOverflows)
    : index(index.x, index.y, index.z), chunk(std::move(chunk)) {
    if (checkForOverflows) {
        CheckForOverflows();
    }
}

BlockInfo::BlockInfo(int32_t x, int32_t y, int32_t z, std::shared_ptr<Chunk> chunk, bool)
    : index(x, y, z), chunk(std::move(chunk)) {}

// lock() gives null when no shared_ptr owns the chunk, which makes a handle without a chunk;
// shared_from_this would throw instead.
BlockInfo::BlockInfo(const Index& index, Chunk& chunk, bool checkForOverflows)
    : BlockInfo(index, chunk.weak_from_this().lock(), checkForOverflows) {}

void BlockInfo::CheckForOverflows() {
    if (!chunk) {
        return;
    }
    struct Axis {
        int32_t Index::*coordinate;
        int32_t size;
        Direction below;
        Direction above;
    };
    const Axis axes[] = {
        {&Index::x, chunk->Width(), Direction::Left, Direction::Right},
        {&Index::y, chunk->Height(), Direction::Bottom, Direction::Top},
        {&Index::z, chunk->Width(), Direction::Back, Direction::Front},
    };
    // Each axis is folded from the chunk the previous one reached, so a corner takes two steps.
    // With a width of 16, x -1 and z 16 lead to the left chunk at x 15, then to the chunk in front
    // of it at z 0.
    for (const Axis& axis : axes) {
        int32_t value = index.*axis.coordinate;
        if (value < 0) {
            chunk = chunk->GetNeighbourChunk(axis.below);
            value += axis.size;
        } else if (value >= axis.size) {
            chunk = chunk->GetNeighbourChunk(axis.above);
            value -= axis.size;
        }
        index = Index(axis.coordinate == &Index::x ? value : index.x,
                      axis.coordinate == &Index::y ? value : index.y,
                      axis.coordinate == &Index::z ? value : index.z);
        // Only one chunk step per axis: a coordinate still outside names no
        // cell of the chunk reached, so the handle has none.
        if (!chunk || value < 0 || value >= axis.size) {
            // With a width of 16, x -17 becomes -1 and ends here.
            chunk.reset();
            return;
        }
    }
}

Index BlockInfo::worldIndex() const {
    if (!chunk) {
        return Index(index.x, index.y, index.z);
    }
    return CalculateWorldIndex(index, *chunk);
}

Index BlockInfo::CalculateWorldIndex(const Index& index, const Chunk& chunk) {
    // The chunk's own index is already in blocks, so no scaling is needed: 32 and a local 5 give
    // 37.
    return Index(chunk.indexX + index.x, chunk.indexY + index.y, chunk.indexZ + index.z);
}

glm::vec3 BlockInfo::GetPosition() const {
    if (!chunk) {
        return index.ToVector3();
    }
    return chunk->BlockIndexToPosition(index);
}

BlockType BlockInfo::GetBlockType() const {
    if (!chunk) {
        Engine::Log::Error(fmt::format("BlockInfo has no chunk for block {}", index.ToString()));
        return BlockType::Air;
    }
    return chunk->GetBlockType(index);
}

BlockType BlockInfo::GetBlockTypeSimple() const {
    // Unlike GetBlockType, this logs nothing and answers Uncalculated, so a caller can tell a cell
    // out of reach from one holding air.
    if (!chunk || !chunk->Contains(index.x, index.y, index.z)) {
        return BlockType::Uncalculated;
    }
    return chunk->GetBlockTypeSimple(index);
}

const Block& BlockInfo::GetBlock() const {
    return BlockDatabase::Find(GetBlockType());
}

void BlockInfo::SetBlock(BlockType data, bool updateMesh, bool asPriority) {
    if (chunk) {
        chunk->SetBlock(index, data, updateMesh, asPriority, true);
    }
}

void BlockInfo::DestroyBlock() {
    // Goes through the definition so that hooks, water and falling blocks are handled, rather than
    // writing Air straight into the chunk.
    GetBlock().DestroyBlock(*this, BlockType::Air);
}

void BlockInfo::SetDirection(Direction direction) {
    if (chunk) {
        chunk->SetBlockDirectionSimple(index, direction);
    }
}

Direction BlockInfo::GetDirection() const {
    return chunk ? chunk->GetBlockDirection(index) : Direction::Top;
}

void BlockInfo::SetOffset(const glm::vec3& offset) {
    if (chunk) {
        // The scale is written as 1 along with the offset, replacing any other scale.
        chunk->SetDecorationOffsetAndScale(index.x, index.y, index.z, offset, 1.0f);
    }
}

glm::vec3 BlockInfo::GetOffset() const {
    if (!chunk) {
        return glm::vec3(0.0f);
    }
    return glm::vec3(chunk->GetDecorationOffsetAndScale(index.x, index.y, index.z));
}

void BlockInfo::SetState(int32_t state) {
    if (chunk) {
        chunk->SetBlockState(index.x, index.y, index.z, state);
    }
}

int32_t BlockInfo::GetState() const {
    return chunk ? chunk->GetBlockState(index.x, index.y, index.z) : 0;
}

bool BlockInfo::AreNeabyBlocksEmpty() const {
    if (!chunk) {
        return false;
    }
    const Index sides[] = {
        Index(index.x + 1, index.y, index.z), Index(index.x - 1, index.y, index.z),
        Index(index.x, index.y, index.z + 1), Index(index.x, index.y, index.z - 1)};
    for (const Index& side : sides) {
        const BlockType type = chunk->GetBlockType(side);
        // Custom-mesh blocks pass as empty here. Blocks above and below are not looked at.
        if (type != BlockType::Air && !BlockDatabase::Find(type).customMesh) {
            return false;
        }
    }
    return true;
}

bool BlockInfo::IsBlockTypeNearby(BlockType type) const {
    Direction start = Direction::Top;
    Direction found = Direction::Last;
    return IsBlockTypeNearby(type, start, found);
}

// A search that can be resumed: after a hit, startingDirection is one past it, so calling again
// with the same variable finds the next match. If directions 1 and 4 match, the calls yield 1,
// then 4, then false with both set to Last.
bool BlockInfo::IsBlockTypeNearby(BlockType type, Direction& startingDirection,
                                  Direction& direction) const {
    if (chunk) {
        for (int32_t d = std::max(0, static_cast<int32_t>(startingDirection)); d < DirectionCount;
             d++) {
            if (chunk->GetBlockType(index.GetAdjacentIndex(static_cast<Direction>(d))) == type) {
                direction = static_cast<Direction>(d);
                startingDirection = static_cast<Direction>(d + 1);
                return true;
            }
        }
    }
    startingDirection = Direction::Last;
    direction = Direction::Last;
    return false;
}

Direction BlockInfo::InverseDirection(Direction direction) {
    switch (direction) {
        case Direction::Top:
            return Direction::Bottom;
        case Direction::Bottom:
            return Direction::Top;
        case Direction::Right:
            return Direction::Left;
        case Direction::Left:
            return Direction::Right;
        case Direction::Front:
            return Direction::Back;
        case Direction::Back:
            return Direction::Front;
        default:
            // Values other than the six sides have no opposite.
            return Direction::Last;
    }
}

}  // namespace Delvemark
