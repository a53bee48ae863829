#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "content/GeneratedWorld.h"
#include "engine/Log.h"
#include "world/Chunk.h"

namespace {

using namespace Delvemark;

// The generation worker carves, grows and keeps writes for neighbours while
// the main thread edits chunks that are already generated, as the player does.
TEST(FeatureGenerationThreadedTest, GenerationAndPlayerEditsShareChunksSafely) {
    Engine::Log::SetConsoleEnabled(false);
    Content::GeneratedWorld world({7});
    ASSERT_TRUE(world.IsReady());
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int32_t y = 0; y < 3; y++) {
            for (int32_t z = 12; z < 15; z++) {
                for (int32_t x = -31; x < -28; x++) {
                    world.Generate(x, y, z);
                }
            }
        }
        done = true;
    });
    int32_t edits = 0;
    while (!done) {
        for (const auto& chunk : world.manager->AllChunks()) {
            if (!chunk->pipeline.TerrainNeedsGenerated()) {
                chunk->SetBlock(edits % 16, 20, 3, BlockType::StoneBrick);
                edits++;
                EXPECT_TRUE(chunk->pipeline.ClosedToGeneration());
            }
        }
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(world.manager->ChunkCount(), 27u);
}

}  // namespace
