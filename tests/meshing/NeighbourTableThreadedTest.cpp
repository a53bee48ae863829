#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "support/TinyWorld.h"

namespace {

using Delvemark::BlockType;
using Delvemark::ChunkMeshCreator;
using Delvemark::Index;
using DelvemarkTests::TinyWorld;

// Light and mesh passes of one chunk run on a worker while the main thread
// keeps creating and removing its neighbour. Each pass builds its own
// neighbour table and holds the chunks in it, so a neighbour removed midway
// stays readable until the pass ends and no table is shared between threads.
TEST(NeighbourTableThreadedTest, PassesSurviveNeighboursComingAndGoing) {
    TinyWorld world;
    auto centre = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        return (y < 3 || (x == 0 && z == 1)) ? BlockType::Stone : BlockType::Water;
    });
    std::atomic<bool> running{true};
    std::atomic<int32_t> passes{0};
    std::thread worker([&] {
        ChunkMeshCreator creator(0, nullptr, *world.manager, world.Services());
        creator.chunk = centre.get();
        while (running.load() || passes.load() < 20) {
            world.lighting.CalculateLight(*centre, false);
            EXPECT_TRUE(creator.CalculateMesh());
            EXPECT_EQ(creator.LightLevels().size(), creator.Vertices().size());
            passes++;
        }
    });
    int32_t freedAtOnce = 0;
    for (int32_t round = 0; round < 60; round++) {
        auto neighbour = world.MakeChunk(
            Index(round % 2 == 0 ? 1 : -1, 0, 0),
            [](int32_t, int32_t y, int32_t) { return y < 4 ? BlockType::Stone : BlockType::Air; });
        world.lighting.CalculateLight(*neighbour, false);
        neighbour->FlagToRemove();
        ASSERT_TRUE(neighbour->CustomUpdate());
        // Out of every queue as well: only a running pass may hold it now,
        // so it really goes away, mid-pass or between passes.
        for (auto* queue :
             {&world.manager->queues.emptyChunks, &world.manager->queues.chunksToLight,
              &world.manager->queues.unCalculatedChunks, &world.manager->queues.chunksToUpdate}) {
            queue->Clear();
        }
        std::weak_ptr<Delvemark::Chunk> watched = neighbour;
        neighbour.reset();
        freedAtOnce += watched.expired() ? 1 : 0;
        std::this_thread::yield();
    }
    running = false;
    worker.join();
    EXPECT_GE(passes.load(), 20);
    // Most neighbours went the moment the main thread let go; the others were
    // held by a pass and went when it ended.
    EXPECT_GT(freedAtOnce, 0);
}

}  // namespace
