#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "generation/IntCache.h"

namespace Delvemark::Generators {

// Seed arithmetic is 64-bit signed with wrap-around; C++ gives that only
// through unsigned types.
constexpr int64_t WrapMultiply(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
constexpr int64_t WrapAdd(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// s * (s * m + d): one step of the layers' mixing function.
constexpr int64_t MixSeed(int64_t s, int64_t m, int64_t d) {
    return WrapMultiply(s, WrapAdd(WrapMultiply(s, m), d));
}

// One layer of the biome stack: answers an integer for every column of a
// rectangle, from its parent's answer for a related rectangle. Every random
// choice comes from a generator reseeded per cell from the world seed, the
// layer's seed and the cell's position, so any rectangle can be computed on its
// own and overlapping requests agree.
//
// Layers change their generator while they compute: a stack belongs to one
// generation context and one thread at a time.
class GenerationLayer {
public:
    static constexpr int64_t SeedMutiplication = 7809854195907890300LL;
    static constexpr int64_t SeedAddition = 2911695393275280293LL;

    explicit GenerationLayer(int64_t seed, GenerationLayer* parent = nullptr);
    virtual ~GenerationLayer() = default;
    GenerationLayer(const GenerationLayer&) = delete;
    GenerationLayer& operator=(const GenerationLayer&) = delete;

    // Seeds this layer and, through the parent links, everything above it.
    virtual void SetWorldGenerationSeed(int64_t seed);
    // The rectangle's values row by row, x fastest: cell (j, i) at j + i * areaWidth.
    // Valid until the cache is next reset.
    virtual std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                       int32_t areaWidth, int32_t areaLength) = 0;
    virtual int32_t SelectModeOrRandom(int32_t a, int32_t b, int32_t c, int32_t d);

    // Defined here: every layer reseeds and draws for every cell it answers,
    // and most draws have a constant bound the compiler can then divide by cheaply.
    void SetChunkSeed(int64_t x, int64_t z) {
        int64_t c = MixSeed(worldGenSeed, SeedMutiplication, SeedAddition);
        c = MixSeed(WrapAdd(c, x), SeedMutiplication, SeedAddition);
        c = MixSeed(WrapAdd(c, z), SeedMutiplication, SeedAddition);
        c = MixSeed(WrapAdd(c, x), SeedMutiplication, SeedAddition);
        chunkSeed = WrapAdd(c, z);
    }
    int32_t NextInt(int32_t maxValue) {
        // Stack descriptions are checked for bounds of at least 1 before a world
        // starts; a bound below that yields 0 rather than dividing by zero.
        if (maxValue <= 0) {
            return 0;
        }
        int64_t r = (chunkSeed >> 24) % maxValue;
        if (r < 0) {
            r += maxValue;
        }
        chunkSeed = WrapAdd(MixSeed(chunkSeed, SeedMutiplication, SeedAddition), worldGenSeed);
        return static_cast<int32_t>(r);
    }
    int32_t SelectRandom(int32_t value, int32_t value2) { return NextInt(2) == 0 ? value : value2; }
    int32_t SelectRandom(int32_t value, int32_t value2, int32_t value3, int32_t value4) {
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

    int64_t BaseSeed() const { return baseSeed; }
    int64_t WorldGenSeed() const { return worldGenSeed; }
    int64_t ChunkSeed() const { return chunkSeed; }
    // False until SetWorldGenerationSeed reached this layer.
    bool HasWorldSeed() const { return worldSeedApplied; }
    GenerationLayer* Parent() const { return parent; }

protected:
    // A cell of the bordered parent answer with its four edge neighbours; up is
    // towards -z, left towards -x.
    struct CrossCell {
        int32_t up;
        int32_t down;
        int32_t left;
        int32_t right;
        int32_t centre;
    };

    // The parent's rectangle one cell larger on every side: cell (j, i) of the
    // request has its centre at (j + 1, i + 1) of the answer.
    std::span<int32_t> GetBorderedParentData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                             int32_t areaWidth, int32_t areaLength);

    // The request's values from the bordered parent answer, cell by cell in
    // row order: cell (j, i) is cellValue(crossCell, j, i). Layers that draw
    // random numbers seed themselves inside cellValue.
    template <class CellValue>
    std::span<int32_t> MapCrossCells(IntCache& cache, int32_t areaX, int32_t areaZ,
                                     int32_t areaWidth, int32_t areaLength, CellValue cellValue) {
        const int32_t parentWidth = areaWidth + 2;
        const std::span<int32_t> parentData =
            GetBorderedParentData(cache, areaX, areaZ, areaWidth, areaLength);
        const std::span<int32_t> result = cache.GetCachedArray(areaWidth * areaLength);
        for (int32_t i = 0; i < areaLength; i++) {
            for (int32_t j = 0; j < areaWidth; j++) {
                const int32_t centre = j + 1 + (i + 1) * parentWidth;
                const CrossCell cell{parentData[centre - parentWidth],
                                     parentData[centre + parentWidth], parentData[centre - 1],
                                     parentData[centre + 1], parentData[centre]};
                result[j + i * areaWidth] = cellValue(cell, j, i);
            }
        }
        return result;
    }
    void MixWorldSeed(int64_t seed);

    int64_t baseSeed;
    int64_t worldGenSeed = 0;
    int64_t chunkSeed = 0;
    GenerationLayer* parent;
    bool worldSeedApplied = false;
};

// Owner of every layer of a stack, including the inner layers of chains.
using LayerStore = std::vector<std::unique_ptr<GenerationLayer>>;

// Builds count layers of one class, each on the previous, the i-th (from 0)
// with seed seedAdjustment + i, and returns the last; parent when count < 1.
template <class Layer>
GenerationLayer* BuildLayerChain(LayerStore& store, int64_t seedAdjustment, GenerationLayer* parent,
                                 int32_t count) {
    GenerationLayer* last = parent;
    for (int32_t i = 0; i < count; i++) {
        store.push_back(std::make_unique<Layer>(WrapAdd(seedAdjustment, i), last));
        last = store.back().get();
    }
    return last;
}

}  // namespace Delvemark::Generators
