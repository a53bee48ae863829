/*
 * Builds the world's biomes as plain data: climate ranges, terrain heights, surface blocks, trees,
 * plants, herds and structures. Each maker starts from MakeBiome, when climate chooses the biome,
 * or from MakeFixedBiome, when position does, and then fills the object through the Set and Add
 * helpers. MakeBiomes calls the makers in biome id order and returns the finished list. The
 * helpers write only to the biome they are given and nothing is kept between calls, so each call
 * yields new biomes.
 */
#include "content/BiomeCatalogue.h"

#include <memory>

#include "generation/Biome.h"

namespace Delvemark::Content {
namespace {

using Biomes::Biome;
using Biomes::BiomeType;

// Open range bounds for a band of whole values lo...hi.
struct Band {
    // Both ends belong to the band; MakeBiome widens them by one to get the open bounds a biome
    // stores.
    int32_t lo;
    int32_t hi;
};
// Temperature bands. They touch without overlapping (9 then 10, 19 then 20), so moving one edge
// means moving its neighbour's too.
constexpr Band Freezing{1, 9};
constexpr Band Cold{10, 19};
constexpr Band Mild{20, 29};
constexpr Band Hot{30, 39};
// Rainfall bands, which start at 0 where temperature starts at 1. Both kinds have the type Band,
// so swapped arguments to MakeBiome still compile.
constexpr Band Dry{0, 9};
constexpr Band Moderate{10, 19};
constexpr Band Wet{20, 29};
constexpr Band Soaked{30, 39};

// Trees grow on the land band above the sea.
constexpr int32_t TreeLineLow = 86;
// SetTrees gives both limits to every biome with trees, so a change here moves them all.
constexpr int32_t TreeLineHigh = 98;

// One plant of a biome. The count is stored as written, unlike the tree count, which SetTrees
// divides by 256: write 0.25 for a quarter per column, not 64 per chunk.
struct Decoration {
    BlockType type;
    float countPerColumn;
    float minScale;
    float maxScale;
    bool underwater = false;
};

// One kind of animal in a biome; AddHerds spreads its four values over four lists.
struct Herd {
    AnimalTypes type;
    float chance;
    int32_t minSize;
    int32_t maxSize;
};

// One structure of a biome. The rows below name only type and chance, so both heights stay at -1
// and the structures stand on the ground.
struct Placement {
    Structures type;
    float chance;
    // Below 0: on the ground.
    int32_t minHeight = -1;
    int32_t maxHeight = -1;
};

// Widens each band by one on both sides because the ranges are open. Freezing 1...9 is stored as 0
// and 10, Cold 10...19 as 9 and 20, so temperature 9 fits only the first and 10 only the second.
// Stored unwidened, the edge values would fit neither.
std::unique_ptr<Biome> MakeBiome(BiomeType type, Band temperature, Band rainfall) {
    auto biome = std::make_unique<Biome>();
    biome->type = type;
    biome->minTemperature = temperature.lo - 1;
    biome->maxTemperature = temperature.hi + 1;
    biome->minRainFall = rainfall.lo - 1;
    biome->maxRainFall = rainfall.hi + 1;
    return biome;
}

// A biome the stack places by position, never by climate.
std::unique_ptr<Biome> MakeFixedBiome(BiomeType type) {
    auto biome = std::make_unique<Biome>();
    biome->type = type;
    // This flag, not an empty range, keeps the biome out of the climate choice, which leaves
    // MakeOcean free to use the rainfall range for depth.
    biome->placeable = false;
    return biome;
}

// Takes one range for ordinary ground and one for hilly ground, lower bound first in each. Values
// below 0 lie under the sea line.
void SetHeights(Biome& biome, float minHeight, float maxHeight, float minHilly, float maxHilly) {
    biome.minHeight = minHeight;
    biome.maxHeight = maxHeight;
    biome.minHillyHeight = minHilly;
    biome.maxHillyHeight = maxHilly;
}

// Biomes that skip this call, such as plains and forest, keep the blocks a new Biome starts with.
void SetSurface(Biome& biome, BlockType grass, BlockType dirt, BlockType stone = BlockType::Stone) {
    biome.grassBlock = grass;
    biome.dirtBlock = dirt;
    biome.stoneBlock = stone;
}

// The decorator sums treesPerChunk over every column of a chunk, so a chunk
// wholly of this biome gets perChunk attempts.
constexpr float ColumnsPerChunk = 16.0f * 16.0f;

void SetTrees(Biome& biome, TreeType tree, float perChunk) {
    biome.treeType = tree;
    // Forest's 6 becomes 6 / 256 per column. A chunk half forest and half plains sums 128 columns
    // of each, 3 + 0.15, so it gets 3.15 attempts and tree density blends across borders.
    biome.treesPerChunk = perChunk / ColumnsPerChunk;
    biome.minTreeLevel = TreeLineLow;
    biome.maxTreeLevel = TreeLineHigh;
}

// Index i of all six lists describes the same plant, so each pass must push to every one of them;
// a skipped push would shift the later plants' values.
void AddDecorations(Biome& biome, std::initializer_list<Decoration> decorations) {
    for (const Decoration& decoration : decorations) {
        biome.decorationTypes.push_back(decoration.type);
        biome.decorationUnderwater.push_back(decoration.underwater);
        biome.decoratorSpawnCountPerChunk.push_back(decoration.countPerColumn);
        biome.minDecorationScale.push_back(decoration.minScale);
        biome.maxDecorationScale.push_back(decoration.maxScale);
        // Most plants near full size, a few small ones.
        biome.decortionScaleDistribution.push_back(
            ScaleCurve{{{0.0f, 0.0f}, {0.3f, 0.7f}, {1.0f, 1.0f}}});
    }
}

// Keeps the four herd lists in step, as AddDecorations does for plants.
void AddHerds(Biome& biome, std::initializer_list<Herd> herds) {
    for (const Herd& herd : herds) {
        biome.herdTypes.push_back(herd.type);
        biome.herdSpawnChance.push_back(herd.chance);
        biome.minHerdSize.push_back(herd.minSize);
        biome.maxHerdSize.push_back(herd.maxSize);
    }
}

// Appends like the other Add helpers, so a second call adds structures rather than replacing the
// first ones.
void AddStructures(Biome& biome, std::initializer_list<Placement> placements) {
    for (const Placement& placement : placements) {
        biome.structureTypes.push_back(placement.type);
        biome.structureSpawnChance.push_back(placement.chance);
        biome.minStructureSpawnHeight.push_back(placement.minHeight);
        biome.maxStructureSpawnHeight.push_back(placement.maxHeight);
    }
}

std::unique_ptr<Biome> MakeOcean() {
    auto ocean = MakeFixedBiome(BiomeType::Ocean);
    // The rainfall range maps an ocean cell's rainfall to its depth; deep
    // ocean, placed far from land, carries rainfall near the top of it.
    ocean->minRainFall = 0;
    ocean->maxRainFall = 40;
    // Sand stands in for both the grass and the dirt layer, so the sea floor has no soil.
    SetSurface(*ocean, BlockType::Sand, BlockType::Sand);
    SetHeights(*ocean, -0.9f, -0.4f, -1.6f, -0.8f);
    AddHerds(*ocean, {{AnimalTypes::Driftjelly, 0.3f, 2, 5}, {AnimalTypes::Reefgem, 0.2f, 1, 3}});
    return ocean;
}

std::unique_ptr<Biome> MakePlains() {
    // Joins two bands on each axis: temperature 10...29 and rainfall 0...19, stored as 9 and 30,
    // -1 and 20.
    auto plains = MakeBiome(BiomeType::Plains, {Cold.lo, Mild.hi}, {Dry.lo, Moderate.hi});
    SetHeights(*plains, 0.05f, 0.2f, 0.15f, 0.35f);
    SetTrees(*plains, TreeType::Oak, 0.3f);
    AddDecorations(*plains, {{BlockType::GrassDecoration, 0.25f, 0.6f, 1.0f},
                             {BlockType::ThickerGrassDecoration, 0.08f, 0.7f, 1.0f},
                             {BlockType::Poppy, 0.02f, 0.8f, 1.0f},
                             {BlockType::Tulip, 0.02f, 0.8f, 1.0f}});
    AddHerds(*plains, {{AnimalTypes::Zapple, 0.5f, 2, 4}, {AnimalTypes::Lumewool, 0.4f, 2, 5}});
    AddStructures(*plains,
                  {{Structures::VillageHouse, 0.03f}, {Structures::StoneWallSection, 0.02f}});
    return plains;
}

std::unique_ptr<Biome> MakeDesert() {
    auto desert = MakeBiome(BiomeType::Desert, Hot, Dry);
    SetSurface(*desert, BlockType::Sand, BlockType::Sand);
    SetHeights(*desert, 0.05f, 0.25f, 0.1f, 0.4f);
    // Cacti are planted as trees, so they obey the tree limits, not the plant list.
    SetTrees(*desert, TreeType::Cactus, 1.0f);
    AddDecorations(*desert, {{BlockType::Deadbush, 0.03f, 0.6f, 1.0f}});
    AddHerds(*desert, {{AnimalTypes::Pebblox, 0.2f, 1, 3}});
    AddStructures(*desert, {{Structures::SpiralSteps, 0.02f}});
    return desert;
}

std::unique_ptr<Biome> MakeStoneMountains() {
    auto mountains = MakeBiome(BiomeType::StoneMountains, Freezing, {Dry.lo, Moderate.hi});
    // Snow lies straight on rock, since the dirt layer is stone as well.
    SetSurface(*mountains, BlockType::Snow, BlockType::Stone);
    SetHeights(*mountains, 0.4f, 0.8f, 0.7f, 1.1f);
    SetTrees(*mountains, TreeType::Spruce, 0.5f);
    AddHerds(*mountains, {{AnimalTypes::Pebblox, 0.4f, 1, 3}});
    AddStructures(*mountains, {{Structures::WeirdHut, 0.02f}});
    return mountains;
}

std::unique_ptr<Biome> MakeForest() {
    // Shares the Mild band with the swamp; only rainfall, 20...29 here and 30...39 there,
    // separates the two.
    auto forest = MakeBiome(BiomeType::Forest, Mild, Wet);
    SetHeights(*forest, 0.1f, 0.3f, 0.25f, 0.5f);
    SetTrees(*forest, TreeType::Oak, 6.0f);
    AddDecorations(*forest, {{BlockType::GrassDecoration, 0.15f, 0.6f, 1.0f},
                             {BlockType::AlternateGrassDecoration, 0.08f, 0.6f, 1.0f},
                             {BlockType::Poppy, 0.01f, 0.8f, 1.0f}});
    AddHerds(*forest, {{AnimalTypes::Zapple, 0.4f, 2, 4}});
    AddStructures(*forest, {{Structures::WeirdHut, 0.02f}});
    return forest;
}

std::unique_ptr<Biome> MakeTaiga() {
    auto taiga = MakeBiome(BiomeType::Taiga, Freezing, Wet);
    SetHeights(*taiga, 0.1f, 0.35f, 0.2f, 0.5f);
    SetTrees(*taiga, TreeType::Pine, 5.0f);
    AddDecorations(*taiga, {{BlockType::GrassDecoration, 0.1f, 0.5f, 0.9f}});
    AddHerds(*taiga, {{AnimalTypes::Lumewool, 0.4f, 3, 6}});
    return taiga;
}

std::unique_ptr<Biome> MakeSwamp() {
    auto swamp = MakeBiome(BiomeType::Swamp, Mild, Soaked);
    // Low enough that some columns lie under the sea line and flood.
    SetHeights(*swamp, -0.1f, 0.08f, -0.15f, 0.12f);
    SetTrees(*swamp, TreeType::Oak, 2.0f);
    AddDecorations(*swamp, {{BlockType::Reed, 0.05f, 0.8f, 1.0f},
                            {BlockType::ThickerGrassDecoration, 0.1f, 0.6f, 1.0f}});
    AddHerds(*swamp, {{AnimalTypes::Puddlet, 0.5f, 2, 5}});
    return swamp;
}

std::unique_ptr<Biome> MakeRiver() {
    auto river = MakeFixedBiome(BiomeType::River);
    SetSurface(*river, BlockType::Sand, BlockType::Sand);
    // Both ranges are equal, so hilliness leaves the river bed's depth alone; the beach does the
    // same.
    SetHeights(*river, -0.45f, -0.2f, -0.45f, -0.2f);
    return river;
}

std::unique_ptr<Biome> MakeBeach() {
    auto beach = MakeFixedBiome(BiomeType::Beach);
    SetSurface(*beach, BlockType::Sand, BlockType::Sand);
    SetHeights(*beach, 0.0f, 0.08f, 0.0f, 0.08f);
    AddHerds(*beach, {{AnimalTypes::Brinehorn, 0.3f, 1, 3}});
    return beach;
}

std::unique_ptr<Biome> MakeJungle() {
    // Covers both wet bands, rainfall 20...39, because hot land has no separate Soaked biome.
    auto jungle = MakeBiome(BiomeType::Jungle, Hot, {Wet.lo, Soaked.hi});
    SetHeights(*jungle, 0.15f, 0.4f, 0.3f, 0.6f);
    SetTrees(*jungle, TreeType::Oak, 8.0f);
    AddDecorations(*jungle, {{BlockType::ThickerGrassDecoration, 0.3f, 0.7f, 1.0f},
                             {BlockType::AlternateGrassDecoration, 0.15f, 0.7f, 1.0f},
                             {BlockType::Pumpkin, 0.005f, 1.0f, 1.0f}});
    AddHerds(*jungle, {{AnimalTypes::Zapple, 0.3f, 1, 3}});
    AddStructures(*jungle, {{Structures::SpiralSteps, 0.02f}});
    return jungle;
}

std::unique_ptr<Biome> MakeBirchForest() {
    auto birch = MakeBiome(BiomeType::BirchForest, Cold, {Wet.lo, Soaked.hi});
    SetHeights(*birch, 0.1f, 0.3f, 0.2f, 0.45f);
    SetTrees(*birch, TreeType::Birch, 5.0f);
    AddDecorations(*birch, {{BlockType::GrassDecoration, 0.15f, 0.6f, 1.0f},
                            {BlockType::Tulip, 0.02f, 0.8f, 1.0f}});
    AddHerds(*birch, {{AnimalTypes::Lumewool, 0.3f, 2, 4}});
    return birch;
}

std::unique_ptr<Biome> MakeMegaTaiga() {
    auto megaTaiga = MakeBiome(BiomeType::MegaTaiga, Freezing, Soaked);
    SetHeights(*megaTaiga, 0.15f, 0.4f, 0.3f, 0.6f);
    SetTrees(*megaTaiga, TreeType::Spruce, 7.0f);
    AddDecorations(*megaTaiga, {{BlockType::GrassDecoration, 0.1f, 0.5f, 0.9f}});
    AddHerds(*megaTaiga, {{AnimalTypes::Lumewool, 0.3f, 3, 6}});
    return megaTaiga;
}

std::unique_ptr<Biome> MakeSavanna() {
    auto savanna = MakeBiome(BiomeType::Savanna, Hot, Moderate);
    SetSurface(*savanna, BlockType::Grass, BlockType::DryDirt);
    // Names grass explicitly, because SetSurface sets all the surface blocks and only the dirt
    // differs here.
    SetHeights(*savanna, 0.08f, 0.25f, 0.15f, 0.35f);
    SetTrees(*savanna, TreeType::African, 1.5f);
    AddDecorations(*savanna, {{BlockType::SavanaGrass, 0.25f, 0.6f, 1.0f},
                              {BlockType::SavanaDecoration, 0.05f, 0.7f, 1.0f}});
    AddHerds(*savanna, {{AnimalTypes::Brinehorn, 0.4f, 2, 5}});
    AddStructures(*savanna, {{Structures::StoneWallSection, 0.02f}});
    return savanna;
}

}  // namespace

// The position in the list is the biome's id, so a new biome goes where its id says and the order
// of these calls must not change.
Biomes::BiomeList MakeBiomes() {
    Biomes::BiomeList biomes;
    biomes.push_back(MakeOcean());
    biomes.push_back(MakePlains());
    biomes.push_back(MakeDesert());
    biomes.push_back(MakeStoneMountains());
    biomes.push_back(MakeForest());
    biomes.push_back(MakeTaiga());
    biomes.push_back(MakeSwamp());
    biomes.push_back(MakeRiver());
    biomes.push_back(MakeBeach());
    biomes.push_back(MakeJungle());
    biomes.push_back(MakeBirchForest());
    biomes.push_back(MakeMegaTaiga());
    biomes.push_back(MakeSavanna());
    return biomes;
}

}  // namespace Delvemark::Content
