#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "support/TinyWorld.h"

namespace {

using Delvemark::Chunk;
using Delvemark::ChunkManager;
using Delvemark::ChunkMeshBuilder;
using Delvemark::Index;
using DelvemarkTests::TinyWorld;

// With every builder lent, an urgent chunk on another thread tries to take
// one from a less urgent chunk exactly while the mesh worker is claiming that
// builder for a calculation. The steal must wait for the claim (and then find
// the builder busy), so the worker never goes on to calculate a chunk that no
// longer holds the builder.
TEST(BuilderStealThreadedTest, AStealNeverFallsBetweenACalculationsCheckAndItsMark) {
    TinyWorld world;
    std::vector<std::shared_ptr<Chunk>> holders;
    for (int32_t i = 0; i < ChunkManager::MaxMeshBuilders; i++) {
        auto chunk = world.AirChunk(Index(i % 10, 0, i / 10));
        chunk->spawnPriority = 0;
        ASSERT_NE(world.manager->GetMeshBuilder(*chunk), nullptr);
        holders.push_back(chunk);
    }
    Chunk& victim = *holders.back();
    victim.spawnPriority = 6;  // the least urgent holder: the one a steal takes from
    auto* builder = dynamic_cast<ChunkMeshBuilder*>(victim.meshBuilder.load());
    ASSERT_NE(builder, nullptr);
    auto thief = world.AirChunk(Index(20, 0, 20));
    thief->spawnPriority = 0;

    std::atomic<bool> thiefDone{false};
    bool stealDuringClaim = false;
    std::thread thiefThread;
    builder->whileClaiming = [&] {
        thiefThread = std::thread([&] {
            world.manager->GetMeshBuilder(*thief);
            thiefDone = true;
        });
        // Every chance to act in between; with the claim under the lending
        // lock it cannot, and this wait simply runs out.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (!thiefDone && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
        stealDuringClaim = thiefDone;
    };
    const bool calculated = builder->CalculateMesh();
    thiefThread.join();
    builder->whileClaiming = nullptr;

    EXPECT_TRUE(calculated);
    EXPECT_FALSE(stealDuringClaim) << "the steal ran between the check and the mark";
    // (Once the calculation is over the steal may take the builder: that is allowed.)
    EXPECT_FALSE(thief->pipeline.MeshNeedsBuilt()) << "the worker calculated the thief's chunk";
}

}  // namespace
