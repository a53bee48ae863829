#pragma once

#include <cstdint>

namespace Delvemark {

class Chunk;
class PlayerPresence;

// The steps that carry a chunk through generate -> light -> mesh data ->
// build. Each step asks a collaborator to compute (the terrain generator, the
// lighting, a mesh builder), takes its result and applies it to the chunk's
// pipeline state, then hands the chunk to the next queue. The collaborators
// never set a chunk's flags themselves, so every way a chunk moves on can be
// read here. Chunk's step methods forward to these.
namespace ChunkPipeline {

// ---- generation worker
// Loads the chunk from disk or generates it; queues it for light. False when
// there was nothing to do (done already, or an empty chunk above the terrain).
bool GenerateBlocks(Chunk& chunk);
bool TryLoadBlockData(Chunk& chunk);
// The generation work item: kept writes, the blocks, and the writes that
// arrived meanwhile.
void GenerateChunkTerrain(Chunk& chunk);
// Applies the writes kept for the chunk; true when blocks were written.
bool ReplayStrayData(Chunk& chunk);

// ---- light (lighting worker; main thread for an immediate rebuild)
bool ReadyToLight(const Chunk& chunk);
// One light pass and its result: the levels come from the lighting, the
// flags are set here. A chunk still generating is left as it is.
void ApplyLight(Chunk& chunk, bool calculatingInstantly);
bool CalculateLighting(Chunk& chunk);

// ---- mesh data (mesh-calculation worker)
bool ReadyToCalculate(Chunk& chunk);
bool CalculateMesh(Chunk& chunk);

// ---- build queue and hand-over (main thread)
bool CustomUpdate(Chunk& chunk);
void PlacePlayer(Chunk& chunk, PlayerPresence& player);
bool RebuildMesh(Chunk& chunk, bool instantly, bool secondIteration);
void RebuildMeshInstantly(Chunk& chunk, int32_t yPositionChanged, bool secondIteration);
void GetInstantBuilder(Chunk& chunk, int32_t yPositionChanged);
// Saves and destroys a chunk flagged for removal; false while a worker holds it.
bool RemoveChunk(Chunk& chunk);

}  // namespace ChunkPipeline

}  // namespace Delvemark
