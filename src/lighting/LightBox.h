#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Delvemark {

class NeighbourChunks;

// The light levels of a box of cells copied out of a chunk and its
// neighbours for one mesh pass, so that the eight reads per vertex are plain
// array reads. Cells of missing neighbours hold -1. Reads outside the box go
// to the neighbour table. Keeps its storage between passes.
class LightBox {
public:
    // Cells x -1...W, z -1...W and rows minY...maxY of the centre chunk.
    void Fill(const NeighbourChunks& neighbours, int32_t minY, int32_t maxY);
    // Frees the storage; the next Fill makes it again.
    void Release();
    // Bytes the box holds (its capacity).
    size_t HeldBytes() const {
        return levels.capacity() * sizeof(int16_t) + cornerBrightness.capacity() * sizeof(float) +
               cornerStamp.capacity() * sizeof(uint32_t);
    }

    // False when the cell lies in a missing chunk.
    bool TryGetLight(int32_t x, int32_t y, int32_t z, int32_t& light) const {
        const int32_t bx = x + 1;
        const int32_t bz = z + 1;
        const int32_t by = y - lowestRow;
        if (bx < 0 || bx >= sizeXZ || bz < 0 || bz >= sizeXZ || by < 0 || by >= sizeY) {
            return TryGetLightOutside(x, y, z, light);
        }
        const int32_t value = levels[static_cast<size_t>(bx + bz * sizeXZ + by * sizeXZ * sizeXZ)];
        if (value < 0) {
            return false;
        }
        light = value;
        return true;
    }

    // Vertex brightness cached per corner for the current pass: cube faces
    // share their corners, so most vertices are looked up, not averaged.
    // Index -1: the corner's cells leave the box.
    int32_t CornerIndex(int32_t a, int32_t b, int32_t c) const {
        // bx in 1...sizeXZ - 1 and so on, each tested with one unsigned compare.
        const int32_t bx = a + 1;
        const int32_t bz = c + 1;
        const int32_t by = b - lowestRow;
        const auto innerXZ = static_cast<uint32_t>(sizeXZ - 1);
        if (static_cast<uint32_t>(bx - 1) >= innerXZ || static_cast<uint32_t>(bz - 1) >= innerXZ ||
            static_cast<uint32_t>(by - 1) >= static_cast<uint32_t>(sizeY - 1)) {
            return -1;
        }
        return bx + bz * sizeXZ + by * sizeXZ * sizeXZ;
    }
    // CornerIndex without the range test, for corners known to lie inside,
    // and the steps between neighbouring corners.
    int32_t InsideCornerIndex(int32_t a, int32_t b, int32_t c) const {
        return (a + 1) + (c + 1) * sizeXZ + (b - lowestRow) * sizeXZ * sizeXZ;
    }
    int32_t CornerStep(int32_t dx, int32_t dy, int32_t dz) const {
        return dx + dz * sizeXZ + dy * sizeXZ * sizeXZ;
    }
    bool CachedCorner(int32_t index, float& brightness) const {
        if (cornerStamp[static_cast<size_t>(index)] != stamp) {
            return false;
        }
        brightness = cornerBrightness[static_cast<size_t>(index)];
        return true;
    }
    void StoreCorner(int32_t index, float brightness) const {
        cornerStamp[static_cast<size_t>(index)] = stamp;
        cornerBrightness[static_cast<size_t>(index)] = brightness;
    }
    // The eight cells around the corner of a valid CornerIndex.
    void CornerCells(int32_t index, int32_t (&cells)[8]) const {
        const int32_t layer = sizeXZ * sizeXZ;
        const int16_t* base = levels.data() + index;
        cells[0] = base[0];
        cells[1] = base[-1];
        cells[2] = base[-layer];
        cells[3] = base[-sizeXZ];
        cells[4] = base[-1 - layer];
        cells[5] = base[-1 - sizeXZ];
        cells[6] = base[-layer - sizeXZ];
        cells[7] = base[-1 - layer - sizeXZ];
    }

private:
    bool TryGetLightOutside(int32_t x, int32_t y, int32_t z, int32_t& light) const;

    const NeighbourChunks* neighbours = nullptr;
    std::vector<int16_t> levels;
    mutable std::vector<float> cornerBrightness;
    mutable std::vector<uint32_t> cornerStamp;
    uint32_t stamp = 0;
    int32_t sizeXZ = 0;
    int32_t sizeY = 0;
    int32_t lowestRow = 0;
};

}  // namespace Delvemark
