/*
 * Derives floats, coin flips and 64-bit integers from the seeded generator, with the shorter
 * NextLong forms passing their bounds to the ranged one.
 */
#include "framework/ExtensionMethods.h"

#include <array>

namespace BrennixFramework {

float ExtensionMethods::NextFloat(Random& random) {
    return static_cast<float>(random.NextDouble());
}

bool ExtensionMethods::NextBool(Random& random) {
    return random.NextDouble() < 0.5;
}

int64_t ExtensionMethods::NextLong(Random& random, int64_t min, int64_t max) {
    const uint64_t range = static_cast<uint64_t>(max) - static_cast<uint64_t>(min);
    if (range == 0) {
        // An empty range has no value to draw; min is the only sensible answer.
        return min;
    }
    const uint64_t all = UINT64_MAX;
    // The subtracted remainder is 2^64 mod range. For range 10 that is 6, so the top 6 values are
    // redrawn and the accepted count divides evenly by 10.
    const uint64_t limit = all - ((all % range) + 1) % range;
    uint64_t bits = 0;
    do {
        std::array<uint8_t, 8> buffer{};
        random.NextBytes(buffer);
        bits = 0;
        for (int i = 7; i >= 0; i--) {
            // Byte 0 ends up lowest whatever the machine's byte order.
            bits = (bits << 8) | buffer[static_cast<size_t>(i)];
        }
    } while (bits > limit);
    return static_cast<int64_t>(bits % range + static_cast<uint64_t>(min));
}

int64_t ExtensionMethods::NextLong(Random& random, int64_t max) {
    return NextLong(random, 0, max);
}

int64_t ExtensionMethods::NextLong(Random& random) {
    return NextLong(random, INT64_MIN, INT64_MAX);
}

}  // namespace BrennixFramework
