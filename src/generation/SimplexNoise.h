#pragma once

#include <cstdint>

#include "generation/NoiseData.h"

namespace Delvemark::Generators {

// Two- and three-dimensional simplex noise in its widely published reference
// form, over the improved-Perlin permutation. The seed never changes the
// permutation; it shifts the sampling position, so a world's field is the
// same field moved by the seed along every axis.
//
// Holds only its seed and reads a constant table, so any thread may sample.
class SimplexNoise {
public:
    explicit SimplexNoise(int32_t seed = 0) : Seed(seed) {}

    int32_t seed() const { return Seed; }
    void seed(int32_t value) { Seed = value; }

    // Not the mathematical floor on whole non-positive numbers (FastFloor(0) is
    // -1): the cell search and so every noise value depend on exactly this.
    static int32_t FastFloor(double x);

    static double Gradient(int32_t hash, double x, double y);
    static double Gradient(int32_t hash, double x, double y, double z);

    static double Noise(double x, double y);
    static double Noise(double x, double y, double z);

    double GetValue(double x, double y, double frequency, double amplitude, double persistence,
                    int32_t octaves) const;
    double GetValue(double x, double y, double z, double frequency, double amplitude,
                    double persistence, int32_t octaves) const;
    double GetNormalisedValue(double x, double y, const NoiseData& data) const;

private:
    int32_t Seed;
};

}  // namespace Delvemark::Generators
