#pragma once

#include <cstdint>

#include "generation/CarveCounters.h"
#include "generation/CaveGenerator.h"
#include "generation/ChunkGenerationPass.h"
#include "generation/Decorator.h"
#include "generation/GenerationSpace.h"
#include "generation/PendingWrites.h"
#include "generation/RavineGenerator.h"
#include "generation/StructureData.h"
#include "generation/TerrainPrediction.h"
#include "generation/TreeGenerator.h"

namespace Delvemark::Generators {

class GenerationContext;
class HerdRequests;

// Everything world generation adds to a chunk after its terrain: the cave and
// ravine carvers, then the decorator (plants, structures, trees, herds,
// ores), then the writes neighbours left for the chunk. Added to the terrain
// generator as its pass; the generation worker is its only user.
//
// A chunk comes out the same whichever of its neighbours were generated
// before it: writes into chunks not generated yet wait as pending writes and
// are made at the end of their chunk's pass, and the carvers judge the sea,
// the beaches and the ground from the terrain the seed makes.
//
// Configure decorator (carver settings and ores), trees and structures
// before the first chunk; the context must be initialised.
class FeatureGenerator final : public ChunkGenerationPass {
public:
    FeatureGenerator(GenerationContext& context, HerdRequests* herds);

    void Generate(Chunk& chunk) override;

    GenerationContext& context;
    const GenerationSpace space;
    TreeGenerator trees;
    StructureBuilding::StructureData structures;
    Decorator decorator;
    CaveGenerator caves;
    RavineGenerator ravines;
    PendingWrites pending;
    TerrainPrediction prediction;

    // Both on in the game. Off, writes into chunks not generated yet become
    // the chunk manager's stray data and carvers read the blocks loaded so
    // far: the plain scheme, kept to measure what it makes depend on the order
    // of generation.
    bool keepWritesPending = true;
    bool predictTerrain = true;

    // The carving and writing costs of the chunk generated last, and of all so far.
    CarveCounters lastChunk;
    CarveCounters total;
    int64_t chunksGenerated = 0;
};

}  // namespace Delvemark::Generators
