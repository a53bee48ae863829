#pragma once

#include <cstdint>

#include "generation/ChunkRandomSeed.h"
#include "generation/WorldSettings.h"

namespace Delvemark::Generators {

// The sizes every carving and decorating pass works in: the chunk grid, the
// world's vertical layout and the seed.
struct GenerationSpace {
    int32_t chunkWidth = 16;
    int32_t chunkHeight = 32;
    // Initialise(chunkHeight) has run, so totalWorldHeight and groundLevelChunkY are set.
    WorldSettings world;
    WorldSeed worldSeed{0};

    static GenerationSpace Make(int32_t chunkWidth, int32_t chunkHeight, WorldSettings world,
                                WorldSeed worldSeed) {
        world.Initialise(chunkHeight);
        return {chunkWidth, chunkHeight, world, worldSeed};
    }
};

}  // namespace Delvemark::Generators
