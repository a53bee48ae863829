#pragma once

#include "generation/GenerationLayer.h"

namespace Delvemark::Biomes {
class BiomeSelection;
}

namespace Delvemark::Generators {

// Replaces land (non-zero) by a bare temperature 1...39; ocean stays 0.
class AddTemperaturesGenerationLayer : public GenerationLayer {
public:
    AddTemperaturesGenerationLayer(int64_t seed, GenerationLayer* parent, int32_t temperatureRange)
        : GenerationLayer(seed, parent), temperatureRange(temperatureRange) {}

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;

    int32_t temperatureRange;
};

// A rainfall 0...39 for every cell; reads no input.
class AddRainfall : public GenerationLayer {
public:
    AddRainfall(int64_t seed, int32_t rainfallRange)
        : GenerationLayer(seed), rainfallRange(rainfallRange) {}

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;

    int32_t rainfallRange;
};

// Picks a biome for every land cell from its temperature (the parent) and its
// rainfall (the second input) and packs id, temperature and rainfall. Ocean
// cells keep the bare rainfall.
//
// Does not seed its rainfall input: that chain gets the world seed only if the
// stack's last layer reaches it through parent links as well.
class BiomeGeneration : public GenerationLayer {
public:
    BiomeGeneration(int64_t seed, GenerationLayer* parent, GenerationLayer* rainFallDataLayer,
                    Biomes::BiomeSelection& selection)
        : GenerationLayer(seed, parent),
          rainFallDataLayer(rainFallDataLayer),
          selection(selection) {}

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;

    GenerationLayer* rainFallDataLayer;

private:
    Biomes::BiomeSelection& selection;
};

}  // namespace Delvemark::Generators
