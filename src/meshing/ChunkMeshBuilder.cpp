#include "meshing/ChunkMeshBuilder.h"

#include <exception>
#include <mutex>
#include <string>

#include "engine/Log.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

ChunkMeshBuilder::ChunkMeshBuilder(ChunkManager& manager, bool instant, MeshingServices services)
    : manager(manager) {
    isInstant = instant;
    const int32_t count = manager.meshCount > 0 ? manager.meshCount : 1;
    meshesToBuild = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; i++) {
        meshesToBuild[static_cast<size_t>(i)] = false;
        meshCreators.push_back(std::make_unique<ChunkMeshCreator>(i, this, manager, services));
    }
}

std::unique_ptr<ChunkMeshManager> ChunkMeshBuilder::Create(ChunkManager& manager, bool instant,
                                                           MeshingServices services) {
    return std::make_unique<ChunkMeshBuilder>(manager, instant, services);
}

void ChunkMeshBuilder::Initialise(Chunk& target, bool instantBuilder) {
    ChunkMeshManager::Initialise(target, instantBuilder);
    Chunk* attached = chunk.load();
    for (auto& creator : meshCreators) {
        creator->chunk = attached;
    }
}

void ChunkMeshBuilder::PrimeInstantBuild(int32_t yPosition) {
    const int32_t sectionHeight = manager.chunkHeight / static_cast<int32_t>(meshCreators.size());
    for (size_t i = 0; i < meshCreators.size(); i++) {
        const int32_t bottom = static_cast<int32_t>(i) * sectionHeight;
        // A row on a section's edge also changes the faces of the section
        // beside it.
        meshesToBuild[i] =
            yPosition < 0 || (bottom - 1 <= yPosition && yPosition <= bottom + sectionHeight);
    }
}

bool ChunkMeshBuilder::IsSelected(size_t section) const {
    return !isInstant.load() || meshesToBuild[section].load();
}

bool ChunkMeshBuilder::CalculateMesh() {
    Chunk* target = nullptr;
    {
        // Claimed under the lending lock, where a steal looks: a more urgent
        // chunk never takes the builder between this check and the mark, so
        // the calculation always belongs to the chunk that holds the builder.
        std::lock_guard guard(MeshBuilderPool::ChunkBuilderThreadLock);
        if (calculating.load() || building.load()) {
            return false;
        }
        if (whileClaiming) {
            whileClaiming();
        }
        calculating = true;
        target = chunk.load();
    }
    try {
        if (target == nullptr || target->pipeline.TerrainNeedsGenerated()) {
            calculating = false;
            inUse = false;
            return false;
        }
        for (size_t i = 0; i < meshCreators.size(); i++) {
            if (!IsSelected(i)) {
                continue;
            }
            // The pool may have moved the builder to another chunk since it
            // was last initialised; the creators follow the builder.
            meshCreators[i]->chunk = target;
            if (!meshCreators[i]->CalculateMesh()) {
                calculating = false;
                inUse = false;
                return false;
            }
        }
        calculating = false;
        return true;
    } catch (const std::exception& error) {
        calculating = false;
        inUse = false;
        std::string line = "Create Error: ";
        if (target != nullptr) {
            line += target->chunkIndex.ToString();
        }
        Engine::Log::Error(line);
        Engine::Log::Error(std::string(error.what()) + ", ");
        return false;
    }
}

bool ChunkMeshBuilder::BuildMesh() {
    if (calculating.load()) {
        return false;
    }
    building = true;
    Chunk* target = chunk.load();
    for (size_t i = 0; i < meshCreators.size(); i++) {
        if (!IsSelected(i)) {
            continue;
        }
        meshCreators[i]->chunk = target;
        bool built = false;
        try {
            built = meshCreators[i]->BuildMesh();
        } catch (const std::exception& error) {
            Engine::Log::Error(error.what());
        }
        if (!built) {
            building = false;
            return false;
        }
    }
    // The engine meshes hold the result now. The instant builder stays warm
    // for the next edit; a pooled one keeps only modest lists.
    if (!isInstant.load()) {
        for (auto& creator : meshCreators) {
            creator->TrimScratch();
        }
    }
    building = false;
    return true;
}

size_t ChunkMeshBuilder::ScratchBytes() const {
    size_t bytes = 0;
    for (const auto& creator : meshCreators) {
        bytes += creator->ScratchBytes();
    }
    return bytes;
}

}  // namespace Delvemark
