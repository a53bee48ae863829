#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Delvemark {

class Chunk;
class ChunkMeshManager;

// The mesh builders of a world: 50 pooled builders made at start (at most
// 100) for the mesh-calculation worker, and the instant builder that rebuilds
// the chunk the player edits on the main thread.
//
// Lending, giving back and taking a builder from a less urgent chunk all
// happen under ChunkBuilderThreadLock, so a builder and the chunk it serves
// always point at each other or at nothing.
class MeshBuilderPool {
public:
    using Factory = std::function<std::unique_ptr<ChunkMeshManager>(bool isInstant)>;

    static constexpr int32_t MaxMeshBuilders = 100;
    static constexpr int32_t InitialMeshBuilders = 50;
    // Guards lending and giving back mesh builders and the destruction of chunk
    // objects. Recursive: a chunk gives back its builder while a steal that
    // holds the lock requeues it.
    static std::recursive_mutex ChunkBuilderThreadLock;

    // What one request got: the builder lent, and the chunk it was taken from
    // when none was free (that chunk must calculate again).
    struct Loan {
        ChunkMeshManager* builder = nullptr;
        Chunk* robbed = nullptr;
    };

    // Main thread, when the manager starts: the pooled builders and the instant one.
    void Start(Factory factory);
    // Caller holds ChunkBuilderThreadLock. A free builder, else a new one while
    // fewer than MaxMeshBuilders exist, else (for a chunk in the nearer half of
    // the view distance) the builder of the least urgent holder that is not
    // calculating or building. Nothing: the chunk waits.
    Loan Lend(Chunk& chunk, int32_t maxSpawnRange);
    // Gives the chunk's builder back and detaches both sides (takes the lock).
    static void GiveBack(Chunk& chunk);
    // The same; the caller holds the lock.
    static void FreeMeshBuilder(Chunk& chunk);

    ChunkMeshManager* PlayerDedicatedBuilder() const { return playerDedicatedBuilder.get(); }
    const std::vector<std::unique_ptr<ChunkMeshManager>>& Builders() const { return meshBuilders; }

private:
    ChunkMeshManager* LendBuilder(ChunkMeshManager& builder, Chunk& chunk);

    Factory factory;
    std::vector<std::unique_ptr<ChunkMeshManager>> meshBuilders;
    std::unique_ptr<ChunkMeshManager> playerDedicatedBuilder;
};

}  // namespace Delvemark
