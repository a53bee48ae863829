#pragma once

#include <cstdint>

namespace Delvemark::Generators {

// What one chunk's carving cost: the carvers' hot path, measured per chunk.
struct CarveCounters {
    // Cells the shape tests accepted and that were handed to the writer.
    int64_t carvedCells = 0;
    // Carve calls that ended at sand or water.
    int64_t stoppedAtWater = 0;
    // Column ground heights computed from the blocks (not from a cache).
    int64_t groundRescans = 0;
    // Chunk table lookups made for the pass's writes and reads.
    int64_t chunkLookups = 0;
    // Writes kept for chunks that do not exist or have not generated yet.
    int64_t strayWrites = 0;
    // Writes dropped because their chunk was loaded from disk or edited in play.
    int64_t droppedWrites = 0;

    CarveCounters& operator+=(const CarveCounters& other) {
        carvedCells += other.carvedCells;
        stoppedAtWater += other.stoppedAtWater;
        groundRescans += other.groundRescans;
        chunkLookups += other.chunkLookups;
        strayWrites += other.strayWrites;
        droppedWrites += other.droppedWrites;
        return *this;
    }
};

}  // namespace Delvemark::Generators
