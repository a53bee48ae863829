#pragma once

#include <cstdint>
#include <vector>

#include "world/BlockType.h"

namespace Delvemark::Biomes {
class Biome;
}

namespace Delvemark::Generators {

// What the terrain pass needs of the box it fills: its place, its size, the
// raw block write (without overwrite only into Uncalculated cells), the height
// record that only rises, and the per-column biome list.
class TerrainBlockTarget {
public:
    virtual ~TerrainBlockTarget() = default;

    virtual int32_t IndexX() const = 0;
    virtual int32_t IndexY() const = 0;
    virtual int32_t IndexZ() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;

    virtual void SetBlockRaw(int32_t x, int32_t y, int32_t z, BlockType block,
                             bool overwriteExisting) = 0;
    virtual void MaxBlockHeight(int32_t value) = 0;
    virtual int32_t CurrentMaxBlockHeight() const = 0;
    virtual std::vector<Biomes::Biome*>& BiomeData() = 0;
};

}  // namespace Delvemark::Generators
