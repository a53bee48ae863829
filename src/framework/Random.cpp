#include "framework/Random.h"

#include <cstdlib>

#include "framework/BrenMaths.h"

namespace BrennixFramework {

namespace {
// The seeding's index sequences, worked out once: a generator is reseeded for
// every pass over every chunk.
struct SeedingOrder {
    int fillIndex[55] = {};
    int mixIndex[56] = {};
    constexpr SeedingOrder() {
        for (int i = 1; i < 55; i++) {
            fillIndex[i] = (21 * i) % 55;
        }
        for (int i = 1; i < 56; i++) {
            mixIndex[i] = 1 + (i + 30) % 55;
        }
    }
};
constexpr SeedingOrder Order;
}  // namespace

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
        const int ii = Order.fillIndex[i];
        seedArray[ii] = mk;
        mk = BrenMaths::WrappingSubtract(mj, mk);
        if (mk < 0) {
            mk = BrenMaths::WrappingAdd(mk, MBIG);
        }
        mj = seedArray[ii];
    }
    for (int round = 1; round < 5; round++) {
        for (int i = 1; i < 56; i++) {
            seedArray[i] = BrenMaths::WrappingSubtract(seedArray[i], seedArray[Order.mixIndex[i]]);
            if (seedArray[i] < 0) {
                seedArray[i] = BrenMaths::WrappingAdd(seedArray[i], MBIG);
            }
        }
    }
    inext = 0;
    inextp = 21;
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

void Random::NextBytes(std::span<uint8_t> buffer) {
    for (uint8_t& byte : buffer) {
        byte = static_cast<uint8_t>(InternalSample() & 0xFF);
    }
}

}  // namespace BrennixFramework
