/*
 * Adds up the bytes held by chunks and mesh builders. One walk over the loaded chunks sums cell
 * arrays and section meshes, then the builder pool is read under its lock for scratch lists. The
 * generation cache fields keep their zero defaults here.
 */
#include "app/ChunkMemory.h"

#include <memory>
#include <mutex>

#include "meshing/ChunkMeshBuilder.h"
#include "meshing/ChunkSections.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/MeshBuilderPool.h"

namespace Delvemark::App {
namespace {

// A null builder, or one of another type, fails the cast and counts as 0 bytes.
size_t ScratchBytes(const ChunkMeshManager* builder) {
    const auto* meshBuilder = dynamic_cast<const ChunkMeshBuilder*>(builder);
    return meshBuilder != nullptr ? meshBuilder->ScratchBytes() : 0;
}

}  // namespace

ChunkMemory MeasureChunkMemory(const ChunkManager& manager) {
    ChunkMemory memory;
    for (const std::shared_ptr<Chunk>& chunk : manager.AllChunks()) {
        memory.loadedChunks++;
        memory.cells += chunk->CellBytes();
        // A chunk with no scene side, or another kind, still counts its cells but adds no mesh
        // bytes.
        if (const auto* sections = dynamic_cast<const ChunkSections*>(chunk->sceneSide.get())) {
            memory.renderMeshes += sections->RenderMeshBytes();
            memory.colliderMeshes += sections->ColliderMeshBytes();
        }
    }
    // The pool grows on whichever thread lends a builder.
    const std::lock_guard guard(MeshBuilderPool::ChunkBuilderThreadLock);
    for (const auto& builder : manager.builderPool.Builders()) {
        memory.builderScratch += ScratchBytes(builder.get());
    }
    memory.builderScratch += ScratchBytes(manager.builderPool.PlayerDedicatedBuilder());
    return memory;
}

}  // namespace Delvemark::App
