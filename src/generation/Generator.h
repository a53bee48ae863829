#pragma once

#include <cstdint>

#include "framework/Random.h"
#include "generation/BlockWriter.h"
#include "generation/CarveCounters.h"
#include "generation/CarverSettings.h"
#include "generation/GenerationSpace.h"

namespace Delvemark::Generators {

// Base of the carvers. Each chunk reseeds the worker generator from its
// position, then the carver draws whether and where to start, and every
// tunnel or ravine draws its own shape from a private generator.
class Generator {
public:
    // Salt of the carvers' per-chunk reseeding.
    static constexpr int32_t GeneratorSeed = 65265811;

    Generator(const CarverSettings& settings, const GenerationSpace& space)
        : settings(settings), space(space) {}
    virtual ~Generator() = default;

    // Reseeds `random` (the generation worker's generator) for the chunk, then carves.
    void Generate(BlockWriter& chunk, BrennixFramework::Random& random);

    virtual void RecursiveGenerate(BlockWriter& chunk, BrennixFramework::Random& random);
    virtual void CalculateRange() {}

    // Cells carved and calls stopped since the last reset.
    CarveCounters counters;

protected:
    // Angles and their sines and cosines are single precision throughout the
    // carvers; positions are double.
    static constexpr float Pi = 3.14159265f;
    static constexpr float TwoPi = 6.2831855f;

    // The cells one carve step around (x, y, z) may reach, chunk-local and
    // inclusive. Rows end at floor(y + verticalRadius) as drawn; each carver
    // caps them its own way. The bottom chunk row keeps its bedrock.
    struct StepBounds {
        int32_t minX, maxX;
        int32_t minZ, maxZ;
        int32_t minY, maxY;
    };
    StepBounds BoundsOfStep(const ChunkOrigin& origin, double x, double y, double z, double radius,
                            double verticalRadius) const;

    // Hands one step to the writer, which carves (or plans) its cells; sand
    // and water end the carve call, so tunnels and ravines never open into
    // the sea or a beach. False: stop. `accepted` counts the step's cells.
    bool Carve(BlockWriter& chunk, const CarveStep& step, int32_t& accepted);

    const CarverSettings& settings;
    const GenerationSpace& space;
};

}  // namespace Delvemark::Generators
