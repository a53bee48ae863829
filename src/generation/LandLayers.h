#pragma once

#include "generation/GenerationLayer.h"

namespace Delvemark::Generators {

// Values from the biome-selection layer on are packed (Biome::CreateRawData);
// a packed value of at least this is land.
constexpr int32_t PackedLandThreshold = 1000000;

// The first layer: scatters land (1) on ocean (0), one cell in islandSpawnChance.
class IslandGenerationLayer : public GenerationLayer {
public:
    IslandGenerationLayer(int64_t seed, int32_t islandSpawnChance)
        : GenerationLayer(seed), islandSpawnChance(islandSpawnChance) {}

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;

    int32_t islandSpawnChance;
};

// Grows and erodes coasts by looking at the four diagonal neighbours. Works on
// plain 0/1 land values (simpleData) or on packed biome values.
//
// Reads the parent's rectangle from the request's own corner, not one cell up
// and left, so its answer is shifted by one cell against its input.
class AddIslandGenerationLayer : public GenerationLayer {
public:
    AddIslandGenerationLayer(int64_t seed, GenerationLayer* parent, bool simpleData)
        : GenerationLayer(seed, parent), simpleData(simpleData) {}

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;

    bool simpleData;

private:
    int32_t SimpleCell(int32_t centre, int32_t topLeft, int32_t topRight, int32_t bottomLeft,
                       int32_t bottomRight);
    int32_t PackedCell(int32_t centre, int32_t topLeft, int32_t topRight, int32_t bottomLeft,
                       int32_t bottomRight);
};

// Breaks up wide oceans: an ocean cell among ocean becomes land half the time.
class RemoveOceanExcessGenerationLayer : public GenerationLayer {
public:
    using GenerationLayer::GenerationLayer;

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;
};

// Ocean far from land gets a rainfall near the top of the ocean biome's range,
// which the height rule turns into deeper water.
class DeepOceanGeneration : public GenerationLayer {
public:
    // oceanRainfallRange: the ocean biome's maxRainFall - minRainFall (at least 10).
    DeepOceanGeneration(int64_t seed, GenerationLayer* parent, int32_t oceanRainfallRange)
        : GenerationLayer(seed, parent), oceanRainfallRange(oceanRainfallRange) {}

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;

    int32_t oceanRainfallRange;
};

// Land next to ocean becomes beach, keeping its climate.
class BeachGenerationLayer : public GenerationLayer {
public:
    using GenerationLayer::GenerationLayer;

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;
};

}  // namespace Delvemark::Generators
