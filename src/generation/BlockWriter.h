#pragma once

#include <cstdint>

#include "generation/CarveStep.h"
#include "world/BlockType.h"
#include "world/Direction.h"

namespace Delvemark::Generators {

// Where the chunk being worked on sits in the world.
struct ChunkOrigin {
    // World block coordinates of the chunk's cell (0, 0, 0).
    int32_t indexX = 0;
    int32_t indexY = 0;
    int32_t indexZ = 0;
    // The chunk's row in chunk units (its chunk index y).
    int32_t chunkRow = 0;
};

// What carvers, shapes, ores, trees and structures read and write. The
// coordinates are local to one chunk and may lie outside it: the writer
// follows them into the neighbouring chunks, or keeps the write for a chunk
// that does not exist yet. World generation writes through a writer that
// also leaves saved and edited chunks alone; a sapling growing in play writes
// through one that simply forwards to the chunks.
class BlockWriter {
public:
    virtual ~BlockWriter() = default;

    virtual const ChunkOrigin& Origin() const = 0;
    // Uncalculated where the chunk on the way is missing.
    virtual BlockType GetBlockType(int32_t x, int32_t y, int32_t z) = 0;
    // The chunk's full block write with its four flags.
    virtual void SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh,
                          bool asPriority, bool overwriteExisting, bool caveGeneration) = 0;
    virtual void SetBlockDirection(int32_t x, int32_t y, int32_t z, Direction direction) = 0;

    // `to` where the cell holds `from` (ore veins replace only their rock).
    virtual void ReplaceBlock(int32_t x, int32_t y, int32_t z, BlockType from, BlockType to) {
        if (GetBlockType(x, y, z) == from) {
            SetBlock(x, y, z, to, false, false, true, false);
        }
    }
    // Whether a carver reaching this cell must stop: the sea and the beaches
    // are never opened.
    virtual bool StopsCarving(int32_t x, int32_t y, int32_t z) {
        const BlockType existing = GetBlockType(x, y, z);
        return existing == BlockType::Sand || existing == BlockType::Water;
    }
    // Carves the cells of one carver step in their order, each looked at
    // first: a cell that stops carving ends the carve call (false). `accepted`
    // counts the cells the step's shape took before that.
    virtual bool CarveCells(const CarveStep& step, int32_t& accepted) {
        return ForEachCarvedCell(step, [&](int32_t x, int32_t y, int32_t z) {
            if (StopsCarving(x, y, z)) {
                return false;
            }
            accepted++;
            SetBlock(x, y, z, BlockType::Air, true, false, true, true);
            return true;
        });
    }
};

}  // namespace Delvemark::Generators
