#pragma once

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

    // False when the cell lies in a missing chunk.
    bool TryGetLight(int32_t x, int32_t y, int32_t z, int32_t& light) const;

    const NeighbourChunks* Neighbours() const { return neighbours; }

private:
    const NeighbourChunks* neighbours = nullptr;
    std::vector<int16_t> levels;
    int32_t sizeXZ = 0;
    int32_t sizeY = 0;
    int32_t lowestRow = 0;
};

}  // namespace Delvemark
