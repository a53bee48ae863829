#pragma once

#include <cstdint>

#include "world/BlockType.h"
#include "world/Direction.h"
#include "world/Index.h"

namespace Delvemark {

class Chunk;

// The block writes that may leave a chunk or have side effects: forwarding
// into neighbours, the stray fallback for chunks not there yet, and the
// in-chunk write with its light objects, height record, save mark and re-light.
// Chunk's SetBlock family forwards here; the raw writes of the generators stay
// inline in Chunk. Any writing thread.
namespace ChunkWrites {

// The full write. Coordinates outside the chunk follow into the neighbour
// along the first axis that is out of range; a neighbour missing or still
// generating keeps the write as stray data.
void SetBlock(Chunk& chunk, int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh,
              bool asPriority, bool overwriteExisting, bool caveGeneration);
// In-chunk write with the light-object side effects (also the chunk loader's).
void SetBlockSimple(Chunk& chunk, int32_t rawIndex, BlockType data, bool overwriteExisting);
void SetBlockForStructure(Chunk& chunk, int32_t rawIndex, const Index& offset, int32_t floorLength,
                          BlockType data);
// May leave the chunk; kept as stray data when the target does not exist.
void SetBlockDirection(Chunk& chunk, int32_t x, int32_t y, int32_t z, Direction direction);
// Values beyond the last real block type never reach a cell: they would index
// past the catalogue wherever the cell is read. True (and logged) when refused.
bool RefuseBadBlock(BlockType data);

}  // namespace ChunkWrites

}  // namespace Delvemark
