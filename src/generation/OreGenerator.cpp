/*
 * Scatters ore veins through one chunk: each attempt draws a start height, and those inside the
 * chunk's rows walk a wandering line of single-block replacements. The height range is put in
 * order first, since the draw needs a positive span. Height, position and path share the caller's
 * random stream, so adding or reordering a draw moves the veins after it.
 */
#include "generation/OreGenerator.h"

#include <cmath>
#include <utility>

#include "framework/BrenMaths.h"
#include "framework/ExtensionMethods.h"
#include "framework/GenerationTrig.h"

using BrennixFramework::BrenMaths;
using BrennixFramework::ExtensionMethods;
using BrennixFramework::GenerationTrig;
using BrennixFramework::Random;

namespace Delvemark::Generators {

void OreGenerator::CorrectSpawnRange(int32_t totalWorldHeight) {
    if (maxSpawnHeight < minSpawnHeight) {
        std::swap(minSpawnHeight, maxSpawnHeight);
    }
    if (maxSpawnHeight == minSpawnHeight) {
        // In a world of 128 rows, bounds 60 and 60 become 60 and 61, while 127 and 127 become 126
        // and 127.
        if (maxSpawnHeight < totalWorldHeight - 1) {
            maxSpawnHeight++;
        } else {
            minSpawnHeight--;
        }
    }
}

void OreGenerator::GenerateVeins(BlockWriter& chunk, Random& random, const GenerationSpace& space) {
    CorrectSpawnRange(space.world.totalWorldHeight);
    const int32_t indexY = chunk.Origin().indexY;
    for (int32_t i = 0; i < amountToGenerate; i++) {
        // The upper bound is exclusive: 10 and 12 give 10 or 11.
        const int32_t height = minSpawnHeight + random.Next(maxSpawnHeight - minSpawnHeight);
        if (indexY < height && height < indexY + space.chunkHeight) {
            const int32_t x = random.Next(space.chunkWidth);
            const int32_t z = random.Next(space.chunkWidth);
            Generate(chunk, x, height - indexY, z, random);
        }
    }
}

bool OreGenerator::Generate(BlockWriter& chunk, int32_t inputX, int32_t inputY, int32_t inputZ,
                            Random& random) const {
    constexpr float Pi = 3.14159265f;
    float angle = ExtensionMethods::NextFloat(random) * 6.2831855f;
    float turn = 0.0f;
    float x = static_cast<float>(inputX);
    float y = static_cast<float>(inputY);
    float z = static_cast<float>(inputZ);
    // A fractional size rounds up, so 2.5 makes three steps.
    for (int32_t i = 1; static_cast<float>(i - 1) < patchSize; i++) {
        const float d = ExtensionMethods::NextFloat(random);
        const float e = ExtensionMethods::NextFloat(random);
        const float f = ExtensionMethods::NextFloat(random);
        x += GenerationTrig::Sin(angle);
        // Half of a full-circle starting angle runs from 0 to pi, so a vein may climb or sink.
        y += GenerationTrig::Cos(angle * 0.5f);
        z += GenerationTrig::Cos(angle);
        const int32_t bx = BrenMaths::ToInt(x);
        const int32_t by = BrenMaths::ToInt(y);
        const int32_t bz = BrenMaths::ToInt(z);
        chunk.ReplaceBlock(bx, by, bz, replacementBlock, ore);
        // The old turn is applied before the new one is drawn, so the first two steps share a
        // heading.
        angle += turn;
        turn = turn * 0.5f + (d - e) * f * Pi;
    }
    return true;
}

}  // namespace Delvemark::Generators
