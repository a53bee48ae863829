#pragma once

#include "generation/GenerationLayer.h"

namespace Delvemark::Generators {

// River biome id, and the mark the river layer leaves where a river runs.
constexpr int32_t RiverMark = 7;
constexpr int32_t NoRiverMark = -1;

// Seeds rivers: land cells (input at least 1) get 2 or 3 at random, ocean 0.
// Rivers later run where neighbouring seeds differ.
class InitialiseRiverGeneration : public GenerationLayer {
public:
    using GenerationLayer::GenerationLayer;

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;

    static int32_t ClampData(int32_t input) { return input < 4 ? input : 2 + (input & 1); }
};

// Marks 7 wherever a cell differs from one of its edge neighbours, -1 elsewhere,
// then widens the marks by thickness - 1 cells towards -x and -z.
class RiverGeneration : public GenerationLayer {
public:
    RiverGeneration(int64_t seed, GenerationLayer* parent, int32_t thickness)
        : GenerationLayer(seed, parent), thickness(thickness) {}

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;

    int32_t thickness;
};

// Lays the river chain over the biome chain: land marked 7 becomes the river
// biome with its climate kept.
class MergeRivers : public GenerationLayer {
public:
    MergeRivers(int64_t seed, GenerationLayer* parent, GenerationLayer* riverPatternGeneratorChain)
        : GenerationLayer(seed, parent), riverPatternGeneratorChain(riverPatternGeneratorChain) {}

    void SetWorldGenerationSeed(int64_t seed) override;
    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;

    GenerationLayer* riverPatternGeneratorChain;
};

}  // namespace Delvemark::Generators
