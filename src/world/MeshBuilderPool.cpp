/*
 * Keeps a list of mesh builders and lends them to chunks. Lend prefers a free builder, then grows
 * the list up to its maximum, and last takes one from a less urgent holder. Chunk and builder
 * point at each other, so ending a loan has to clear both sides.
 */
#include "world/MeshBuilderPool.h"

#include "engine/Log.h"
#include "world/Chunk.h"
#include "world/ChunkMeshManager.h"

namespace Delvemark {

std::recursive_mutex MeshBuilderPool::ChunkBuilderThreadLock;

void MeshBuilderPool::Start(Factory made) {
    std::lock_guard guard(ChunkBuilderThreadLock);
    factory = std::move(made);
    meshBuilders.clear();
    meshBuilders.reserve(MaxMeshBuilders);
    for (int32_t i = 0; i < InitialMeshBuilders; i++) {
        meshBuilders.push_back(factory(false));
    }
    // Kept outside the list, so the search in Lend does not reach it.
    playerDedicatedBuilder = factory(true);
    playerDedicatedBuilder->isInstant = true;
}

ChunkMeshManager* MeshBuilderPool::LendBuilder(ChunkMeshManager& builder, Chunk& chunk) {
    builder.Initialise(chunk, false);
    return chunk.meshBuilder.load();
}

MeshBuilderPool::Loan MeshBuilderPool::Lend(Chunk& chunk, int32_t maxSpawnRange) {
    ChunkMeshManager* leastUrgent = nullptr;
    // A larger number is less urgent. Starting from the asking chunk's own value means only less
    // urgent holders qualify: a request at 3 facing holders at 5 and 9 picks the 9.
    int32_t leastUrgentPriority = chunk.spawnPriority.load();
    for (const std::unique_ptr<ChunkMeshManager>& builder : meshBuilders) {
        if (!builder->inUse) {
            return {LendBuilder(*builder, chunk), nullptr};
        }
        // A builder in the middle of its work is never taken away.
        if (builder->calculating || builder->building) {
            continue;
        }
        Chunk* holder = builder->chunk.load();
        if (holder != nullptr && holder->spawnPriority.load() > leastUrgentPriority) {
            leastUrgent = builder.get();
            leastUrgentPriority = holder->spawnPriority.load();
        }
    }
    if (static_cast<int32_t>(meshBuilders.size()) < MaxMeshBuilders && factory) {
        meshBuilders.push_back(factory(false));
        return {LendBuilder(*meshBuilders.back(), chunk), nullptr};
    }
    // With a maxSpawnRange of 20, a chunk at priority 10 or more gets an empty loan, while one at
    // 9 may take a builder.
    if (leastUrgent == nullptr || chunk.spawnPriority.load() >= maxSpawnRange / 2) {
        return {};
    }
    Engine::Log::Warning(
        "Builder stolen. If you see this a lot you should up your "
        "ChunkManager.MaxMeshBuilders");
    Chunk* holder = leastUrgent->chunk.load();
    holder->meshBuilder.store(nullptr);
    leastUrgent->chunk.store(nullptr);
    leastUrgent->inUse = false;
    return {LendBuilder(*leastUrgent, chunk), holder};
}

void MeshBuilderPool::GiveBack(Chunk& chunk) {
    std::lock_guard guard(ChunkBuilderThreadLock);
    FreeMeshBuilder(chunk);
}

void MeshBuilderPool::FreeMeshBuilder(Chunk& chunk) {
    // The exchange hands the builder to one caller only; a second call for the same chunk sees
    // null and returns.
    ChunkMeshManager* builder = chunk.meshBuilder.exchange(nullptr);
    if (builder == nullptr) {
        return;
    }
    // A failed exchange writes the actual holder into expected: null means already detached, so
    // the builder is still marked free.
    Chunk* expected = &chunk;
    // A builder that has meanwhile been lent to another chunk stays with it.
    if (builder->chunk.compare_exchange_strong(expected, nullptr) || expected == nullptr) {
        builder->inUse = false;
    }
}

}  // namespace Delvemark
