#pragma once

#include <cstdint>

namespace Delvemark::Generators {

// Parameters of one fractal noise field. A value record: copied when passed.
struct NoiseData {
    double frequency = 0.0;
    double amplitude = 0.0;
    double persistence = 0.0;
    int32_t octaves = 0;
    float scale = 1.0f;
    float givenMax = 1.0f;

    NoiseData() = default;
    NoiseData(double frequency, double amplitude, double persistence, int32_t octaves)
        : frequency(frequency), amplitude(amplitude), persistence(persistence), octaves(octaves) {}
};

}  // namespace Delvemark::Generators
