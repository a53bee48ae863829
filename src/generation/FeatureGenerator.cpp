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
    // Plans of every chunk within a carver's reach of a kept chunk; the
    // terrain of every column such a carver may run through.
    carvePlans.capacity = square(chunksKept + carverReach) + 64;
    prediction.capacity = square(chunksKept + 2 * carverReach) + 256;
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
        context.terrain.GenerateNatural(*natural);
        carvePlans.CarveInto(*natural);
        naturalsMade++;
        found = naturals.emplace(key, KeptNatural{std::move(natural), 0}).first;
    }
    found->second.lastUse = ++uses;
    return found->second.chunk.get();
}

const FeatureList& FeatureGenerator::FeaturesOf(ChunkPlace place) {
    const uint64_t key = place.Key();
    auto found = features.find(key);
    if (found == features.end()) {
        FeatureRecorder recorder(place, space.chunkWidth, space.chunkHeight, *this);
        // The natural surface of every column, for the decorator's columns
        // whose ground lies above the chunk.
        const int32_t width = space.chunkWidth;
        decorator.naturalGround.resize(static_cast<size_t>(width * width));
        for (int32_t z = 0; z < width; z++) {
            for (int32_t x = 0; x < width; x++) {
                decorator.naturalGround[static_cast<size_t>(x + z * width)] =
                    prediction.NaturalGround(place.x * width + x, place.z * width + z);
            }
        }
        decorator.Decorate(recorder, featureRandom);
        featureListsMade++;
        found = features.emplace(key, recorder.Finish()).first;
    }
    found->second.lastUse = ++uses;
    return found->second;
}

void FeatureGenerator::ForgetOldest() {
    if (naturals.size() > naturalCapacity) {
        ForgetOlderHalf(naturals, [](const KeptNatural& kept) { return kept.lastUse; });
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
    for (int32_t row = 0; row <= topRow; row++) {
        for (int32_t dz = -featureReach; dz <= featureReach; dz++) {
            for (int32_t dx = -featureReach; dx <= featureReach; dx++) {
                const FeatureList& list = FeaturesOf({place.x + dx, row, place.z + dz});
                if (const FeatureList::Target* target = list.TargetOf(place)) {
                    ApplyFeatures(list, *target, chunk);
                }
            }
        }
    }
    if (herds != nullptr && place.row >= 0 && place.row <= highestRow) {
        for (const FeatureList::Herd& herd : FeaturesOf(place).herds) {
            herds->Generate(herd.x, herd.y, herd.z, chunk, herd.animal, herd.size);
        }
    }

    // The plans this chunk needed were made as its natural blocks were, before this pass.
    const CarveCounters now{carvePlans.plannedCells, carvePlans.stoppedCalls};
    lastChunk = {now.carvedCells - total.carvedCells, now.stoppedAtWater - total.stoppedAtWater};
    total = now;
    chunksGenerated++;
}

}  // namespace Delvemark::Generators
