#pragma once

#include "generation/BiomeManager.h"

namespace Delvemark::Content {

// Writes the world's biome layer stack description into the manager.
void ConfigureBiomeLayerStack(Biomes::BiomeManager& manager);

// The height noise every biome samples.
Generators::NoiseData MakeTerrainHeightNoise();

// Biomes, stack and height noise: everything the manager needs before Initialise.
void ConfigureWorldGeneration(Biomes::BiomeManager& manager);

}  // namespace Delvemark::Content
