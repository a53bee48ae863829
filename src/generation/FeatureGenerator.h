#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "framework/Random.h"
#include "generation/CarveCounters.h"
#include "generation/CarvePlans.h"
#include "generation/CaveGenerator.h"
#include "generation/ChunkGenerationPass.h"
#include "generation/Decorator.h"
#include "generation/FeatureList.h"
#include "generation/GenerationSpace.h"
#include "generation/NaturalChunk.h"
#include "generation/NaturalSource.h"
#include "generation/RavineGenerator.h"
#include "generation/StructureData.h"
#include "generation/TerrainPrediction.h"
#include "generation/TreeGenerator.h"

namespace Delvemark::Generators {

class GenerationContext;
class HerdRequests;

// Everything world generation adds to a chunk after its terrain: the caves
// and ravines, then what the decorators make (plants, structures, trees,
// herds, ores). Added to the terrain generator as its pass and as its natural
// source; the generation worker is its only user.
//
// A chunk's contents are a function of the seed and its place alone. Nothing
// is pushed into neighbours: a chunk pulls, from every chunk near enough,
// what those chunks' carvers and decorators make that reaches into it,
// working those out from the seed (as the chunks would come out of their
// terrain and carving) whether or not they exist, were saved or were ever
// generated. Where two chunks' features claim one cell, the chunk with the
// lower row, then z, then x writes first, wherever generation started.
//
// Configure decorator (carver settings and ores), trees and structures
// before the first chunk; the context must be initialised.
class FeatureGenerator final : public ChunkGenerationPass, public NaturalSource {
public:
    FeatureGenerator(GenerationContext& context, HerdRequests* herds);

    // Applies the features of every chunk around to `chunk`, and asks for its herds.
    void Generate(Chunk& chunk) override;
    // The chunk at `place` as its terrain and the carvers make it; kept a while.
    const NaturalChunk* Natural(ChunkPlace place) override;
    // What the decorator of the chunk at `place` makes, grouped by target
    // chunk, for generating the chunk at `forChunk`: a list is worked out
    // again when `forChunk` is a target that already took its writes (that
    // chunk generates once more).
    FeatureList& FeaturesOf(ChunkPlace place, ChunkPlace forChunk);

    GenerationContext& context;
    const GenerationSpace space;
    TreeGenerator trees;
    StructureBuilding::StructureData structures;
    Decorator decorator;
    CaveGenerator caves;
    RavineGenerator ravines;
    TerrainPrediction prediction;
    CarvePlans carvePlans;

    // How many natural chunks and feature lists are kept for reuse.
    size_t naturalCapacity = 192;
    size_t featureCapacity = 2048;
    // Sizes every cache for a world streamed `chunksKept` chunks around the
    // player (the view distance and the extra range kept before unloading),
    // so that what the chunks at the edge need is worked out once, not again
    // and again. Call once the settings are configured.
    void FitCachesTo(int32_t chunksKept);

    // The carving planned since the chunk before the one generated last (so
    // for it), and all planned so far.
    CarveCounters lastChunk;
    CarveCounters total;
    int64_t chunksGenerated = 0;
    // Natural chunks and feature lists worked out, including again after being forgotten.
    int64_t naturalsMade = 0;
    int64_t featureListsMade = 0;
    // Feature lists whose every target took its writes, which were let go.
    int64_t featureListsSpent = 0;
    // Whether spent feature lists and the natural blocks of generated chunks
    // are let go (off: they stay until the caches are full).
    bool letSpentEntriesGo = true;

    // About how many bytes each cache takes now.
    struct CacheSizes {
        size_t naturals = 0, featureLists = 0, carvePlans = 0, terrainColumns = 0;
        size_t Total() const { return naturals + featureLists + carvePlans + terrainColumns; }
    };
    CacheSizes KeptBytes() const;
    // The sizes as the generation worker last counted them (every few
    // chunks); any thread may read them while it generates.
    CacheSizes PublishedBytes() const;

private:
    struct KeptNatural {
        std::unique_ptr<NaturalChunk> chunk;
        uint64_t lastUse = 0;
        size_t bytes = 0;  // what it holds: fixed once it is made
    };
    static size_t BytesOf(const NaturalChunk& natural);
    // The kept natural chunks' bytes, kept up to date as they come and go:
    // counting them by visiting each would touch every one of them.
    size_t naturalBytes = 0;
    void WorkOutReach();
    void ForgetOldest();
    void PublishSizes();
    // Whether the features of a chunk in row `fromRow` may land in row `toRow`.
    bool MayReach(int32_t fromRow, int32_t toRow) const;

    HerdRequests* herds;
    // The decorators' own generator: every decorator reseeds it for its chunk.
    BrennixFramework::Random featureRandom{0};
    int32_t featureReach = -1;
    // How many chunk rows below their own a chunk's features may reach, and
    // (ore veins, all that rows other than the decorated one make) above.
    int32_t rowsReachedBelow = 1;
    int32_t highestRow = 0;
    std::unordered_map<uint64_t, KeptNatural> naturals;
    std::unordered_map<uint64_t, FeatureList> features;
    uint64_t uses = 0;
    std::atomic<size_t> publishedNaturals{0}, publishedFeatureLists{0}, publishedCarvePlans{0},
        publishedTerrainColumns{0};
};

}  // namespace Delvemark::Generators
