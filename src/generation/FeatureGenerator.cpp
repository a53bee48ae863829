#include "generation/FeatureGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/BrenMaths.h"
#include "generation/FeatureApplier.h"
#include "generation/FeatureRecorder.h"
#include "generation/ForgetOlderHalf.h"
#include "generation/GenerationContext.h"
#include "generation/HerdRequests.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/GenerationScope.h"

using BrennixFramework::BrenMaths;

namespace Delvemark::Generators {

FeatureGenerator::FeatureGenerator(GenerationContext& context, HerdRequests* herds)
    : context(context),
      space{context.ChunkWidth(), context.ChunkHeight(), context.settings, context.Seed()},
      decorator(space, trees, structures),
      caves(decorator, space),
      ravines(decorator, space),
      prediction(context.terrain, context.ChunkWidth(), context.settings.seaLevel),
      carvePlans(space, decorator, caves, ravines, prediction),
      herds(herds) {
    trees.seaLevel = space.world.seaLevel;
    trees.sampleNoiseRange = [&context](int32_t x, int32_t y, int32_t z) {
        return context.terrain.SampleNoiseRange(x, y, z);
    };
    const int32_t terrainTop = space.world.seaLevel + space.world.maxTerrainHeight;
    highestRow = BrenMaths::FloorDivide(terrainTop - 1, space.chunkHeight);
}

void FeatureGenerator::WorkOutReach() {
    // How far, in blocks, a chunk's features may reach past its own edges:
    // the longest ore vein, the widest tree, half the widest structure.
    float reach = 1.0f;
    for (const OreGenerator& ore : decorator.oreGenerators) {
        reach = std::max(reach, ore.patchSize + 1.0f);
    }
    for (size_t kind = 0; kind < trees.maxWidths.size(); kind++) {
        const int32_t crown = std::max(trees.maxWidths[kind], trees.minWidths[kind]) +
                              std::max(trees.maxLeafRanges[kind], trees.minLeafRanges[kind]);
        reach = std::max(reach, static_cast<float>(2 * crown + 4));
    }
    for (const int32_t floor : structures.floorLengths) {
        // Half the floor, rounded down: the template's centre column lands on the spot.
        const int32_t half = floor / 2;
        reach = std::max(reach, static_cast<float>(half + 1));
    }
    featureReach = static_cast<int32_t>(std::ceil(reach / static_cast<float>(space.chunkWidth)));
    // Only ore veins reach below the chunk they start in (plants, trees and
    // structures grow up from the ground): so far, and no further, down.
    float down = 1.0f;
    for (const OreGenerator& ore : decorator.oreGenerators) {
        down = std::max(down, ore.patchSize + 1.0f);
    }
    rowsReachedBelow =
        static_cast<int32_t>(std::ceil(down / static_cast<float>(space.chunkHeight)));
}

void FeatureGenerator::FitCachesTo(int32_t chunksKept) {
    if (featureReach < 0) {
        WorkOutReach();
    }
    const auto square = [](int64_t half) {
        const int64_t side = 2 * half + 1;
        return static_cast<size_t>(side * side);
    };
    const auto rows = static_cast<size_t>(highestRow + 1);
    const int32_t carverReach = carvePlans.ReachInChunks();
    // Outlines and plans of every chunk within a carver's reach of a kept
    // chunk. The terrain of the columns those carvers run through is looked
    // at once, as a plan is made (plans are made only for carvers that reach
    // a chunk being carved): the columns kept are those of the chunks
    // around, which the natural chunks of every row use again.
    carvePlans.capacity = square(chunksKept + carverReach) + 64;
    prediction.capacity = square(chunksKept + carverReach) + 256;
    // Features of every chunk whose features reach a kept chunk, and the
    // natural chunks of those whose decorators read them.
    featureCapacity = square(chunksKept + featureReach) * rows + 256;
    naturalCapacity = square(chunksKept + featureReach) + 64;
}

const NaturalChunk* FeatureGenerator::Natural(ChunkPlace place) {
    if (place.row < 0 || place.row > highestRow) {
        return nullptr;
    }
    const uint64_t key = place.Key();
    auto found = naturals.find(key);
    if (found == naturals.end()) {
        auto natural = std::make_unique<NaturalChunk>();
        natural->Reset(place, space.chunkWidth, space.chunkHeight);
        const TerrainPrediction::ChunkColumn& columns = prediction.ColumnsOf(place.x, place.z);
        for (size_t cell = 0; cell < natural->biomes.size(); cell++) {
            natural->biomes[cell] = prediction.BiomeOf(columns, cell);
        }
        context.terrain.GenerateNatural(*natural, columns.ground);
        carvePlans.CarveInto(*natural);
        natural->KeepWrittenRows();
        naturalsMade++;
        const size_t bytes = BytesOf(*natural);
        naturalBytes += bytes;
        found = naturals.emplace(key, KeptNatural{std::move(natural), 0, bytes}).first;
    }
    found->second.lastUse = ++uses;
    return found->second.chunk.get();
}

FeatureList& FeatureGenerator::FeaturesOf(ChunkPlace place, ChunkPlace forChunk) {
    const uint64_t key = place.Key();
    auto found = features.find(key);
    const FeatureList::Target* target =
        found != features.end() ? found->second.TargetOf(forChunk) : nullptr;
    if (target != nullptr && target->taken) {
        features.erase(found);
        found = features.end();
    }
    if (found == features.end()) {
        FeatureRecorder recorder(place, space.chunkWidth, space.chunkHeight, *this);
        // The natural surface of every column, for the decorator's columns
        // whose ground lies above the chunk. Only the decorated row asks for
        // it: elsewhere the decorator lays ore veins alone.
        if (place.row == space.world.groundLevelChunkY) {
            const TerrainPrediction::ChunkColumn& columns = prediction.ColumnsOf(place.x, place.z);
            decorator.naturalGround.resize(columns.ground.size());
            for (size_t cell = 0; cell < columns.ground.size(); cell++) {
                decorator.naturalGround[cell] =
                    TerrainPrediction::NaturalGroundAt(columns.ground[cell]);
            }
        }
        decorator.Decorate(recorder, featureRandom);
        featureListsMade++;
        found = features.emplace(key, recorder.Finish()).first;
    }
    found->second.lastUse = ++uses;
    return found->second;
}

size_t FeatureGenerator::BytesOf(const NaturalChunk& natural) {
    return sizeof(uint64_t) + sizeof(KeptNatural) + sizeof(NaturalChunk) + 2 * sizeof(void*) +
           natural.blocks.capacity() + natural.carved.capacity() / 8 +
           natural.biomes.capacity() * sizeof(void*);
}

FeatureGenerator::CacheSizes FeatureGenerator::KeptBytes() const {
    CacheSizes sizes;
    sizes.naturals = naturalBytes;
    for (const auto& [key, list] : features) {
        sizes.featureLists += sizeof(key) + sizeof(list) + 2 * sizeof(void*) +
                              list.writes.capacity() * sizeof(FeatureList::Write) +
                              list.targets.capacity() * sizeof(FeatureList::Target) +
                              list.placements.capacity() * sizeof(FeatureList::Placement) +
                              list.herds.capacity() * sizeof(FeatureList::Herd);
    }
    sizes.carvePlans = carvePlans.KeptBytes();
    sizes.terrainColumns = prediction.KeptBytes();
    return sizes;
}

bool FeatureGenerator::MayReach(int32_t fromRow, int32_t toRow) const {
    // The decorated row's plants, trees and structures grow up from the
    // ground, which may lie rows above it; every other row lays ore veins
    // alone, which reach as far up as down. Rows that cannot reach are not
    // asked for their features, so the deep rows' lists and natural blocks
    // are not worked out for a chunk near the surface.
    return fromRow == space.world.groundLevelChunkY || fromRow >= toRow - rowsReachedBelow;
}

FeatureGenerator::CacheSizes FeatureGenerator::PublishedBytes() const {
    CacheSizes sizes;
    sizes.naturals = publishedNaturals.load(std::memory_order_relaxed);
    sizes.featureLists = publishedFeatureLists.load(std::memory_order_relaxed);
    sizes.carvePlans = publishedCarvePlans.load(std::memory_order_relaxed);
    sizes.terrainColumns = publishedTerrainColumns.load(std::memory_order_relaxed);
    return sizes;
}

void FeatureGenerator::PublishSizes() {
    const CacheSizes sizes = KeptBytes();
    publishedNaturals.store(sizes.naturals, std::memory_order_relaxed);
    publishedFeatureLists.store(sizes.featureLists, std::memory_order_relaxed);
    publishedCarvePlans.store(sizes.carvePlans, std::memory_order_relaxed);
    publishedTerrainColumns.store(sizes.terrainColumns, std::memory_order_relaxed);
}

void FeatureGenerator::ForgetOldest() {
    if (naturals.size() > naturalCapacity) {
        ForgetOlderHalf(naturals, [](const KeptNatural& kept) { return kept.lastUse; });
        naturalBytes = 0;
        for (const auto& [key, kept] : naturals) {
            naturalBytes += kept.bytes;
        }
    }
    if (features.size() > featureCapacity) {
        ForgetOlderHalf(features, [](const FeatureList& list) { return list.lastUse; });
    }
}

void FeatureGenerator::Generate(Chunk& chunk) {
    const GenerationScope scope;
    // Forgotten only between chunks: what one chunk's pass reads stays put.
    ForgetOldest();
    if (featureReach < 0) {
        WorkOutReach();
    }
    const int32_t width = chunk.Width();
    // The terrain's raw writes leave the column's ground height as whatever
    // was looked up before; forget it so what comes next sees the ground
    // this chunk now has.
    const std::shared_ptr<HeightMapData> record =
        chunk.Manager().GetHeightMap(chunk.regionIndex, chunk.chunkIndex);
    for (int32_t z = 0; z < width; z++) {
        for (int32_t x = 0; x < width; x++) {
            record->Set(x, z, -1);
        }
    }

    const ChunkPlace place =
        ChunkPlace::OfOrigin(chunk.indexX, chunk.indexY, chunk.indexZ, width, chunk.Height());
    // One fixed order over the chunks around: rows, then z, then x.
    const int32_t topRow = std::min(highestRow, place.row + rowsReachedBelow);
    const FeatureList* own = nullptr;
    for (int32_t row = 0; row <= topRow; row++) {
        if (!MayReach(row, place.row)) {
            continue;
        }
        for (int32_t dz = -featureReach; dz <= featureReach; dz++) {
            for (int32_t dx = -featureReach; dx <= featureReach; dx++) {
                const ChunkPlace from{place.x + dx, row, place.z + dz};
                FeatureList& list = FeaturesOf(from, place);
                if (FeatureList::Target* target = list.TargetOf(place)) {
                    ApplyFeatures(list, *target, chunk);
                    // Once every chunk it writes into has its writes, a list
                    // keeps only which chunks those were.
                    if (letSpentEntriesGo) {
                        list.Taken(*target);
                        featureListsSpent += list.spent ? 1 : 0;
                    }
                }
                if (from == place) {
                    own = &list;
                }
            }
        }
    }
    if (herds != nullptr && own != nullptr) {
        for (const FeatureList::Herd& herd : own->herds) {
            herds->Generate(herd.x, herd.y, herd.z, chunk, herd.animal, herd.size);
        }
    }
    // Every feature list that reads this chunk's natural blocks was worked
    // out by now (they are those of the chunks around, which this pass
    // asked for), and the terrain pass copied them: only a list worked out
    // again would read them, and it may make them again.
    if (letSpentEntriesGo) {
        if (const auto spent = naturals.find(place.Key()); spent != naturals.end()) {
            naturalBytes -= spent->second.bytes;
            naturals.erase(spent);
        }
    }

    // The plans this chunk needed were made as its natural blocks were, before this pass.
    const CarveCounters now{carvePlans.plannedCells, carvePlans.stoppedCalls};
    lastChunk = {now.carvedCells - total.carvedCells, now.stoppedAtWater - total.stoppedAtWater};
    total = now;
    chunksGenerated++;
    // Counting walks every cache, so only now and then.
    if (chunksGenerated % 32 == 1) {
        PublishSizes();
    }
}

}  // namespace Delvemark::Generators
