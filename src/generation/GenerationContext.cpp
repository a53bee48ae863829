/*
 * Wires the biome manager, settings, random generator and terrain generator of one world together,
 * then starts them in order.
 */
#include "generation/GenerationContext.h"

namespace Delvemark::Generators {

GenerationContext::GenerationContext(WorldSeed worldSeed, const WorldSettings& worldSettings,
                                     int32_t chunkWidth, int32_t chunkHeight)
    : worldSeed(worldSeed),
      chunkWidth(chunkWidth),
      chunkHeight(chunkHeight),
      settings(worldSettings),
      threadedRandom(worldSeed.value),
      terrain(biomeManager, settings, threadedRandom, worldSeed, chunkWidth) {
    settings.Initialise(chunkHeight);
}

bool GenerationContext::Initialise() {
    // The && stops at the first failure, so the terrain generator starts only on a working biome
    // stack.
    ready = biomeManager.Initialise(worldSeed.value) && terrain.Initialise();
    return ready;
}

}  // namespace Delvemark::Generators
