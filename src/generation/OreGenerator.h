#pragma once

#include <cstdint>

#include "framework/Random.h"
#include "generation/BlockWriter.h"
#include "generation/GenerationSpace.h"

namespace Delvemark::Generators {

// One kind of ore vein: a random walk of single blocks through the stone.
struct OreGenerator {
    BlockType ore = BlockType::Coal;
    // Only this block is replaced by the vein.
    BlockType replacementBlock = BlockType::Stone;
    // Veins attempted per chunk.
    int32_t amountToGenerate = 0;
    // Steps per vein.
    float patchSize = 0.0f;
    // World heights at which veins may start.
    int32_t minSpawnHeight = 0;
    int32_t maxSpawnHeight = 0;

    // Makes the height range drawable: swaps reversed bounds and widens an
    // empty range by one row, downwards at the top of the world. The
    // corrected values stay on the generator.
    void CorrectSpawnRange(int32_t totalWorldHeight);
    // The veins of one chunk, started inside it (its lowest row excluded).
    void GenerateVeins(BlockWriter& chunk, BrennixFramework::Random& random,
                       const GenerationSpace& space);
    // One vein from a chunk-local start; always true.
    bool Generate(BlockWriter& chunk, int32_t inputX, int32_t inputY, int32_t inputZ,
                  BrennixFramework::Random& random) const;
};

}  // namespace Delvemark::Generators
