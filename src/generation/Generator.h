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
    // Looks at a cell before carving it: sand and water end the carve call,
    // so tunnels and ravines never open into the sea or a beach. False: stop.
    bool Carve(BlockWriter& chunk, int32_t x, int32_t y, int32_t z);

    const CarverSettings& settings;
    const GenerationSpace& space;
};

}  // namespace Delvemark::Generators
