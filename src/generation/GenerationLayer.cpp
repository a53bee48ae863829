/*
 * Derives the seeds of a biome layer and picks values among four candidates. The constructor stirs
 * the layer's own seed; the world seed later travels up the parent chain and is mixed with it in
 * each layer, and that result feeds the per-cell draws.
 */
#include "generation/GenerationLayer.h"

namespace Delvemark::Generators {
namespace {

// Multiplier and increment of Knuth's MMIX generator, used to spread a layer's
// configured seed.
constexpr int64_t K1 = 6364136223846793005LL;
constexpr int64_t K2 = 1442695040888963407LL;

}  // namespace

GenerationLayer::GenerationLayer(int64_t seed, GenerationLayer* parentLayer)
    : baseSeed(seed), parent(parentLayer) {
    for (int round = 0; round < 3; round++) {
        baseSeed = WrapAdd(MixSeed(baseSeed, K1, K2), seed);
    }
}

void GenerationLayer::MixWorldSeed(int64_t seed) {
    worldGenSeed = seed;
    for (int round = 0; round < 3; round++) {
        worldGenSeed = WrapAdd(MixSeed(worldGenSeed, SeedMutiplication, SeedAddition), baseSeed);
    }
    worldSeedApplied = true;
}

void GenerationLayer::SetWorldGenerationSeed(int64_t seed) {
    if (parent != nullptr) {
        parent->SetWorldGenerationSeed(seed);
    }
    MixWorldSeed(seed);
}

// A value wins when it occurs three or four times or forms the only pair. Two pairs such as 1, 1,
// 2, 2, or four different values, fall through to a random pick, the one case that advances the
// generator.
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
    // Needs a parent. A 4 by 4 request at (0, 0) asks it for 6 by 6 at (-1, -1).
    return parent->GetData(cache, areaX - 1, areaZ - 1, areaWidth + 2, areaLength + 2);
}

}  // namespace Delvemark::Generators
