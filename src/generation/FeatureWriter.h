#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "generation/AnimalTypes.h"
#include "generation/BlockWriter.h"

namespace Delvemark::Biomes {
class Biome;
}

namespace Delvemark::Generators {

// What the decorator works through: a chunk's cells (local coordinates that
// may lie outside it), its column biomes, its plants and its herds.
class FeatureWriter : public BlockWriter {
public:
    // The chunk's column biomes (x + z * width); empty when unknown.
    virtual const std::vector<Biomes::Biome*>& Biomes() = 0;
    // A plant or small decoration: the raw write with its facing and, when
    // `storePlacement`, its offset and scale.
    virtual void PlaceDecoration(int32_t x, int32_t y, int32_t z, BlockType kind,
                                 Direction direction, const glm::vec3& offset, float scale,
                                 bool storePlacement) = 0;
    // A herd of `size` wanted at chunk-local (x, y, z).
    virtual void RequestHerd(int32_t x, int32_t y, int32_t z, AnimalTypes animal, int32_t size) = 0;
};

}  // namespace Delvemark::Generators
