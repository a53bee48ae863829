#include "generation/GenerationLayer.h"

namespace Delvemark::Generators {
namespace {

// Multiplier and increment of Knuth's MMIX generator, used to spread a layer's
// configured seed.
constexpr int64_t K1 = 6364136223846793005LL;
constexpr int64_t K2 = 1442695040888963407LL;

// s * (s * m + d): one step of the layers' mixing function.
constexpr int64_t Mix(int64_t s, int64_t m, int64_t d) {
    return WrapMultiply(s, WrapAdd(WrapMultiply(s, m), d));
}

}  // namespace

GenerationLayer::GenerationLayer(int64_t seed, GenerationLayer* parentLayer)
    : baseSeed(seed), parent(parentLayer) {
    for (int round = 0; round < 3; round++) {
        baseSeed = WrapAdd(Mix(baseSeed, K1, K2), seed);
    }
}

void GenerationLayer::MixWorldSeed(int64_t seed) {
    worldGenSeed = seed;
    for (int round = 0; round < 3; round++) {
        worldGenSeed = WrapAdd(Mix(worldGenSeed, SeedMutiplication, SeedAddition), baseSeed);
    }
    worldSeedApplied = true;
}

void GenerationLayer::SetWorldGenerationSeed(int64_t seed) {
    if (parent != nullptr) {
        parent->SetWorldGenerationSeed(seed);
    }
    MixWorldSeed(seed);
}

void GenerationLayer::SetChunkSeed(int64_t x, int64_t z) {
    int64_t c = Mix(worldGenSeed, SeedMutiplication, SeedAddition);
    c = Mix(WrapAdd(c, x), SeedMutiplication, SeedAddition);
    c = Mix(WrapAdd(c, z), SeedMutiplication, SeedAddition);
    c = Mix(WrapAdd(c, x), SeedMutiplication, SeedAddition);
    chunkSeed = WrapAdd(c, z);
}

int32_t GenerationLayer::NextInt(int32_t maxValue) {
    // Stack descriptions are checked for bounds of at least 1 before a world
    // starts; a bound below that yields 0 rather than dividing by zero.
    if (maxValue <= 0) {
        return 0;
    }
    int64_t r = (chunkSeed >> 24) % maxValue;
    if (r < 0) {
        r += maxValue;
    }
    chunkSeed = WrapAdd(Mix(chunkSeed, SeedMutiplication, SeedAddition), worldGenSeed);
    return static_cast<int32_t>(r);
}

int32_t GenerationLayer::SelectRandom(int32_t value, int32_t value2) {
    return NextInt(2) == 0 ? value : value2;
}

int32_t GenerationLayer::SelectRandom(int32_t value, int32_t value2, int32_t value3,
                                      int32_t value4) {
    switch (NextInt(4)) {
        case 0:
            return value;
        case 1:
            return value2;
        case 2:
            return value3;
        default:
            return value4;
    }
}

int32_t GenerationLayer::SelectModeOrRandom(int32_t a, int32_t b, int32_t c, int32_t d) {
    if (b == c && c == d) {
        return b;
    }
    if (a == b && a == c) {
        return a;
    }
    if (a == b && a == d) {
        return a;
    }
    if (a == c && a == d) {
        return a;
    }
    if (a == b && c != d) {
        return a;
    }
    if (a == c && b != d) {
        return a;
    }
    if (a == d && b != c) {
        return a;
    }
    if (b == c && a != d) {
        return b;
    }
    if (b == d && a != c) {
        return b;
    }
    if (c == d && a != b) {
        return c;
    }
    return SelectRandom(a, b, c, d);
}

std::span<int32_t> GenerationLayer::GetBorderedParentData(IntCache& cache, int32_t areaX,
                                                          int32_t areaZ, int32_t areaWidth,
                                                          int32_t areaLength) {
    return parent->GetData(cache, areaX - 1, areaZ - 1, areaWidth + 2, areaLength + 2);
}

}  // namespace Delvemark::Generators
