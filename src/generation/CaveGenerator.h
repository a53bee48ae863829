#pragma once

#include <cstdint>

#include "generation/Generator.h"

namespace Delvemark::Generators {

// Tunnels that wind through the ground and branch once, and single rounded
// caverns. Tunnels start in the chunk being generated and carve wherever
// they lead, neighbouring chunks included.
class CaveGenerator final : public Generator {
public:
    using Generator::Generate;
    using Generator::Generator;

    // May start one cavern and one tunnel system.
    void RecursiveGenerate(BlockWriter& chunk, BrennixFramework::Random& random) override;

    // One cavern: a single flattened ellipsoid one block in +x of the start.
    void Generate(int32_t seed, BlockWriter& chunk, BrennixFramework::Random& random,
                  double xPosition, double yPosition, double zPosition);
    // A tunnel from step `length` to its end (length -1: a cavern's one step),
    // with its branches.
    void Generate(int32_t seed, BlockWriter& chunk, BrennixFramework::Random& random,
                  double xPosition, double yPosition, double zPosition, float width,
                  float direction, float depth, int32_t length, int32_t startingMaxLength,
                  double heightRatio);

private:
    // Carves the flattened ellipsoid of one step; false when it met sand or water.
    bool CarveStep(BlockWriter& chunk, double x, double y, double z, double radius,
                   double verticalRadius);
};

}  // namespace Delvemark::Generators
