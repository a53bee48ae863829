#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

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

    // One value per cell of the box x -1...W, z -1...W, rows minY...maxY
    // (each within one chunk of the centre), x fastest, then z, then y, into
    // `out`, which holds the whole box. Cells of missing chunks get
    // `missing`. Each row of the box crosses at most three chunks (the one at
    // x = -1, the one holding x = 0...W-1 and the one at x = W), so they are
    // looked up once a row rather than once a cell. read(chunk, rawIndex)
    // gives the value of one cell.
    template <typename T, typename Read>
    void CopyBox(int32_t minY, int32_t maxY, T missing, std::vector<T>& out, Read read) const {
        size_t cell = 0;
        for (int32_t y = minY; y <= maxY; y++) {
            const int32_t sy = y < 0 ? -1 : (y >= height ? 1 : 0);
            const int32_t localY = y - sy * height;
            for (int32_t z = -1; z <= width; z++) {
                const int32_t sz = z < 0 ? -1 : (z >= width ? 1 : 0);
                const int32_t localZ = z - sz * width;
                const Chunk* left = Get(-1, sy, sz);
                const Chunk* middle = Get(0, sy, sz);
                const Chunk* right = Get(1, sy, sz);
                out[cell++] = left != nullptr
                                  ? read(*left, left->ConvertBlockIndex(width - 1, localY, localZ))
                                  : missing;
                if (middle != nullptr) {
                    const int32_t first = middle->ConvertBlockIndex(0, localY, localZ);
                    for (int32_t x = 0; x < width; x++) {
                        out[cell++] = read(*middle, first + x);
                    }
                } else {
                    for (int32_t x = 0; x < width; x++) {
                        out[cell++] = missing;
                    }
                }
                out[cell++] = right != nullptr
                                  ? read(*right, right->ConvertBlockIndex(0, localY, localZ))
                                  : missing;
            }
        }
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
