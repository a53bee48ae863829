#pragma once

#include <cstdint>

#include "generation/CarveCounters.h"
#include "generation/CaveGenerator.h"
#include "generation/Decorator.h"
#include "generation/GenerationSpace.h"
#include "generation/RavineGenerator.h"
#include "generation/StructureData.h"
#include "generation/TreeGenerator.h"
#include "world/ChunkServices.h"

namespace Delvemark::Generators {

class GenerationContext;
class HerdRequests;

// World generation of one open world, as the chunks call it: the terrain
// rows, then the cave and ravine carvers, then the decorator (plants,
// structures, trees, herds, ores), then the chunk's initial sky light. The
// generation worker is its only user.
//
// Configure decorator (carver settings and ores), trees and structures
// before the first chunk; the context must be initialised.
class WorldGenerator final : public TerrainGeneration {
public:
    WorldGenerator(GenerationContext& context, HerdRequests* herds);

    void GenerateTerrain(Chunk& chunk) override;
    void CalculateBiomes(Chunk& chunk) override;
    int32_t SeaLevel() const override;
    int32_t MaxTerrainHeight() const override;

    GenerationContext& context;
    const GenerationSpace space;
    TreeGenerator trees;
    StructureBuilding::StructureData structures;
    Decorator decorator;
    CaveGenerator caves;
    RavineGenerator ravines;

    // The carving and writing costs of the chunk generated last, and of all so far.
    CarveCounters lastChunk;
    CarveCounters total;
    int64_t chunksGenerated = 0;
};

}  // namespace Delvemark::Generators
