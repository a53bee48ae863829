/*
 * Rolls whether a chunk starts a cave and carves it step by step. RecursiveGenerate makes the
 * opening draws from the chunk's generator, then hands a start point and a seed to the Generate
 * overloads: the short one turns a cavern into a one-step tunnel call, the long one walks a path
 * and calls CarveStep at each point. A path draws its shape from a generator of its own, but each
 * call also takes draws from the shared one, so changing the order of calls changes what follows.
 */
#include "generation/CaveGenerator.h"

#include <algorithm>
#include <cmath>

#include "framework/ExtensionMethods.h"
#include "framework/GenerationTrig.h"

using BrennixFramework::ExtensionMethods;
using BrennixFramework::GenerationTrig;
using BrennixFramework::Random;

namespace Delvemark::Generators {

void CaveGenerator::RecursiveGenerate(BlockWriter& chunk, Random& random) {
    // With the default of 90 the rolls 90 to 99 go on, 10 in 99; a higher setting means fewer
    // caves.
    if (random.Next(99) + 1 < settings.caveSpawnChance) {
        return;
    }
    const int32_t x = random.Next(space.chunkWidth);
    const int32_t y = settings.cavesMinSpawnHeight +
                      random.Next(space.world.maxTerrainHeight + space.world.seaLevel -
                                  settings.cavesMinSpawnHeight);
    const int32_t z = random.Next(space.chunkWidth);

    // A higher setting again means fewer caverns: the default 4 lets 96 of 99 rolls through. With
    // caverns disabled the roll is skipped too, which shifts the tunnel's draws.
    if (settings.enableCaverns && random.Next(99) + 1 >= settings.cavernSpawnChance) {
        const int32_t cavernSeed = random.Next();
        Generate(cavernSeed, chunk, random, x, y, z);
    }

    // The tunnel width draws from the cavern curve as well.
    float width = settings.cavesMinWidth +
                  (settings.cavesMaxWidth - settings.cavesMinWidth) *
                      settings.cavernWidthCurve.Evaluate(ExtensionMethods::NextFloat(random));
    // Separate statements fix the order of the draws, which C++ leaves open between operands of
    // one expression. The difference f - g centres the pitch on level.
    const float e = ExtensionMethods::NextFloat(random);
    const float f = ExtensionMethods::NextFloat(random);
    const float g = ExtensionMethods::NextFloat(random);
    if (settings.thickerCaveChance >= random.Next(99) + 1) {
        const float first = ExtensionMethods::NextFloat(random);
        const float second = ExtensionMethods::NextFloat(random);
        // By default the factor lies between 1 and 4; draws of 0.5 and 0.5 give 0.25 * 3 + 1 =
        // 1.75.
        width *= first * second * static_cast<float>(settings.thickerCavesMaxScale - 1) + 1.0f;
    }
    const int32_t tunnelSeed = random.Next();
    // The minimum width comes off here because every step adds it back to its radius: a width of
    // 4.0 goes in as 2.5 and peaks near 4.0 halfway along.
    Generate(tunnelSeed, chunk, random, x, y, z, width - settings.cavesMinWidth, e * TwoPi,
             (f - g) * TwoPi, 0, 0, 1.0);
}

void CaveGenerator::Generate(int32_t seed, BlockWriter& chunk, Random& random, double xPosition,
                             double yPosition, double zPosition) {
    // A blend from the minimum towards (maximum - minimum), not towards the maximum.
    const float width = static_cast<float>(settings.cavernMinWidth) +
                        static_cast<float>((settings.cavernMaxWidth - settings.cavernMinWidth) -
                                           settings.cavernMinWidth) *
                            settings.cavernWidthCurve.Evaluate(ExtensionMethods::NextFloat(random));
    Generate(seed, chunk, random, xPosition, yPosition, zPosition, width, 0.0f, 0.0f, -1, -1, 0.5);
}

void CaveGenerator::Generate(int32_t seed, BlockWriter& chunk, Random& random, double xPosition,
                             double yPosition, double zPosition, float width, float direction,
                             float depth, int32_t length, int32_t startingMaxLength,
                             double heightRatio) {
    Random shape(seed);
    const bool room = length == -1;
    if (startingMaxLength <= 0) {
        startingMaxLength =
            settings.cavesMinLength + shape.Next(settings.cavesMaxLength - settings.cavesMinLength);
    }
    const int32_t half = startingMaxLength / 2;
    int32_t step = room ? half : length;
    // Puts the fork between a quarter and three quarters of the way: for a length of 100 this is 0
    // to 49, and the fork falls on step 25 to 74.
    const int32_t branchAt = shape.Next(half);
    // Drawn before the early return, so a call that carves nothing still advances the shared
    // generator.
    const int32_t decayRoll = random.Next(99);
    if (step >= startingMaxLength) {
        return;
    }
    // By default rolls 1 to 6 choose the slower decay, and those tunnels stay steep for longer.
    const float depthDecay = settings.caveLowerDecayChance < decayRoll + 1
                                 ? settings.cavesNormalDepthDecay
                                 : settings.cavesLowDepthDecay;
    float directionChange = 0.0f;
    float depthChange = 0.0f;

    double x = xPosition;
    double y = yPosition;
    double z = zPosition;
    while (true) {
        const float m = ExtensionMethods::NextFloat(shape);
        const float o = ExtensionMethods::NextFloat(shape);
        const float r = ExtensionMethods::NextFloat(shape);
        const float t = ExtensionMethods::NextFloat(shape);

        // The heading alone sets the horizontal move, so a step covers one block sideways however
        // steep the pitch is.
        x += GenerationTrig::Cos(direction);
        y += GenerationTrig::Sin(depth) * settings.cavesDepthScale;
        z += GenerationTrig::Sin(direction);
        direction += directionChange * settings.caveDirectionDeviationStrength;
        depth = depth * depthDecay + depthChange;

        if (width > 1.0f && !room && step == branchAt + startingMaxLength / 4) {
            const int32_t firstSeed = shape.Next();
            const float firstWidth = ExtensionMethods::NextFloat(shape);
            depth /= 3.0f;
            // The branch width is at most 1, which fails the width test above, so a branch does
            // not fork again. It resumes at the current step and shares the remaining length.
            Generate(firstSeed, chunk, random, x, y, z, firstWidth * 0.5f + 0.5f,
                     direction - Pi / 2.0f, depth, step, startingMaxLength, 1.0);
            const int32_t secondSeed = shape.Next();
            const float secondWidth = ExtensionMethods::NextFloat(shape);
            Generate(secondSeed, chunk, random, x, y, z, secondWidth * 0.5f + 0.5f,
                     direction + Pi / 2.0f, depth, step, startingMaxLength, 1.0);
            return;
        }

        // The sine swells the tunnel towards its middle: with width 2.5, minimum 1.5 and length
        // 100, the radius is 1.5 at step 0 and 4.0 at step 50.
        const double radius =
            static_cast<double>(GenerationTrig::Sin(static_cast<float>(step) * Pi /
                                                    static_cast<float>(startingMaxLength)) *
                                    width +
                                settings.cavesMinWidth);
        if (!CarveStep(chunk, x, y, z, radius, heightRatio * radius)) {
            return;
        }
        if (room) {
            return;
        }
        step++;
        if (step >= startingMaxLength) {
            return;
        }
        // Takes effect from the next step, as this one has already moved. The m - o term turns
        // either way, while t is not centred, so a positive depth range pushes the pitch one way.
        directionChange = directionChange * settings.cavesDirectionDeviationDecay +
                          (m - o) * r * settings.cavesDirectionDeviation;
        depthChange =
            depthChange * settings.cavesDepthDeviationSmoothing + t * settings.cavesDepthRange;
    }
}

bool CaveGenerator::CarveStep(BlockWriter& chunk, double x, double y, double z, double radius,
                              double verticalRadius) {
    const ChunkOrigin& origin = chunk.Origin();
    const StepBounds bounds = BoundsOfStep(origin, x, y, z, radius, verticalRadius);
    // The qualified name is needed because inside this class CarveStep means the method, not the
    // struct.
    Generators::CarveStep step;
    step.shape = Generators::CarveStep::Shape::Tunnel;
    step.x = x, step.y = y, step.z = z;
    step.radius = radius;
    step.verticalRadius = verticalRadius;
    step.minX = bounds.minX, step.maxX = bounds.maxX;
    step.minZ = bounds.minZ, step.maxZ = bounds.maxZ;
    // The rows are chunk-local but the vertical term compares them with the
    // tunnel's height unchanged: in the bottom chunk row the two agree, higher
    // up only very tall tunnels reach their rows.
    step.firstRow = std::min(space.world.totalWorldHeight, bounds.maxY) - origin.indexY;
    step.endRow = bounds.minY - origin.indexY;
    int32_t accepted = 0;
    return Carve(chunk, step, accepted);
}

}  // namespace Delvemark::Generators
