/*
 * Builds generation contexts that use the game's own biomes and turns their results into values a
 * test can compare. Biome lookups go through the context's integer cache and are copied out, and
 * the running hash folds a series of values into one number.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>

#include "content/BiomeLayerStack.h"
#include "generation/GenerationContext.h"

namespace GenerationTesting {

using Delvemark::WorldSettings;
using Delvemark::Generators::GenerationContext;

// A world's generation context configured with the game's own biomes and stack.
inline std::unique_ptr<GenerationContext> MakeContext(int32_t seed,
                                                      const WorldSettings& settings = {},
                                                      int32_t chunkWidth = 16,
                                                      int32_t chunkHeight = 32) {
    auto context = std::make_unique<GenerationContext>(Delvemark::WorldSeed(seed), settings,
                                                       chunkWidth, chunkHeight);
    Delvemark::Content::ConfigureWorldGeneration(context->biomeManager);
    // A failure is recorded here, but the context is still returned to the caller.
    EXPECT_TRUE(context->Initialise());
    return context;
}

// The stack's packed values for a rectangle, as a fresh lookup sees them.
inline std::vector<int32_t> PackedBiomes(GenerationContext& context, int32_t x, int32_t z,
                                         int32_t width, int32_t length) {
    auto& manager = context.biomeManager;
    manager.intCache.ResetCache();
    const std::span<int32_t> data =
        manager.biomeMap.generatedBiomes->GetData(manager.intCache, x, z, width, length);
    // Copied because the span points into cache arrays, which the next reset recycles.
    return {data.begin(), data.end()};
}

inline uint64_t Fnv1a(uint64_t hash, uint64_t value, int bytes) {
    // Takes the lowest byte first on any machine: 0x0102 with bytes = 2 folds in 0x02, then 0x01.
    // Beyond 8 bytes the shift would be undefined.
    for (int i = 0; i < bytes; i++) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 1099511628211ull;
    }
    return hash;
}
constexpr uint64_t FnvOffset = 14695981039346656037ull;

}  // namespace GenerationTesting
