/*
 * Ties a carver to one chunk: Generate seeds the random generator from the world seed and the
 * chunk's position, then passes it to the derived RecursiveGenerate. That override can use
 * BoundsOfStep to size a step and Carve to send it to the writer and learn whether to go on.
 */
#include "generation/Generator.h"

#include "framework/BrenMaths.h"
#include "framework/ExtensionMethods.h"

using BrennixFramework::BrenMaths;
using BrennixFramework::ExtensionMethods;

namespace Delvemark::Generators {

void Generator::Generate(BlockWriter& chunk, BrennixFramework::Random& random) {
    const ChunkOrigin& origin = chunk.Origin();
    ChangeRandomSeed(random, space.worldSeed, origin.indexX, origin.indexY, origin.indexZ,
                     GeneratorSeed);
    const auto a = static_cast<uint32_t>(ExtensionMethods::NextLong(random));
    const auto b = static_cast<uint32_t>(ExtensionMethods::NextLong(random));
    // The vertical index enters only through a and b. Unsigned arithmetic wraps on overflow, and
    // at indices 0, 0 both products vanish, leaving the world seed cast to 32 bits.
    const uint32_t seed = (a * static_cast<uint32_t>(origin.indexX)) ^
                          (b * static_cast<uint32_t>(origin.indexZ)) ^
                          static_cast<uint32_t>(space.worldSeed.value);
    random.Reseed(static_cast<int32_t>(seed));
    RecursiveGenerate(chunk, random);
}

void Generator::RecursiveGenerate(BlockWriter&, BrennixFramework::Random&) {}

Generator::StepBounds Generator::BoundsOfStep(const ChunkOrigin& origin, double x, double y,
                                              double z, double radius,
                                              double verticalRadius) const {
    StepBounds bounds{};
    bounds.minX = BrenMaths::FloorDouble(x - radius);
    // For x 8.5 and radius 2 the columns run from 6 to 9, not 10.
    bounds.maxX = BrenMaths::FloorDouble(x + radius) - 1;
    bounds.minZ = BrenMaths::FloorDouble(z - radius);
    bounds.maxZ = BrenMaths::FloorDouble(z + radius) - 1;
    bounds.minY = BrenMaths::FloorDouble(y - verticalRadius);
    bounds.maxY = BrenMaths::FloorDouble(y + verticalRadius);
    if (origin.indexY == 0 && bounds.minY < space.world.maxBedrockLevel) {
        bounds.minY = space.world.maxBedrockLevel;
    }
    return bounds;
}

bool Generator::Carve(BlockWriter& chunk, const CarveStep& step, int32_t& accepted) {
    const int32_t before = accepted;
    const bool open = chunk.CarveCells(step, accepted);
    // `accepted` may already hold earlier cells, so only the difference is counted.
    counters.carvedCells += accepted - before;
    if (!open) {
        counters.stoppedAtWater++;
    }
    return open;
}

}  // namespace Delvemark::Generators
