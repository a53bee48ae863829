#include "generation/WorldGenerator.h"

#include <cmath>

#include "framework/BrenMaths.h"
#include "generation/ChunkTerrainTarget.h"
#include "generation/GenerationContext.h"
#include "generation/GenerationWriter.h"
#include "world/ChunkManager.h"

namespace Delvemark::Generators {

namespace {
uint64_t ChunkKey(const Chunk& chunk) {
    const int32_t width = chunk.Width();
    const auto floorDivide = [](int32_t value, int32_t size) {
        return value >= 0 ? value / size : -((-(value + 1)) / size) - 1;
    };
    return PendingWrites::Key(floorDivide(chunk.indexX, width), chunk.chunkIndex.y,
                              floorDivide(chunk.indexZ, width));
}
}  // namespace

WorldGenerator::WorldGenerator(GenerationContext& context, HerdRequests* herds)
    : context(context),
      space{context.chunkWidth, context.chunkHeight, context.settings, context.worldSeed},
      decorator(space, trees, structures, herds),
      caves(decorator, space),
      ravines(decorator, space),
      prediction(context.terrain, context.chunkWidth, context.settings.seaLevel) {
    trees.seaLevel = space.world.seaLevel;
    trees.sampleNoiseRange = [&context](int32_t x, int32_t y, int32_t z) {
        return context.terrain.SampleNoiseRange(x, y, z);
    };
}

void WorldGenerator::GenerateTerrain(Chunk& chunk) {
    const int32_t terrainTop = space.world.seaLevel + space.world.maxTerrainHeight;
    if (chunk.indexY >= terrainTop) {
        return;
    }
    ChunkTerrainTarget target(chunk);
    context.terrain.GenerateTerrain(target);

    // The terrain's raw writes leave the column's ground height as whatever
    // was looked up before; forget it so the carvers and the decorator see
    // the ground this chunk now has.
    const std::shared_ptr<HeightMapData> record =
        chunk.Manager().GetHeightMap(chunk.regionIndex, chunk.chunkIndex);
    for (int32_t z = 0; z < chunk.Width(); z++) {
        for (int32_t x = 0; x < chunk.Width(); x++) {
            record->Set(x, z, -1);
        }
    }

    // The natural surface of every column, for the decorator's columns whose
    // ground lies above this chunk.
    decorator.naturalGround.resize(static_cast<size_t>(chunk.Width() * chunk.Width()));
    for (int32_t z = 0; z < chunk.Width(); z++) {
        for (int32_t x = 0; x < chunk.Width(); x++) {
            // The surface block is the one whose y lies in [g - 1, g).
            const double ground = context.terrain.GroundHeight(x, z);
            decorator.naturalGround[static_cast<size_t>(x + z * chunk.Width())] =
                BrennixFramework::BrenMaths::ToInt(std::ceil(ground)) - 1;
        }
    }

    BrennixFramework::Random& random = context.threadedRandom;
    GenerationWriter writer(chunk, terrainTop, &pending, &prediction);
    caves.counters = {};
    ravines.counters = {};
    if (decorator.cavesEnabled) {
        caves.Generate(writer, random);
    }
    if (decorator.ravinesEnabled) {
        ravines.Generate(writer, random);
    }
    writer.ForgetCarvedGround();
    decorator.Decorate(writer, random);
    writer.ApplyPending(pending.Take(ChunkKey(chunk)));
    writer.Finish();

    lastChunk = writer.counters;
    lastChunk.carvedCells = caves.counters.carvedCells + ravines.counters.carvedCells;
    lastChunk.stoppedAtWater = caves.counters.stoppedAtWater + ravines.counters.stoppedAtWater;
    total += lastChunk;
    chunksGenerated++;

    chunk.Manager().services.lighting->PopulateInitialLightLevels(chunk);
}

void WorldGenerator::CalculateBiomes(Chunk& chunk) {
    // The chunk's blocks came from disk: what neighbours left for it is moot.
    pending.Drop(ChunkKey(chunk));
    ChunkTerrainTarget target(chunk);
    context.terrain.CalculateBiomes(target);
}

int32_t WorldGenerator::SeaLevel() const {
    return space.world.seaLevel;
}

int32_t WorldGenerator::MaxTerrainHeight() const {
    return space.world.maxTerrainHeight;
}

}  // namespace Delvemark::Generators
