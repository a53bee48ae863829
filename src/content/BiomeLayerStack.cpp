#include "content/BiomeLayerStack.h"

#include "content/BiomeCatalogue.h"

namespace Delvemark::Content {
namespace {

using Type = Biomes::BiomeManager::LayerType;

struct Entry {
    Type type;
    int32_t seed;
    int32_t parent;  // index of an earlier entry; ignored by the kinds that read no input
    int32_t parameter;
};

// Scales, counted in zooms from the sources: every path into a merge passes
// the same number of zooms, so both inputs describe the same grid. Ten zooms
// in all, so the first layers work at 1:1024 blocks.
//
//   land      0 Island, fuzzy zoom, coasts, zoom, coasts,
//               temperatures at 1:256, one temperature zoom    -> 1:128
//   rainfall 10 at 1:1024, three zooms                          -> 1:128
//   biomes   12 selection at 1:128, deep ocean, 2 zooms, coasts,
//               3 zooms, beaches at 1:4, 2 zooms, smoothing      -> 1:1
//   rivers   20 seeded from the rainfall chain at 1:128, six zooms,
//               river edges at 1:2, one zoom, smoothing          -> 1:1
//
// The river chain starts from the rainfall chain rather than from the land:
// the selection layer does not pass the world seed to its rainfall input, and
// this way the merge at the end reaches it through parent links.
constexpr Entry kStack[] = {
    /*  0 */ {Type::IslandGeneration, 1, 0, 10},
    /*  1 */ {Type::FuzzyZoom, 2000, 0, 0},
    /*  2 */ {Type::AddIslands, 1, 1, 1},
    /*  3 */ {Type::Zoom, 2001, 2, 0},
    /*  4 */ {Type::AddIslands, 2, 3, 1},
    /*  5 */ {Type::AddIslands, 50, 4, 1},
    /*  6 */ {Type::AddIslands, 70, 5, 1},
    /*  7 */ {Type::RemoveExcessOcean, 2, 6, 0},
    /*  8 */ {Type::AddTemperatures, 2, 7, 5},
    /*  9 */ {Type::TemperatureZoom, 2002, 8, 1},
    /* 10 */ {Type::AddRainfall, 3, 0, 5},
    /* 11 */ {Type::MagnifyZoom, 2003, 10, 3},
    /* 12 */ {Type::BiomeGeneration, 200, 9, 11},
    /* 13 */ {Type::DeepOcean, 4, 12, 0},
    /* 14 */ {Type::MagnifyZoom, 1000, 13, 2},
    /* 15 */ {Type::AddIslands, 3, 14, 0},
    /* 16 */ {Type::MagnifyZoom, 1002, 15, 3},
    /* 17 */ {Type::Beaches, 1000, 16, 0},
    /* 18 */ {Type::MagnifyZoom, 1005, 17, 2},
    /* 19 */ {Type::Smooth, 1000, 18, 1},
    /* 20 */ {Type::InitialiseRivers, 100, 11, 0},
    /* 21 */ {Type::MagnifyZoom, 1003, 20, 6},
    /* 22 */ {Type::RiverGeneration, 1, 21, 1},
    /* 23 */ {Type::MagnifyZoom, 1006, 22, 1},
    /* 24 */ {Type::Smooth, 1004, 23, 1},
    /* 25 */ {Type::MergeRivers, 100, 19, 24},
};

}  // namespace

void ConfigureBiomeLayerStack(Biomes::BiomeManager& manager) {
    manager.generationTypes.clear();
    manager.generationSeeds.clear();
    manager.parentLayer.clear();
    manager.otherParameters.clear();
    for (const Entry& entry : kStack) {
        manager.generationTypes.push_back(entry.type);
        manager.generationSeeds.push_back(entry.seed);
        manager.parentLayer.push_back(entry.parent);
        manager.otherParameters.push_back(entry.parameter);
    }
}

Generators::NoiseData MakeTerrainHeightNoise() {
    // Four octaves from a 100-block wavelength; the octave sum stays within
    // about -1.9...1.9, so offset by 1 and halved most columns fall in 0...1.
    Generators::NoiseData noise(0.01, 1.0, 0.5, 4);
    noise.givenMax = 1.0f;
    noise.scale = 0.5f;
    return noise;
}

void ConfigureWorldGeneration(Biomes::BiomeManager& manager) {
    manager.biomes = MakeBiomes();
    manager.terrainHeightNoise = MakeTerrainHeightNoise();
    ConfigureBiomeLayerStack(manager);
}

}  // namespace Delvemark::Content
