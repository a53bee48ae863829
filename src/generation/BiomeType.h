#pragma once

#include <cstdint>

namespace Delvemark::Biomes {

// The kind of a biome. The stack's fixed ids use the same numbers: 0 ocean,
// 1 the fallback land biome, 7 river, 8 beach.
enum class BiomeType : int32_t {
    Ocean = 0,
    Plains = 1,
    Desert = 2,
    StoneMountains = 3,
    Forest = 4,
    Taiga = 5,
    Swamp = 6,
    River = 7,
    Beach = 8,
    Jungle = 9,
    BirchForest = 10,
    MegaTaiga = 11,
    Savanna = 12,
    Last = 13,
};

constexpr int32_t BiomeTypeCount = 13;

// "Ocean", "StoneMountains", ...; "Unknown" outside 0...12.
const char* BiomeTypeName(BiomeType type);

// Band edges of the temperature scale.
struct BiomeData {
    static constexpr int32_t FreezingTemperature = 10;
    static constexpr int32_t ColdTemperature = 20;
    static constexpr int32_t WarmTemperature = 30;
    static constexpr int32_t HotTemperature = 40;
};

}  // namespace Delvemark::Biomes
