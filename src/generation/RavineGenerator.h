#pragma once

#include <cstdint>
#include <vector>

#include "generation/Generator.h"

namespace Delvemark::Generators {

// Long, deep, narrow cuts. Ravines start only in chunk rows at or below the
// one holding sea level, keep their height and widen and narrow along their way.
class RavineGenerator final : public Generator {
public:
    // The wall profile is sized here, so it exists before any ravine is carved.
    RavineGenerator(const CarverSettings& settings, const GenerationSpace& space);

    void RecursiveGenerate(BlockWriter& chunk, BrennixFramework::Random& random) override;
    void GenerateRavine(int32_t seed, BlockWriter& chunk, double xPosition, double yPosition,
                        double zPosition, float width, float startingDirection);

    // One width factor per world height, drawn anew for every ravine.
    std::vector<float> data;
    // Ravines carved so far; names each ravine's profile in its steps.
    int32_t ravinesStarted = 0;
};

}  // namespace Delvemark::Generators
