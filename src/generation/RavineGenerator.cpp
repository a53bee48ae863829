/*
 * Rolls for a ravine in a chunk, then carves it as a chain of steps that wander sideways at one
 * height. The roll and the start use the caller's random stream, while the shape has its own
 * stream seeded by one draw, so a ravine's length or early end does not shift the caller's later
 * draws. Each ravine refills the shared width profile before its steps point to it.
 */
#include "generation/RavineGenerator.h"

#include <algorithm>
#include <cmath>

#include "framework/BrenMaths.h"
#include "framework/ExtensionMethods.h"
#include "framework/GenerationTrig.h"

using BrennixFramework::BrenMaths;
using BrennixFramework::ExtensionMethods;
using BrennixFramework::GenerationTrig;
using BrennixFramework::Random;

namespace Delvemark::Generators {

RavineGenerator::RavineGenerator(const CarverSettings& settings, const GenerationSpace& space)
    : Generator(settings, space),
      data(static_cast<size_t>(std::max(space.world.totalWorldHeight, 0)), 0.0f) {}

void RavineGenerator::RecursiveGenerate(BlockWriter& chunk, Random& random) {
    if (chunk.Origin().chunkRow > space.world.groundLevelChunkY) {
        return;
    }
    // The roll runs from 1 to 99 and must reach the setting, so a higher value makes ravines
    // rarer: 90 lets 10 of 99 rolls through, 100 none.
    if (random.Next(99) + 1 < settings.ravineSpawnChance) {
        return;
    }
    const int32_t x = random.Next(space.chunkWidth);
    const int32_t z = random.Next(space.chunkWidth);
    const float widthShare =
        settings.ravineWidthCurve.Evaluate(ExtensionMethods::NextFloat(random));
    const int32_t y = random.Next(space.chunkHeight);
    const float direction = ExtensionMethods::NextFloat(random);
    const int32_t seed = random.Next();
    // The width is a float product: the double range of widths is narrowed to
    // float first, then scaled by the curve's share in float.
    GenerateRavine(
        seed, chunk, x, y, z,
        widthShare * static_cast<float>(settings.ravineMaxWidth - settings.ravineMinWidth),
        direction * TwoPi);
}

void RavineGenerator::GenerateRavine(int32_t seed, BlockWriter& chunk, double xPosition,
                                     double yPosition, double zPosition, float width,
                                     float startingDirection) {
    const int32_t worldHeight = space.world.totalWorldHeight;
    // The world's layout may have been set after this carver was made.
    data.resize(static_cast<size_t>(std::max(worldHeight, 0)), 0.0f);
    // The profile buffer is reused, so its address cannot tell two ravines apart; this count can.
    ravinesStarted++;
    Random shape(seed);
    float factor = 1.0f;
    for (int32_t i = 0; i < worldHeight; i++) {
        // Row 0 always draws a factor, and later rows keep the one below two times in three, so
        // the walls form ledges about three rows tall. Squaring then spreads factors of 1 to 2
        // over 1 to 4.
        if (i == 0 || shape.Next(3) == 0) {
            const float first = ExtensionMethods::NextFloat(shape);
            const float second = ExtensionMethods::NextFloat(shape);
            factor = first * second + 1.0f;
        }
        data[static_cast<size_t>(i)] = factor * factor;
    }

    const int32_t length = BrenMaths::ToInt(
        static_cast<float>(settings.ravineMinLength) +
        static_cast<float>(settings.ravineMaxLength - settings.ravineMinLength) *
            settings.ravineLengthCurve.Evaluate(ExtensionMethods::NextFloat(shape)));
    // This also keeps zero out of the division by length below.
    if (length <= 0) {
        return;
    }

    const ChunkOrigin& origin = chunk.Origin();
    double x = xPosition;
    const double y = yPosition;
    double z = zPosition;
    float direction = startingDirection;
    float turn = 0.0f;
    bool carvedAny = false;
    int32_t carvedLast = 0;
    for (int32_t j = 0; j < length; j++) {
        // Half a sine wave: with a length of 100 it is 0 at step 0 and 1 at step 50, so the ravine
        // is widest midway and tapers at both ends.
        const float c =
            GenerationTrig::Sin(static_cast<float>(j) * Pi / static_cast<float>(length));
        const float d = ExtensionMethods::NextFloat(shape);
        const float e = ExtensionMethods::NextFloat(shape);
        const float h = ExtensionMethods::NextFloat(shape);
        const float o = ExtensionMethods::NextFloat(shape);
        const float r = ExtensionMethods::NextFloat(shape);

        x += GenerationTrig::Cos(direction);
        z += GenerationTrig::Sin(direction);
        // c * width is a float product, widened only when added to the
        // double minimum width.
        const double span = settings.ravineMinWidth + static_cast<double>(c * width);
        const double radius = span * static_cast<double>(1.0f - settings.ravineWidthDeviation +
                                                         settings.ravineWidthDeviation * d);
        const double verticalRadius = settings.ravineHeightRatio * span *
                                      static_cast<double>(1.0f - settings.ravineHeightDeviation +
                                                          e * settings.ravineHeightDeviation);

        const StepBounds bounds = BoundsOfStep(origin, x, y, z, radius, verticalRadius);
        // Rows are local to the chunk, so the world's top is lowered by the chunk's base: 256 rows
        // and a base of 192 give at most 63.
        const int32_t endRow = std::min(bounds.maxY, worldHeight - origin.indexY - 1);

        // Here carvedLast still holds the previous step's result, so this test must come before
        // the reset. Past the midpoint, a ravine that has carved something ends after a step that
        // carved nothing.
        if (j > length / 2 && carvedLast == 0 && carvedAny) {
            return;
        }
        carvedLast = 0;
        CarveStep step;
        step.shape = CarveStep::Shape::Ravine;
        step.x = x, step.y = y, step.z = z;
        step.radius = radius;
        step.verticalRadius = verticalRadius;
        step.minX = bounds.minX, step.maxX = bounds.maxX;
        step.minZ = bounds.minZ, step.maxZ = bounds.maxZ;
        step.firstRow = bounds.minY;
        step.endRow = endRow;
        step.originY = origin.indexY;
        step.worldHeight = worldHeight;
        step.heightRatio = settings.ravineHeightRatio;
        step.profile = data.data();
        step.profileId = ravinesStarted;
        const bool open = Carve(chunk, step, carvedLast);
        if (carvedLast > 0) {
            carvedAny = true;
        }
        if (!open) {
            return;
        }

        // A larger smoothing value bends the path less per step. The turn halves each step, so a
        // bend fades unless new draws feed it.
        direction += turn / static_cast<float>(settings.ravineDirectionSmoothing);
        turn = turn * 0.5f + (h - o) * r * settings.ravineDirectionDeviation;
    }
}

}  // namespace Delvemark::Generators
