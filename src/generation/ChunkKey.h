#pragma once

#include <cstdint>

#include "framework/BrenMaths.h"

namespace Delvemark::Generators {

// A chunk's place in the world in chunks across regions: x and z in chunk
// widths, y the chunk row.
struct ChunkPlace {
    int32_t x = 0;
    int32_t row = 0;
    int32_t z = 0;

    // The chunk whose cell (0, 0, 0) is at these world block coordinates.
    static ChunkPlace OfOrigin(int32_t indexX, int32_t indexY, int32_t indexZ, int32_t width,
                               int32_t height) {
        return {BrennixFramework::BrenMaths::FloorDivide(indexX, width),
                BrennixFramework::BrenMaths::FloorDivide(indexY, height),
                BrennixFramework::BrenMaths::FloorDivide(indexZ, width)};
    }

    // One 64-bit key per place (21 bits of x and z, 22 of the row).
    uint64_t Key() const {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) & 0x1FFFFFu) |
               ((static_cast<uint64_t>(static_cast<uint32_t>(row)) & 0x3FFFFFu) << 21) |
               ((static_cast<uint64_t>(static_cast<uint32_t>(z)) & 0x1FFFFFu) << 43);
    }
    bool operator==(const ChunkPlace&) const = default;
};

}  // namespace Delvemark::Generators
