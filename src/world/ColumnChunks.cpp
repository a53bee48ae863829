/*
 * Answers lookups by vertical step from a short list searched in order, asking the chunk manager
 * only for steps not yet recorded; a null answer is recorded too.
 */
#include "world/ColumnChunks.h"

#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

const Chunk* ColumnChunks::AtStep(int32_t steps) {
    if (steps == 0) {
        return &chunk;
    }
    for (const Looked& row : looked) {
        if (row.steps == steps) {
            return row.chunk.get();
        }
    }
    // The stored shared pointer keeps the chunk behind the returned raw pointer alive as long as
    // this object.
    const Index& at = chunk.chunkIndex;
    looked.push_back(
        {steps, chunk.Manager().GetChunk(chunk.regionIndex, at.x, at.y + steps, at.z)});
    return looked.back().chunk.get();
}

}  // namespace Delvemark
