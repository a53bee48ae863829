#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "world/BlockType.h"
#include "world/Direction.h"
#include "world/Index.h"

namespace Delvemark {

class Block;
class Chunk;

// A handle on one cell of one chunk with the operations gameplay code uses on
// a single block. Holds the chunk in shared ownership, so a handle stays valid
// when the chunk unloads meanwhile.
class BlockInfo {
public:
    Index index;                   // local coordinates in chunk
    std::shared_ptr<Chunk> chunk;  // none when the cell lies in no loaded chunk

    BlockInfo() = default;
    BlockInfo(const Index& index, std::shared_ptr<Chunk> chunk, bool checkForOverflows);
    BlockInfo(int32_t x, int32_t y, int32_t z, std::shared_ptr<Chunk> chunk,
              bool checkForOverflows);
    // Convenience for callers inside a chunk.
    BlockInfo(const Index& index, Chunk& chunk, bool checkForOverflows);

    // One chunk step per axis (x, y, z). A coordinate still outside after its
    // step, or a missing neighbour, leaves the handle without a chunk.
    void CheckForOverflows();

    Index worldIndex() const;
    static Index CalculateWorldIndex(const Index& index, const Chunk& chunk);
    glm::vec3 GetPosition() const;

    // Across chunks; logs an error and answers Air when the handle has no chunk.
    BlockType GetBlockType() const;
    BlockType GetBlockTypeSimple() const;
    const Block& GetBlock() const;

    void SetBlock(BlockType data, bool updateMesh, bool asPriority);
    void DestroyBlock();

    void SetDirection(Direction direction);
    Direction GetDirection() const;
    void SetOffset(const glm::vec3& offset);
    glm::vec3 GetOffset() const;
    void SetState(int32_t state);
    int32_t GetState() const;

    // True when the four side neighbours (x+1, x-1, z+1, z-1) are Air or customMesh.
    bool AreNeabyBlocksEmpty() const;
    bool IsBlockTypeNearby(BlockType type) const;
    // Lists matching neighbours from startingDirection on, one per call.
    bool IsBlockTypeNearby(BlockType type, Direction& startingDirection,
                           Direction& direction) const;

    static Direction InverseDirection(Direction direction);
};

}  // namespace Delvemark
