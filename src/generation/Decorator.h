#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/Random.h"
#include "generation/AnimalTypes.h"
#include "generation/CarverSettings.h"
#include "generation/GenerationSpace.h"
#include "generation/OreGenerator.h"
#include "generation/StructureNames.h"
#include "world/BlockType.h"

namespace Delvemark::Biomes {
class Biome;
}
namespace Delvemark::StructureBuilding {
class StructureData;
}

namespace Delvemark::Generators {

class FeatureWriter;
class TreeGenerator;

// The last generation pass over a new chunk. In the chunk row that holds
// sea level it scatters plants, places structures, grows trees and asks for
// herds, each column adding its biome's densities; in every chunk it then
// lays the ore veins. It also carries the carvers' settings.
//
// Every attempt draws the same numbers whatever it finds. The decorator sees
// the chunk through a FeatureWriter, which in world generation shows it as
// the seed makes it, so what it makes never depends on which neighbouring
// chunks already exist.
class Decorator : public CarverSettings {
public:
    static constexpr int32_t DeocrationsRandomSeed = 8077938;
    static constexpr size_t AnimalTypesCount = static_cast<size_t>(AnimalTypes::Last);
    static constexpr size_t StructureKinds = static_cast<size_t>(Structures::Last);

    Decorator(const GenerationSpace& space, const TreeGenerator& trees,
              const StructureBuilding::StructureData& structures);

    // The ore kinds, laid in this order.
    std::vector<OreGenerator> oreGenerators;

    // The whole pass for one chunk.
    void Decorate(FeatureWriter& chunk, BrennixFramework::Random& random);
    // Plants, structures, trees and herds.
    void GenerateDecorations(FeatureWriter& chunk, BrennixFramework::Random& random);
    void GenerateOre(OreGenerator& generator, FeatureWriter& chunk,
                     BrennixFramework::Random& random);
    // Keeps a shrunken decoration inside its cell: (x, 0, z) within +-(1 - scale) / 2.
    static glm::vec3 GetDecorationOffset(float scale, BrennixFramework::Random& random);
    // How many of something a summed chance c allows (Q = columns per chunk):
    // each further Q of chance allows one more, the first about half the time.
    static int32_t SpawnCount(float chance, int32_t squaredWidth, BrennixFramework::Random& random);

    // World height of each column's natural surface block (x + z * width), as
    // the terrain computed it for the chunk being decorated; empty when not
    // known. Where the surface lies above the chunk, the decorator takes it
    // from here instead of reading the chunk above, so what it does does not
    // depend on whether that chunk exists yet.
    std::vector<int32_t> naturalGround;

    // Working state of the chunk being decorated (generation worker only).
    std::vector<BlockType> decorationTypes;
    std::array<float, BlockTypeCount> decorationChances{};
    std::array<bool, BlockTypeCount> decorationUnderwater{};
    std::array<float, StructureKinds> structuresChance{};
    std::array<std::vector<const Biomes::Biome*>, StructureKinds> structureBiomes;
    std::array<float, AnimalTypesCount> herdsChance{};
    std::array<std::vector<const Biomes::Biome*>, AnimalTypesCount> herdBiomes;

private:
    void GeneratePlants(FeatureWriter& chunk, BrennixFramework::Random& random);
    void GenerateStructures(FeatureWriter& chunk, BrennixFramework::Random& random);
    void GenerateTrees(FeatureWriter& chunk, BrennixFramework::Random& random);
    void GenerateHerds(FeatureWriter& chunk, BrennixFramework::Random& random);
    // A random row inside the column's water in this chunk, -1 with fewer than two water rows.
    int32_t UnderwaterPosition(FeatureWriter& chunk, int32_t x, int32_t z,
                               BrennixFramework::Random& random) const;
    const Biomes::Biome& ColumnBiome(FeatureWriter& chunk, int32_t x, int32_t z) const;
    // World height of the column's ground: the highest block of the chunk that
    // is not a decoration, or the natural surface when that lies higher up.
    int32_t GroundPosition(FeatureWriter& chunk, int32_t x, int32_t z) const;
    // The highest world row the terrain fills (seaLevel + maxTerrainHeight - 1).
    int32_t HighestTerrainRow() const;
    // Whether the column's natural surface lies above that row, so the terrain
    // stops short of it.
    bool CutOffAtTerrainTop(size_t column) const;
    // Whether the block under chunk-local (x, y, z) is the biome's grass block.
    bool OnGrass(FeatureWriter& chunk, int32_t x, int32_t y, int32_t z,
                 const Biomes::Biome& biome) const;

    const GenerationSpace& space;
    const TreeGenerator& trees;
    const StructureBuilding::StructureData& structures;
};

}  // namespace Delvemark::Generators
