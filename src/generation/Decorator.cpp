/*
 * Places ores, plants, structures, trees and herds in a chunk whose terrain is already laid.
 * Decorate reseeds the generator from the chunk's position, runs the surface steps in the
 * ground-level row, then the ore veins in every chunk. The surface steps share a pattern: add up
 * chances over the columns' biomes, turn the sum into a number of attempts, pick a column and look
 * for its ground with GroundPosition. All steps draw from one generator in turn, so an added or
 * removed draw moves everything placed after it.
 */
#include "generation/Decorator.h"

#include <algorithm>

#include "framework/BrenMaths.h"
#include "framework/ExtensionMethods.h"
#include "generation/Biome.h"
#include "generation/FeatureWriter.h"
#include "generation/StructureData.h"
#include "generation/TreeGenerator.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"

using BrennixFramework::ExtensionMethods;
using BrennixFramework::Random;

namespace Delvemark::Generators {

namespace {

template <typename T>
T At(const std::vector<T>& values, size_t index, T fallback) {
    // The biome's lists run in parallel but may differ in length; a missing entry takes the
    // fallback instead of reading past the end.
    return index < values.size() ? values[index] : fallback;
}

// Position of the first entry naming `kind`, or the list's length.
template <typename T>
size_t FirstOf(const std::vector<T>& values, T kind) {
    // The list's length as an answer works with At, which then returns its fallback.
    return static_cast<size_t>(std::find(values.begin(), values.end(), kind) - values.begin());
}

// Over the chunk's columns: each kind's summed chance from the column's biome,
// and that biome once for every entry naming the kind. Kinds past the end are
// left out.
template <typename Kind, size_t Count>
void TallyKinds(const std::vector<Biomes::Biome*>& columns,
                std::vector<Kind> Biomes::Biome::*kindsOf,
                std::vector<float> Biomes::Biome::*chancesOf, std::array<float, Count>& chances,
                std::array<std::vector<const Biomes::Biome*>, Count>& biomes) {
    chances.fill(0.0f);
    for (auto& list : biomes) {
        list.clear();
    }
    for (const Biomes::Biome* biome : columns) {
        if (biome == nullptr) {
            continue;
        }
        const std::vector<Kind>& kinds = biome->*kindsOf;
        for (size_t entry = 0; entry < kinds.size(); entry++) {
            const auto kind = static_cast<size_t>(kinds[entry]);
            if (kind >= Count) {
                continue;
            }
            chances[kind] += At(biome->*chancesOf, entry, 0.0f);
            // Repeating the biome for each column weights a later uniform pick: a biome covering
            // 200 of 256 columns is chosen 200 times in 256.
            biomes[kind].push_back(biome);
        }
    }
}

}  // namespace

Decorator::Decorator(const GenerationSpace& space, const TreeGenerator& trees,
                     const StructureBuilding::StructureData& structures)
    : space(space), trees(trees), structures(structures) {}

void Decorator::Decorate(FeatureWriter& chunk, Random& random) {
    const ChunkOrigin& origin = chunk.Origin();
    // Has to come before any draw, or the result would depend on which chunks this worker handled
    // earlier.
    ChangeRandomSeed(random, space.worldSeed, origin.indexX, origin.indexY, origin.indexZ,
                     DeocrationsRandomSeed);
    const size_t columns =
        static_cast<size_t>(space.chunkWidth) * static_cast<size_t>(space.chunkWidth);
    // The surface steps index the biome list by column, so they need one entry for each of the
    // width * width columns.
    if (origin.chunkRow == space.world.groundLevelChunkY && chunk.Biomes().size() == columns) {
        GenerateDecorations(chunk, random);
    }
    for (OreGenerator& generator : oreGenerators) {
        GenerateOre(generator, chunk, random);
    }
}

void Decorator::GenerateDecorations(FeatureWriter& chunk, Random& random) {
    // The order is part of the world's result, as each step continues the random sequence where
    // the one before stopped.
    GeneratePlants(chunk, random);
    GenerateStructures(chunk, random);
    GenerateTrees(chunk, random);
    GenerateHerds(chunk, random);
}

void Decorator::GenerateOre(OreGenerator& generator, FeatureWriter& chunk, Random& random) {
    generator.GenerateVeins(chunk, random, space);
}

glm::vec3 Decorator::GetDecorationOffset(float scale, Random& random) {
    // Half the room a scaled-down decoration leaves in its cell: scale 0.5 gives a shift of -0.25
    // to 0.25, and scale 1 gives none, though both draws are still made.
    const float spread = (1.0f - scale) * 0.5f;
    const float x = -spread + 2.0f * spread * ExtensionMethods::NextFloat(random);
    const float z = -spread + 2.0f * spread * ExtensionMethods::NextFloat(random);
    return {x, 0.0f, z};
}

// Turns a chance summed over the chunk's columns into a count. Each round must roll above a random
// bar, then lowers the chance by squaredWidth, so the count is limited by how often that fits.
// With a width of 16 and a chance of 300, a bar of 40 and a roll of 200 count one; 44 is left, and
// a bar of 100 then ends the loop.
int32_t Decorator::SpawnCount(float chance, int32_t squaredWidth, Random& random) {
    int32_t count = 0;
    while (true) {
        const int32_t bar = random.Next(squaredWidth);
        if (random.Next(BrennixFramework::BrenMaths::ToInt(chance)) <= bar) {
            break;
        }
        count++;
        chance -= static_cast<float>(squaredWidth);
        if (chance <= 0.0f) {
            break;
        }
    }
    return count;
}

const Biomes::Biome& Decorator::ColumnBiome(FeatureWriter& chunk, int32_t x, int32_t z) const {
    // Columns are stored row by row along z: with a width of 16, x = 3 and z = 2 is entry 35.
    return *chunk.Biomes()[static_cast<size_t>(x + z * space.chunkWidth)];
}

int32_t Decorator::HighestTerrainRow() const {
    // A world row, not a chunk-local one; with sea level 64 and terrain height 64 it is 127.
    return space.world.seaLevel + space.world.maxTerrainHeight - 1;
}

bool Decorator::CutOffAtTerrainTop(size_t column) const {
    return column < naturalGround.size() && naturalGround[column] > HighestTerrainRow();
}

// Returns the ground as a world row, or -1 when the scan finds none. Ground above this chunk is
// answered from naturalGround without reading blocks: for a chunk covering rows 64 to 127, a
// recorded height of 130 is returned as it stands, unless the terrain ends below it. Callers
// subtract indexY and add 1 to get the local row above the ground.
int32_t Decorator::GroundPosition(FeatureWriter& chunk, int32_t x, int32_t z) const {
    const size_t column = static_cast<size_t>(x + z * space.chunkWidth);
    const int32_t indexY = chunk.Origin().indexY;
    int32_t highestRow = space.chunkHeight - 1;
    if (column < naturalGround.size() && naturalGround[column] >= indexY + space.chunkHeight) {
        if (!CutOffAtTerrainTop(column)) {
            return naturalGround[column];
        }
        // The ground height rises past the rows the terrain fills, so the
        // column ends at the terrain's top row with whatever block the rules
        // put there: the ground is the highest block that is really there.
        highestRow = HighestTerrainRow() - indexY;
    }
    for (int32_t y = highestRow; y >= 0; y--) {
        const BlockType type = chunk.GetBlockType(x, y, z);
        // Decorations are passed over, so plants set earlier do not raise the ground for later
        // trees and herds.
        if (type > BlockType::Air && !BlockDatabase::Find(type).isDecoration) {
            return indexY + y;
        }
    }
    return -1;
}

// Takes y as a chunk-local row, the one the object will stand in. When y equals the chunk height,
// the block below is still the chunk's top row and is read normally.
bool Decorator::OnGrass(FeatureWriter& chunk, int32_t x, int32_t y, int32_t z,
                        const Biomes::Biome& biome) const {
    if (y - 1 >= space.chunkHeight && !naturalGround.empty() &&
        !CutOffAtTerrainTop(static_cast<size_t>(x + z * space.chunkWidth))) {
        // A natural surface above this chunk: the terrain lays the biome's
        // grass block there (it lies above sea level).
        return true;
    }
    return chunk.GetBlockType(x, y - 1, z) == biome.grassBlock;
}

int32_t Decorator::UnderwaterPosition(FeatureWriter& chunk, int32_t x, int32_t z,
                                      Random& random) const {
    // The chunk's own query draws from the generator its services hold; the
    // pass draws from its own, so the draw belongs to this pass whatever is wired.
    int32_t lowest = -1;
    int32_t highest = -1;
    for (int32_t y = 0; y < space.chunkHeight; y++) {
        if (chunk.GetBlockType(x, y, z) == BlockType::Water) {
            if (lowest < 0) {
                lowest = y;
            }
            highest = y;
        }
    }
    // The upper bound is exclusive, so the topmost water block is not picked and the plant has
    // water above it: water in rows 10 to 14 gives 10 to 13. Fewer than two rows give -1 without a
    // draw.
    return highest > 0 && lowest < highest ? random.Next(lowest, highest) : -1;
}

void Decorator::GeneratePlants(FeatureWriter& chunk, Random& random) {
    decorationChances.fill(0.0f);
    decorationTypes.clear();
    for (const Biomes::Biome* biome : chunk.Biomes()) {
        if (biome == nullptr) {
            continue;
        }
        for (size_t k = 0; k < biome->decorationTypes.size(); k++) {
            const BlockType kind = biome->decorationTypes[k];
            const auto index = static_cast<size_t>(kind);
            // Checked before the value is used as an index into the per-kind arrays.
            if (!IsRealBlockType(static_cast<int32_t>(kind))) {
                continue;
            }
            if (std::find(decorationTypes.begin(), decorationTypes.end(), kind) ==
                decorationTypes.end()) {
                // Kinds keep the order in which the columns first name them; the placing loop
                // follows it, so it also decides which draws each kind gets.
                decorationTypes.push_back(kind);
                decorationUnderwater[index] = At(biome->decorationUnderwater, k, false);
            }
            // Adds up per column: 0.05 in each of 256 columns makes 12.8, and the loop below
            // rounds that up to 13 attempts.
            decorationChances[index] += At(biome->decoratorSpawnCountPerChunk, k, 0.0f);
        }
    }

    const int32_t indexY = chunk.Origin().indexY;
    for (const BlockType kind : decorationTypes) {
        const float chances = decorationChances[static_cast<size_t>(kind)];
        for (int32_t attempt = 0; static_cast<float>(attempt) < chances; attempt++) {
            const int32_t x = random.Next(space.chunkWidth);
            const int32_t z = random.Next(space.chunkWidth);
            const Biomes::Biome& biome = ColumnBiome(chunk, x, z);
            const int32_t found = biome.CanSpawnDecoration(kind);
            // The attempt is spent even though this column's biome lacks the kind, which keeps the
            // number of plants in proportion to the area of the biomes that have it.
            if (found < 0) {
                continue;
            }
            const auto d = static_cast<size_t>(found);
            // Whether it grows under water is the column's own biome's choice.
            const int32_t e = At(biome.decorationUnderwater, d, false)
                                  ? UnderwaterPosition(chunk, x, z, random)
                                  : GroundPosition(chunk, x, z) - indexY + 1;
            // The scale and offset are drawn before the spot is judged, so an
            // attempt draws the same numbers whether or not it succeeds.
            const float minScale = At(biome.minDecorationScale, d, 1.0f);
            const float maxScale = At(biome.maxDecorationScale, d, 1.0f);
            const float draw = ExtensionMethods::NextFloat(random);
            const float share = d < biome.decortionScaleDistribution.size()
                                    ? biome.decortionScaleDistribution[d].Evaluate(draw)
                                    : draw;
            // The share is clamped because a curve may leave 0...1; a minimum of 0.5, a maximum of
            // 1 and a share of 0.5 give 0.75.
            const float scale = minScale + (maxScale - minScale) * std::clamp(share, 0.0f, 1.0f);
            const glm::vec3 offset = GetDecorationOffset(scale, random);
            if (e < 0 || !OnGrass(chunk, x, e, z, biome)) {
                continue;
            }
            chunk.PlaceDecoration(x, e, z, kind, Direction::Front, offset, scale, scale != 1.0f);
        }
    }
}

void Decorator::GenerateStructures(FeatureWriter& chunk, Random& random) {
    TallyKinds(chunk.Biomes(), &Biomes::Biome::structureTypes, &Biomes::Biome::structureSpawnChance,
               structuresChance, structureBiomes);

    const int32_t squaredWidth = space.chunkWidth * space.chunkWidth;
    const int32_t indexY = chunk.Origin().indexY;
    // Kind 0 is left out, and the remaining kinds draw their count even when no biome here names
    // them.
    for (size_t kind = 1; kind < StructureKinds; kind++) {
        const int32_t count = SpawnCount(structuresChance[kind], squaredWidth, random);
        const auto& candidates = structureBiomes[kind];
        for (int32_t i = 0; i < count && !candidates.empty(); i++) {
            const int32_t x = random.Next(space.chunkWidth);
            const int32_t z = random.Next(space.chunkWidth);
            // Picked from the whole chunk's candidates, not from the biome at (x, z), so a
            // structure can land in a column of a neighbouring biome.
            const Biomes::Biome& biome = *candidates[static_cast<size_t>(
                random.Next(static_cast<int32_t>(candidates.size())))];
            const size_t e = FirstOf(biome.structureTypes, static_cast<Structures>(kind));
            int32_t height = At(biome.minStructureSpawnHeight, e, -1);
            // A negative or missing minimum means the structure stands on the ground. Otherwise
            // the height is a chunk-local row with an exclusive maximum: 10 and 20 give rows 10 to
            // 19.
            if (height < 0) {
                height = GroundPosition(chunk, x, z) - indexY + 1;
                if (height < 0) {
                    continue;
                }
            } else {
                height += random.Next(At(biome.maxStructureSpawnHeight, e, height) - height);
            }
            structures.PlaceStructure(static_cast<Structures>(kind), chunk, Index(x, height, z));
        }
    }
}

void Decorator::GenerateTrees(FeatureWriter& chunk, Random& random) {
    float total = 0.0f;
    for (const Biomes::Biome* biome : chunk.Biomes()) {
        // Each column adds its biome's value, so 0.02 over 256 columns makes 5.12, which the loop
        // turns into 6 attempts.
        total += biome != nullptr ? biome->treesPerChunk : 0.0f;
    }
    const int32_t indexY = chunk.Origin().indexY;
    for (int32_t attempt = 1; static_cast<float>(attempt - 1) < total; attempt++) {
        const int32_t x = random.Next(space.chunkWidth);
        const int32_t z = random.Next(space.chunkWidth);
        // Each tree draws its own numbers (alternate woods and leaves) from a
        // generator of its own, so a tree that cannot stand here, or grows
        // more or fewer blocks, leaves the chunk's later draws unchanged.
        const int32_t treeSeed = random.Next();
        const Biomes::Biome& biome = ColumnBiome(chunk, x, z);
        const int32_t y = GroundPosition(chunk, x, z) - indexY + 1;
        // InTreeLevels takes a world row, hence the added indexY, while OnGrass and Generate take
        // the local one.
        if (trees.InTreeLevels(y + indexY, biome) && OnGrass(chunk, x, y, z, biome)) {
            Random treeRandom(treeSeed);
            trees.Generate(x, y, z, chunk, biome.treeType, treeRandom);
        }
    }
}

void Decorator::GenerateHerds(FeatureWriter& chunk, Random& random) {
    TallyKinds(chunk.Biomes(), &Biomes::Biome::herdTypes, &Biomes::Biome::herdSpawnChance,
               herdsChance, herdBiomes);

    const int32_t squaredWidth = space.chunkWidth * space.chunkWidth;
    const int32_t indexY = chunk.Origin().indexY;
    for (size_t animal = 1; animal < AnimalTypesCount; animal++) {
        const int32_t count = SpawnCount(herdsChance[animal], squaredWidth, random);
        const auto& candidates = herdBiomes[animal];
        for (int32_t i = 0; i < count && !candidates.empty(); i++) {
            const int32_t x = random.Next(space.chunkWidth);
            const int32_t z = random.Next(space.chunkWidth);
            const int32_t y = GroundPosition(chunk, x, z) + 1 - indexY;
            // Drawn whether or not the herd can stand here, as with decorations.
            const Biomes::Biome& biome = *candidates[static_cast<size_t>(
                random.Next(static_cast<int32_t>(candidates.size())))];
            const size_t o = FirstOf(biome.herdTypes, static_cast<AnimalTypes>(animal));
            const int32_t minSize = At(biome.minHerdSize, o, 1);
            // The maximum is exclusive: sizes 2 and 5 give herds of 2 to 4. Without a maximum the
            // range is empty and the minimum stands.
            const int32_t size = minSize + random.Next(At(biome.maxHerdSize, o, minSize) - minSize);
            if (y >= 0) {
                chunk.RequestHerd(x, y, z, static_cast<AnimalTypes>(animal), size);
            }
        }
    }
}

}  // namespace Delvemark::Generators
