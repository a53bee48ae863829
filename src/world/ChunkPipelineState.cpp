/*
 * Records which stages a chunk still has ahead of it as atomic flags, and which queues hold it as
 * bit masks. A load, a generated terrain or a block write asks for light, the end of the light
 * pass asks for mesh data, and finished mesh data asks for the build. The masks are separate from
 * the flags: a transition changes no mask, so queueing the chunk for its next stage is the
 * caller's job.
 */
#include "world/ChunkPipelineState.h"

namespace Delvemark {

namespace {

size_t Slot(ChunkQueueKind kind) {
    return static_cast<size_t>(kind);
}

bool ValidBit(int32_t priority) {
    return priority >= 0 && priority < 32;
}

}  // namespace

bool ChunkPipelineState::IsShown() const {
    return !terrainNeedsGenerated && !meshNeedsLight && !meshNeedsCalculated && !meshNeedsBuilt &&
           lightingCalculated;
}

void ChunkPipelineState::MarkCreated() {
    terrainNeedsGenerated = true;
    needsRemoved = false;
}

void ChunkPipelineState::MarkToRemove() {
    needsRemoved = true;
}

void ChunkPipelineState::MarkRemoved() {
    removed = true;
}

void ChunkPipelineState::MarkLoaded() {
    // Set before the terrain flag drops, so a thread that sees the terrain done also sees the
    // chunk closed.
    closedToGeneration = true;
    terrainNeedsGenerated = false;
    meshNeedsLight = true;
}

void ChunkPipelineState::MarkGenerated() {
    // Unsaved before generated: a save that sees the terrain done also sees
    // that it has to be written.
    needsSaved = true;
    terrainNeedsGenerated = false;
    meshNeedsLight = true;
}

void ChunkPipelineState::MarkTerrainFilled() {
    terrainNeedsGenerated = false;
}

// Leaves lightingCalculated alone, so a chunk that was never lit does not count as shown.
void ChunkPipelineState::MarkEmptySky() {
    meshNeedsCalculated = false;
    needsSaved = false;
    meshNeedsLight = false;
}

bool ChunkPipelineState::MarkLateWrites() {
    if (terrainNeedsGenerated || meshNeedsLight) {
        return false;
    }
    needsSaved = true;
    meshNeedsLight = true;
    return true;
}

void ChunkPipelineState::MarkCarved() {
    reLightChunk = true;
}

void ChunkPipelineState::MarkUnsaved() {
    needsSaved = true;
}

void ChunkPipelineState::MarkClosedToGeneration() {
    closedToGeneration = true;
}

bool ChunkPipelineState::MarkEdited() {
    if (meshNeedsLight) {
        return false;
    }
    meshNeedsBuilt = false;
    meshNeedsLight = true;
    meshNeedsCalculated = false;
    return true;
}

void ChunkPipelineState::RequestLight() {
    meshNeedsLight = true;
}

// Reads and clears in one step: a write that lands after the exchange sets the flag again and is
// left for the next save, where a separate read and clear could lose it.
bool ChunkPipelineState::TakeUnsaved() {
    return needsSaved.exchange(false);
}

void ChunkPipelineState::BeginLight() {
    meshNeedsLight = false;
}

void ChunkPipelineState::MarkLit() {
    // meshNeedsLight was cleared by BeginLight; a write since then keeps it set.
    lightingCalculated = true;
    reLightChunk = false;
    meshNeedsCalculated = true;
}

void ChunkPipelineState::MarkLightSkipped() {
    meshNeedsLight = false;
    lightingCalculated = true;
    meshNeedsCalculated = true;
}

void ChunkPipelineState::WithdrawBuild() {
    meshNeedsBuilt = false;
}

void ChunkPipelineState::MarkNeedsMeshCalculation() {
    meshNeedsCalculated = true;
}

void ChunkPipelineState::MarkMeshCalculated() {
    meshNeedsCalculated = false;
    meshNeedsBuilt = true;
}

void ChunkPipelineState::MarkBuilt() {
    meshNeedsBuilt = false;
}

void ChunkPipelineState::MarkBuildFailed() {
    meshNeedsBuilt = false;
    meshNeedsCalculated = true;
}

void ChunkPipelineState::MarkNeedsRebuild() {
    meshNeedsBuilt = true;
    meshNeedsLight = true;
    meshNeedsCalculated = true;
}

// exchange returns the old value, so of several callers only the one that found false gets true.
bool ChunkPipelineState::BeginInstantBuild() {
    return !buildingInstantly.exchange(true);
}

void ChunkPipelineState::EndInstantBuild() {
    buildingInstantly = false;
}

// The range check comes first because shifting a 32-bit value by 32 or more is undefined. Priority
// 3 tests mask 8.
bool ChunkPipelineState::IsQueuedAt(ChunkQueueKind kind, int32_t priority) const {
    return ValidBit(priority) && (queueMasks[Slot(kind)].load() & (1u << priority)) != 0;
}

uint32_t ChunkPipelineState::QueueBits(ChunkQueueKind kind) const {
    return queueMasks[Slot(kind)].load();
}

// Changes one bit atomically and keeps the others: mask 1 with priority 3 becomes 9, and
// ClearQueued turns it back into 1.
void ChunkPipelineState::SetQueued(ChunkQueueKind kind, int32_t priority) {
    if (ValidBit(priority)) {
        queueMasks[Slot(kind)].fetch_or(1u << priority);
    }
}

void ChunkPipelineState::ClearQueued(ChunkQueueKind kind, int32_t priority) {
    if (ValidBit(priority)) {
        queueMasks[Slot(kind)].fetch_and(~(1u << priority));
    }
}

}  // namespace Delvemark
