#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "world/BlockType.h"
#include "world/Chunk.h"

namespace Delvemark {

// The 3 x 3 x 3 neighbourhood of one chunk for one light or mesh calculation.
// It is built on the calculating thread, lives on that thread's stack and
// holds every chunk in shared ownership, so no neighbour can be freed while
// the calculation reads it and no other thread ever writes the table.
//
// A neighbour that is still generating (or was removed) counts as missing:
// its cells are not final, so it gives no light and reads as Uncalculated.
class NeighbourChunks {
public:
    // Fills the table around `centre` through its manager's GetChunk.
    void Fill(Chunk& centre);
    void Clear();

    // dx, dy, dz in -1...1; (0, 0, 0) is the centre. None when missing.
    Chunk* Get(int32_t dx, int32_t dy, int32_t dz) const { return raw[Slot(dx, dy, dz)]; }
    bool IsMissing(int32_t dx, int32_t dy, int32_t dz) const { return Get(dx, dy, dz) == nullptr; }
    // Forgets a neighbour found unusable during the calculation.
    void MarkMissing(int32_t dx, int32_t dy, int32_t dz);
    Chunk& Centre() const { return *raw[Slot(0, 0, 0)]; }

    // Block type at a centre-local position up to one chunk outside;
    // Uncalculated when that chunk is missing.
    BlockType GetBlockType(int32_t x, int32_t y, int32_t z) const {
        const int32_t sx = Step(x, width);
        const int32_t sy = Step(y, height);
        const int32_t sz = Step(z, width);
        if (sx == 2 || sy == 2 || sz == 2) {
            return Centre().GetBlockType(x, y, z);
        }
        const Chunk* chunk = raw[static_cast<size_t>(Slot(sx, sy, sz))];
        if (chunk == nullptr) {
            return BlockType::Uncalculated;
        }
        return chunk->GetBlockTypeSimple(x - sx * width, y - sy * height, z - sz * width);
    }
    // Whether the cell at a centre-local position lies in a chunk that is
    // missing or still generating.
    bool CellChunkMissing(int32_t x, int32_t y, int32_t z) const {
        const int32_t sx = Step(x, width);
        const int32_t sy = Step(y, height);
        const int32_t sz = Step(z, width);
        if (sx == 2 || sy == 2 || sz == 2) {
            return true;
        }
        return raw[static_cast<size_t>(Slot(sx, sy, sz))] == nullptr;
    }
    // Light level at a centre-local position up to one chunk outside; false
    // when that chunk is missing.
    bool TryGetLight(int32_t x, int32_t y, int32_t z, int32_t& light) const {
        const int32_t sx = Step(x, width);
        const int32_t sy = Step(y, height);
        const int32_t sz = Step(z, width);
        if (sx == 2 || sy == 2 || sz == 2) {
            return false;
        }
        const Chunk* chunk = raw[static_cast<size_t>(Slot(sx, sy, sz))];
        if (chunk == nullptr) {
            return false;
        }
        light = chunk->GetLightValue(x - sx * width, y - sy * height, z - sz * width);
        return true;
    }

    // Layer 1 - dy (0 above, 1 same level, 2 below), slot 4 + dx - 3 dz.
    static constexpr int32_t Slot(int32_t dx, int32_t dy, int32_t dz) {
        return (1 - dy) * 9 + 4 + dx - 3 * dz;
    }

private:
    // Which neighbour a coordinate falls into (-1, 0, +1), or 2 when it lies
    // further out than one chunk.
    static int32_t Step(int32_t value, int32_t size) {
        if (value < 0) {
            return value >= -size ? -1 : 2;
        }
        if (value >= size) {
            return value < 2 * size ? 1 : 2;
        }
        return 0;
    }

    std::array<std::shared_ptr<Chunk>, 27> owners;
    std::array<Chunk*, 27> raw{};
    int32_t width = 0;
    int32_t height = 0;
};

}  // namespace Delvemark
