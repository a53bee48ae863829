#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "world/ChunkQueueKind.h"

namespace Delvemark {

// Where one chunk stands in the pipeline generate -> light -> mesh data ->
// build, and which queues hold it. Every thread reads these flags; they change
// only through the named transitions below, each of which says which thread
// calls it. The flags are atomics, so a reader never sees a torn value; a
// transition that writes several flags writes them in the order that keeps the
// other threads' decisions sound (noted where it matters).
class ChunkPipelineState {
public:
    // ---- reads (any thread)
    bool TerrainNeedsGenerated() const { return terrainNeedsGenerated.load(); }
    bool MeshNeedsLight() const { return meshNeedsLight.load(); }
    bool MeshNeedsCalculated() const { return meshNeedsCalculated.load(); }
    bool MeshNeedsBuilt() const { return meshNeedsBuilt.load(); }
    bool NeedsRemoved() const { return needsRemoved.load(); }
    bool NeedsSaved() const { return needsSaved.load(); }
    bool LightingCalculated() const { return lightingCalculated.load(); }
    bool ReLightChunk() const { return reLightChunk.load(); }
    bool BuildingInstantly() const { return buildingInstantly.load(); }
    // The blocks came from disk, or something other than world generation
    // (the player, water, a behaviour) wrote into the chunk: generation
    // passes of neighbouring chunks leave it alone, so a cave or a tree never
    // cuts through what was saved or built.
    bool ClosedToGeneration() const { return closedToGeneration.load(); }
    // The chunk left the manager's table; it takes no more work.
    bool IsRemoved() const { return removed.load(); }
    // All stages done: generated, lit, calculated and handed over.
    bool IsShown() const;

    // ---- creation and removal
    // The creating thread, before the chunk is shared: blocks to generate.
    void MarkCreated();
    // Main thread: the chunk is to be saved and destroyed by the build queue.
    void MarkToRemove();
    // The thread that takes the chunk out of the table (main thread, or a
    // reset with the workers stopped).
    void MarkRemoved();

    // ---- generation (generation worker)
    // The blocks were read from disk: closed to generation, light next.
    void MarkLoaded();
    // Terrain generated: unsaved, light next.
    void MarkGenerated();
    // A chunk above the highest terrain got its sky fill; whether it becomes a
    // chunk like any other (MarkGenerated) or stays empty (MarkEmptySky) is
    // decided after.
    void MarkTerrainFilled();
    // Nothing to light, mesh or save.
    void MarkEmptySky();
    // Kept writes were replayed into a chunk that had already been lit (or
    // never will be): it must be lit again and saved. False when the chunk
    // still waits for its terrain or its light, which will show the writes anyway.
    bool MarkLateWrites();
    // Carving changed blocks after the initial light levels: the next light
    // pass starts again from them.
    void MarkCarved();

    // ---- block writes (any writing thread)
    void MarkUnsaved();
    void MarkClosedToGeneration();
    // An edit inside the chunk: the old mesh is dropped and light comes first.
    // False when the chunk already waits for light (nothing to queue).
    bool MarkEdited();
    // A neighbour's edit touched this chunk's border: light again.
    void RequestLight();
    // Main thread, when saving: true (and the chunk counts as saved) when it
    // held unsaved changes.
    bool TakeUnsaved();

    // ---- light (lighting worker; main thread for an immediate rebuild)
    // Before the light pass: a write during the pass sets the flag again, so
    // the chunk is lit once more instead of keeping light older than its blocks.
    void BeginLight();
    // After the pass: mesh data next.
    void MarkLit();
    // Any thread queueing for light while lighting is switched off: the
    // chunk goes straight on to its mesh data.
    void MarkLightSkipped();

    // ---- mesh data and hand-over
    // Any thread queueing the chunk for light or mesh data: a mesh waiting
    // to be handed over is out of date.
    void WithdrawBuild();
    // The mesh data must be made (again): a builder was lost or a build failed.
    void MarkNeedsMeshCalculation();
    // Mesh-calculation worker (main thread for an immediate rebuild): the data
    // is ready to be handed over.
    void MarkMeshCalculated();
    // Main thread: the data went to the engine.
    void MarkBuilt();
    // Main thread: the hand-over failed; calculate again.
    void MarkBuildFailed();
    // Every stage again.
    void MarkNeedsRebuild();
    // Main thread: an immediate rebuild owns the chunk until EndInstantBuild.
    // False when one is already running.
    bool BeginInstantBuild();
    void EndInstantBuild();

    // ---- queue bits (ChunkQueue only): bit p set = one live entry at priority p
    bool IsQueuedAt(ChunkQueueKind kind, int32_t priority) const;
    uint32_t QueueBits(ChunkQueueKind kind) const;
    void SetQueued(ChunkQueueKind kind, int32_t priority);
    void ClearQueued(ChunkQueueKind kind, int32_t priority);

private:
    std::atomic<bool> terrainNeedsGenerated{false};
    std::atomic<bool> meshNeedsLight{false};
    std::atomic<bool> meshNeedsCalculated{false};
    std::atomic<bool> meshNeedsBuilt{false};
    std::atomic<bool> needsRemoved{false};
    std::atomic<bool> needsSaved{false};
    std::atomic<bool> lightingCalculated{false};
    std::atomic<bool> reLightChunk{false};
    std::atomic<bool> buildingInstantly{false};
    std::atomic<bool> closedToGeneration{false};
    std::atomic<bool> removed{false};
    // generateQueueMask, lightQueueMask, calculateQueueMask, buildQueueMask.
    std::array<std::atomic<uint32_t>, ChunkQueueKindCount> queueMasks{};
};

}  // namespace Delvemark
