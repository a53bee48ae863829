#pragma once

#include <cstdint>

#include "world/WorldSeed.h"

#include "framework/Random.h"
#include "generation/BiomeManager.h"
#include "generation/TerrainGenerator.h"
#include "generation/WorldSettings.h"

namespace Delvemark::Generators {

// Everything world generation keeps between chunks, for one open world: the
// biome records and layer stack with its array pool, the terrain generator's
// arrays and noise, and the worker's seeded generator. The generation worker
// holds it and is its only user; a second world, or a test, gets its own and
// starts clean.
//
// Configure biomeManager (biomes, stack description, height noise), then
// Initialise once before the first chunk.
class GenerationContext {
public:
    GenerationContext(WorldSeed worldSeed, const WorldSettings& settings, int32_t chunkWidth,
                      int32_t chunkHeight);
    GenerationContext(const GenerationContext&) = delete;
    GenerationContext& operator=(const GenerationContext&) = delete;

    // Builds the stack and readies the terrain generator; false, with the
    // reason in the log, when the world cannot start.
    bool Initialise();
    bool IsReady() const { return ready; }

    WorldSeed Seed() const { return worldSeed; }
    int32_t ChunkWidth() const { return chunkWidth; }
    int32_t ChunkHeight() const { return chunkHeight; }

private:
    const WorldSeed worldSeed;
    const int32_t chunkWidth;
    const int32_t chunkHeight;

public:
    WorldSettings settings;
    // GameData's threadedRandom: reseeded by every per-chunk pass.
    BrennixFramework::Random threadedRandom;
    Biomes::BiomeManager biomeManager;
    TerrainGenerator terrain;

private:
    bool ready = false;
};

}  // namespace Delvemark::Generators
