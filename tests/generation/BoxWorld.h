#pragma once

#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "generation/BlockWriter.h"

namespace Delvemark::Testing {

// A fake world for generators: cells keyed by chunk-local position, every
// write recorded. Cells never written read as `fill` (stone by default).
class BoxWorld final : public Generators::BlockWriter {
public:
    using Cell = std::tuple<int32_t, int32_t, int32_t>;
    struct Write {
        int32_t x, y, z;
        BlockType data;
        bool updateMesh, asPriority, overwriteExisting, caveGeneration;
    };

    Generators::ChunkOrigin origin;
    std::function<BlockType(int32_t, int32_t, int32_t)> fill = [](int32_t, int32_t, int32_t) {
        return BlockType::Stone;
    };
    std::map<Cell, BlockType> blocks;
    std::map<Cell, Direction> directions;
    std::vector<Write> writes;

    const Generators::ChunkOrigin& Origin() const override { return origin; }

    BlockType GetBlockType(int32_t x, int32_t y, int32_t z) override {
        const auto found = blocks.find({x, y, z});
        return found != blocks.end() ? found->second : fill(x, y, z);
    }

    // Like the chunk's write: without overwrite only empty cells take the block.
    void SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh, bool asPriority,
                  bool overwriteExisting, bool caveGeneration) override {
        writes.push_back(
            {x, y, z, data, updateMesh, asPriority, overwriteExisting, caveGeneration});
        if (overwriteExisting || GetBlockType(x, y, z) <= BlockType::Air) {
            blocks[{x, y, z}] = data;
        }
    }

    void SetBlockDirection(int32_t x, int32_t y, int32_t z, Direction direction) override {
        directions[{x, y, z}] = direction;
    }

    // Cells holding `type` among those written.
    std::vector<Cell> CellsOf(BlockType type) const {
        std::vector<Cell> cells;
        for (const auto& [cell, data] : blocks) {
            if (data == type) {
                cells.push_back(cell);
            }
        }
        return cells;
    }
};

}  // namespace Delvemark::Testing
