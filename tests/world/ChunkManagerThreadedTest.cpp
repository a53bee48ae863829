// Several producer threads create chunks, write blocks across borders, look
// chunks up and re-prioritise them while one consumer per queue drains it,
// as the generation, lighting and mesh workers and the main thread do.

#include <chrono>
#include <random>
#include <thread>

#include "world/WorldFixture.h"

namespace Delvemark::Testing {
namespace {

using namespace std::chrono_literals;

class ChunkManagerThreadedTest : public WorldTest {};

constexpr int32_t Side = 6;  // chunk columns per side
constexpr int32_t Rows = 2;

bool HasSideNeighbours(const ChunkManager& manager, const Chunk& chunk, bool lit) {
    for (Direction d : {Direction::Front, Direction::Back, Direction::Left, Direction::Right}) {
        std::shared_ptr<Chunk> n =
            manager.GetChunk(chunk.regionIndex, chunk.chunkIndex.GetAdjacentIndex(d));
        if (!n || n->pipeline.TerrainNeedsGenerated() ||
            (lit && !n->pipeline.LightingCalculated())) {
            return false;
        }
    }
    return true;
}

// Every chunk generated; every chunk with generated side neighbours lit; every
// chunk with lit side neighbours meshed and shown.
bool AllProcessed(const ChunkManager& manager) {
    const std::vector<std::shared_ptr<Chunk>> chunks = manager.AllChunks();
    if (chunks.size() != static_cast<size_t>(Side * Side * Rows)) {
        return false;
    }
    for (const std::shared_ptr<Chunk>& chunk : chunks) {
        if (chunk->pipeline.TerrainNeedsGenerated())
            return false;
        if (HasSideNeighbours(manager, *chunk, false) && !chunk->pipeline.LightingCalculated())
            return false;
        if (HasSideNeighbours(manager, *chunk, true) &&
            (chunk->pipeline.MeshNeedsLight() || chunk->pipeline.MeshNeedsCalculated() ||
             chunk->pipeline.MeshNeedsBuilt())) {
            return false;
        }
    }
    return true;
}

TEST_F(ChunkManagerThreadedTest, ProducersAndOneConsumerPerQueueProcessEveryChunk) {
    terrain.groundRow = 5;
    std::atomic<bool> stop{false};
    std::atomic<int32_t> rounds{0};

    auto consumer = [&](ChunkQueueKind kind) {
        while (!stop) {
            if (!manager->ProcessNext(kind).tookEntry) {
                std::this_thread::sleep_for(1ms);
            }
        }
    };
    std::thread generation(consumer, ChunkQueueKind::Generation);
    std::thread lighting(consumer, ChunkQueueKind::Lighting);
    std::thread meshing(consumer, ChunkQueueKind::MeshCalculation);

    // Producers: each creates its share of the chunks, then keeps writing,
    // looking up and re-prioritising until the world is done.
    constexpr int32_t Producers = 3;
    std::vector<std::thread> producers;
    for (int32_t p = 0; p < Producers; p++) {
        producers.emplace_back([&, p] {
            std::mt19937 random(static_cast<uint32_t>(p + 1));
            for (int32_t i = p; i < Side * Side * Rows; i += Producers) {
                const int32_t x = i % Side;
                const int32_t z = (i / Side) % Side;
                const int32_t y = i / (Side * Side);
                manager->SpawnChunk(Index(0, 0, 0), Index(x - Side / 2, y, z - Side / 2),
                                    static_cast<int32_t>(random() % 8));
            }
            int32_t round = 0;
            while (!stop && round < 2000) {
                round += 1;
                rounds += 1;
                const Index at(static_cast<int32_t>(random() % Side) - Side / 2,
                               static_cast<int32_t>(random() % Rows),
                               static_cast<int32_t>(random() % Side) - Side / 2);
                std::shared_ptr<Chunk> chunk = manager->GetChunk(Index(0, 0, 0), at);
                if (!chunk)
                    continue;
                // A write just past the chunk's edge, into a neighbour or a stray.
                chunk->SetBlock(W, 6, static_cast<int32_t>(random() % W), BlockType::Dirt, false);
                chunk->SetBlockDirection(-1, 6, 1, Direction::Back);
                chunk->spawnPriority = static_cast<int32_t>(random() % 9);
                manager->AddToCalculateLightingQueue(*chunk);
                manager->AppendToQueue(ChunkQueueKind::Generation, *chunk,
                                       static_cast<int32_t>(random() % 8));
                if (round % 50 == 0)
                    std::this_thread::sleep_for(1ms);
            }
        });
    }

    // The main thread serves the build queue.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        manager->ProcessBuildQueue(8ms);
        // Judged only once the producers have been at it for a while.
        done = rounds.load() >= 1500 && AllProcessed(*manager);
        std::this_thread::sleep_for(1ms);
    }
    stop = true;
    for (std::thread& producer : producers)
        producer.join();
    generation.join();
    lighting.join();
    meshing.join();
    // Producers may have queued late light passes: serve them to the end.
    for (int i = 0; i < 100 && !AllProcessed(*manager); i++) {
        DrainQueue(ChunkQueueKind::Lighting);
        DrainQueue(ChunkQueueKind::MeshCalculation);
        manager->ProcessBuildQueue(100ms);
    }
    EXPECT_TRUE(AllProcessed(*manager));
    EXPECT_GT(builderLog->builds.load(), 0);

    // Every queue bit that is set belongs to an entry that is still queued.
    for (const std::shared_ptr<Chunk>& chunk : manager->AllChunks()) {
        for (ChunkQueueKind kind : {ChunkQueueKind::Generation, ChunkQueueKind::Lighting,
                                    ChunkQueueKind::MeshCalculation, ChunkQueueKind::Build}) {
            ChunkQueue& queue = manager->Queue(kind);
            for (int32_t p = 0; p < queue.PriorityCount(); p++) {
                if (!queue.IsQueuedAt(*chunk, p))
                    continue;
                const auto entries = queue.LiveEntries(p);
                EXPECT_NE(std::find(entries.begin(), entries.end(), chunk), entries.end());
            }
        }
    }
}

TEST_F(ChunkManagerThreadedTest, LookupsDuringInsertsAndRemovals) {
    std::atomic<bool> stop{false};
    std::atomic<int64_t> found{0};
    std::atomic<int64_t> sweeps{0};
    std::thread reader([&] {
        while (!stop) {
            for (int32_t x = -8; x < 8; x++) {
                if (manager->GetChunk(Index(0, 0, 0), Index(x, 0, 0)))
                    found += 1;
            }
            manager->AllChunks();
            sweeps += 1;
        }
    });
    for (int32_t round = 0; round < 50; round++) {
        std::vector<std::shared_ptr<Chunk>> chunks;
        for (int32_t x = -8; x < 8; x++)
            chunks.push_back(Spawn(x, 0, 0));
        // Let the reader finish at least one whole sweep while the chunks
        // exist, however the threads happen to be scheduled.
        const int64_t sweepsBefore = sweeps.load();
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (sweeps.load() < sweepsBefore + 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        for (const std::shared_ptr<Chunk>& chunk : chunks)
            chunk->FlagToRemove();
        manager->ProcessBuildQueue(1s);
        manager->queues.emptyChunks.Clear();
    }
    stop = true;
    reader.join();
    EXPECT_EQ(manager->ChunkCount(), 0u);
    EXPECT_GT(found.load(), 0);
}

// Workers follow a chunk's neighbour links while the main thread adds and
// removes those neighbours: a link read is either none or a live chunk at
// the right place, never one being freed.
TEST_F(ChunkManagerThreadedTest, NeighbourLinksReadWhileNeighboursComeAndGo) {
    const std::shared_ptr<Chunk> centre = Spawn(1, 0, 1);
    constexpr Direction sides[] = {Direction::Left, Direction::Right, Direction::Back,
                                   Direction::Front};
    std::atomic<bool> stop{false};
    std::atomic<int64_t> found{0};
    std::atomic<int32_t> readers{0};
    auto reader = [&] {
        readers += 1;
        while (!stop) {
            for (Direction side : sides) {
                const std::shared_ptr<Chunk> neighbour = centre->GetNeighbourChunk(side);
                if (!neighbour) {
                    continue;
                }
                EXPECT_EQ(neighbour->chunkIndex, centre->chunkIndex.GetAdjacentIndex(side));
                // Across the border into the neighbour's cells.
                centre->GetBlockType(side == Direction::Left ? -1 : W, 0, 0);
                found += 1;
            }
        }
    };
    std::thread first(reader);
    std::thread second(reader);
    while (readers.load() < 2) {
        std::this_thread::yield();
    }
    for (int32_t round = 0; round < 800; round++) {
        std::vector<std::shared_ptr<Chunk>> around = {Spawn(0, 0, 1), Spawn(2, 0, 1),
                                                      Spawn(1, 0, 0), Spawn(1, 0, 2)};
        for (const std::shared_ptr<Chunk>& chunk : around) {
            manager->RemoveFromWorld(*chunk);
        }
        manager->queues.emptyChunks.Clear();
    }
    stop = true;
    first.join();
    second.join();
    for (Direction side : sides) {
        EXPECT_EQ(centre->GetNeighbourChunk(side), nullptr);
    }
}

}  // namespace
}  // namespace Delvemark::Testing
