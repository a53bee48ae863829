#pragma once

#include <cstdint>
#include <span>

#include "framework/BrenMaths.h"

namespace BrennixFramework {

// The seeded generator world generation is built on: Knuth's subtractive
// method in its classic 32-bit form. Every world depends on its exact
// sequence, so all state arithmetic is 32-bit and wraps.
class Random {
public:
    explicit Random(int32_t seed = 0);

    void Reseed(int32_t seed);

    // A sample in [0, 2147483647).
    int32_t Next() { return InternalSample(); }
    // [0, maxValue): (int)(NextDouble() * maxValue). A negative maxValue
    // gives (maxValue, 0] by the same arithmetic.
    int32_t Next(int32_t maxValue) { return static_cast<int32_t>(Sample() * maxValue); }
    // [minValue, maxValue); ranges wider than int32 use the two-sample draw.
    // minValue > maxValue gives minValue without drawing.
    int32_t Next(int32_t minValue, int32_t maxValue);
    // [0, 1).
    double NextDouble() { return Sample(); }
    // One sample per byte, keeping its low 8 bits.
    void NextBytes(std::span<uint8_t> buffer);

private:
    // Defined here: generation draws once for nearly every cell it makes.
    int32_t InternalSample() {
        int32_t nextIndex = inext + 1;
        if (nextIndex >= 56) {
            nextIndex = 1;
        }
        int32_t nextPairedIndex = inextp + 1;
        if (nextPairedIndex >= 56) {
            nextPairedIndex = 1;
        }
        int32_t result =
            BrenMaths::WrappingSubtract(seedArray[nextIndex], seedArray[nextPairedIndex]);
        if (result == MBIG) {
            result--;
        }
        if (result < 0) {
            result = BrenMaths::WrappingAdd(result, MBIG);
        }
        seedArray[nextIndex] = result;
        inext = nextIndex;
        inextp = nextPairedIndex;
        return result;
    }
    double Sample() { return InternalSample() * (1.0 / MBIG); }
    double SampleForLargeRange();

    static constexpr int32_t MBIG = 2147483647;
    static constexpr int32_t MSEED = 161803398;

    int32_t seedArray[56] = {};
    int32_t inext = 0;
    int32_t inextp = 21;
};

}  // namespace BrennixFramework
