#include "framework/Random.h"

#include <cstdlib>

#include "framework/BrenMaths.h"

namespace BrennixFramework {

Random::Random(int32_t seed) {
    Reseed(seed);
}

void Random::Reseed(int32_t seed) {
    for (int32_t& cell : seedArray) {
        cell = 0;
    }
    const int32_t subtraction = seed == INT32_MIN ? INT32_MAX : std::abs(seed);
    int32_t mj = MSEED - subtraction;
    seedArray[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; i++) {
        const int ii = (21 * i) % 55;
        seedArray[ii] = mk;
        mk = BrenMaths::WrappingSubtract(mj, mk);
        if (mk < 0) {
            mk = BrenMaths::WrappingAdd(mk, MBIG);
        }
        mj = seedArray[ii];
    }
    for (int round = 1; round < 5; round++) {
        for (int i = 1; i < 56; i++) {
            seedArray[i] = BrenMaths::WrappingSubtract(seedArray[i], seedArray[1 + (i + 30) % 55]);
            if (seedArray[i] < 0) {
                seedArray[i] = BrenMaths::WrappingAdd(seedArray[i], MBIG);
            }
        }
    }
    inext = 0;
    inextp = 21;
}

int32_t Random::InternalSample() {
    int32_t nextIndex = inext + 1;
    if (nextIndex >= 56) {
        nextIndex = 1;
    }
    int32_t nextPairedIndex = inextp + 1;
    if (nextPairedIndex >= 56) {
        nextPairedIndex = 1;
    }
    int32_t result = BrenMaths::WrappingSubtract(seedArray[nextIndex], seedArray[nextPairedIndex]);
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

double Random::Sample() {
    return InternalSample() * (1.0 / MBIG);
}

double Random::SampleForLargeRange() {
    // Two separate draws: the first gives the magnitude, the second the sign.
    int32_t result = InternalSample();
    const bool negative = InternalSample() % 2 == 0;
    if (negative) {
        result = -result;
    }
    double value = result;
    value += (INT32_MAX - 1);
    value /= 2.0 * static_cast<uint32_t>(INT32_MAX) - 1;
    return value;
}

int32_t Random::Next() {
    return InternalSample();
}

int32_t Random::Next(int32_t maxValue) {
    return static_cast<int32_t>(Sample() * maxValue);
}

int32_t Random::Next(int32_t minValue, int32_t maxValue) {
    const int64_t range = static_cast<int64_t>(maxValue) - minValue;
    if (range < 0) {
        // An inverted range has no value in it. The platform refuses it with
        // an exception; scaling by a negative range could leave int32 (and a
        // plain cast of that is undefined), so the lower bound is the answer.
        return minValue;
    }
    if (range <= INT32_MAX) {
        return static_cast<int32_t>(Sample() * static_cast<double>(range)) + minValue;
    }
    const auto scaled = static_cast<int64_t>(SampleForLargeRange() * static_cast<double>(range));
    return static_cast<int32_t>(scaled + minValue);
}

double Random::NextDouble() {
    return Sample();
}

void Random::NextBytes(std::span<uint8_t> buffer) {
    for (uint8_t& byte : buffer) {
        byte = static_cast<uint8_t>(InternalSample() & 0xFF);
    }
}

}  // namespace BrennixFramework
