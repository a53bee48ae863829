#pragma once

#include <cstdint>

#include "framework/Random.h"

namespace BrennixFramework {

// Draws added on top of the seeded generator's three primitives.
class ExtensionMethods {
public:
    static float NextFloat(Random& random);
    static bool NextBool(Random& random);
    // Unbiased 64-bit draw in [min, max), redrawing 8-byte buffers above the limit.
    static int64_t NextLong(Random& random, int64_t min, int64_t max);
    static int64_t NextLong(Random& random, int64_t max);
    static int64_t NextLong(Random& random);
};

}  // namespace BrennixFramework
