#pragma once

#include <cstdint>

namespace Delvemark::Generators {

// What carving cost: the carvers' hot path.
struct CarveCounters {
    // Cells the shape tests accepted and that were handed to the writer.
    int64_t carvedCells = 0;
    // Carve calls that ended at sand or water.
    int64_t stoppedAtWater = 0;

    CarveCounters& operator+=(const CarveCounters& other) {
        carvedCells += other.carvedCells;
        stoppedAtWater += other.stoppedAtWater;
        return *this;
    }
};

}  // namespace Delvemark::Generators
