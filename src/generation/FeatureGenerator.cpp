#include "generation/FeatureGenerator.h"

#include <cmath>

#include "framework/BrenMaths.h"
#include "generation/GenerationContext.h"
#include "generation/GenerationWriter.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark::Generators {

FeatureGenerator::FeatureGenerator(GenerationContext& context, HerdRequests* herds)
    : context(context),
      space{context.ChunkWidth(), context.ChunkHeight(), context.settings, context.WorldSeed()},
      decorator(space, trees, structures, herds),
      caves(decorator, space),
      ravines(decorator, space),
      prediction(context.terrain, context.ChunkWidth(), context.settings.seaLevel) {
    trees.seaLevel = space.world.seaLevel;
    trees.sampleNoiseRange = [&context](int32_t x, int32_t y, int32_t z) {
        return context.terrain.SampleNoiseRange(x, y, z);
    };
}

void FeatureGenerator::Generate(Chunk& chunk) {
    const int32_t terrainTop = space.world.seaLevel + space.world.maxTerrainHeight;
    const int32_t width = chunk.Width();

    // The terrain's raw writes leave the column's ground height as whatever
    // was looked up before; forget it so the carvers and the decorator see
    // the ground this chunk now has.
    const std::shared_ptr<HeightMapData> record =
        chunk.Manager().GetHeightMap(chunk.regionIndex, chunk.chunkIndex);
    // The natural surface of every column, for the decorator's columns whose
    // ground lies above this chunk. The terrain pass has just computed it.
    decorator.naturalGround.resize(static_cast<size_t>(width * width));
    for (int32_t z = 0; z < width; z++) {
        for (int32_t x = 0; x < width; x++) {
            record->Set(x, z, -1);
            // The surface block is the one whose y lies in [g - 1, g).
            const double ground = context.terrain.GroundHeight(x, z);
            decorator.naturalGround[static_cast<size_t>(x + z * width)] =
                BrennixFramework::BrenMaths::ToInt(std::ceil(ground)) - 1;
        }
    }

    BrennixFramework::Random& random = context.threadedRandom;
    GenerationWriter writer(chunk, terrainTop, keepWritesPending ? &pending : nullptr,
                            predictTerrain ? &prediction : nullptr);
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
    writer.ApplyPending(pending.Take(writer.ChunkKey()));
    writer.Finish();

    lastChunk = writer.counters;
    lastChunk.carvedCells = caves.counters.carvedCells + ravines.counters.carvedCells;
    lastChunk.stoppedAtWater = caves.counters.stoppedAtWater + ravines.counters.stoppedAtWater;
    total += lastChunk;
    chunksGenerated++;
}

}  // namespace Delvemark::Generators
