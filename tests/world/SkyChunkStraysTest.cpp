#include "world/WorldFixture.h"

namespace Delvemark::Testing {
namespace {

// Row 2 of 8-high chunks starts at y 16, above the fixture's highest terrain
// (4 + 12): an empty sky chunk unless something is written into it.
class SkyChunkStraysTest : public WorldTest {
protected:
    bool WaitsForLight(Chunk& chunk) {
        return chunk.pipeline.MeshNeedsLight() &&
               manager->queues.chunksToLight.IsQueuedAt(chunk, 0);
    }
};

TEST_F(SkyChunkStraysTest, BlocksKeptForASkyChunkMakeItLitMeshedAndSaved) {
    // A tree top from a neighbour, written before the sky chunk existed.
    manager->RegisterStrayBlock(Index(0, 0, 0), Index(1, 2, 1), 2, 1, 3, BlockType::OakLeaves,
                                true);
    std::shared_ptr<Chunk> sky = Generated(1, 2, 1);
    EXPECT_FALSE(sky->pipeline.TerrainNeedsGenerated());
    EXPECT_EQ(sky->GetBlockTypeSimple(2, 1, 3), BlockType::OakLeaves);
    EXPECT_TRUE(sky->pipeline.NeedsSaved());
    EXPECT_TRUE(WaitsForLight(*sky));
    EXPECT_EQ(terrain.generated.load(), 1) << "asked once, for what reaches up into it";

    // Without strays a sky chunk stays out of the pipeline.
    std::shared_ptr<Chunk> empty = Generated(2, 2, 1);
    EXPECT_FALSE(empty->pipeline.NeedsSaved());
    EXPECT_FALSE(empty->pipeline.MeshNeedsLight());
}

TEST_F(SkyChunkStraysTest, BlocksArrivingAfterTheChunkWasDoneAreShownAndSavedToo) {
    struct Case {
        int32_t row;  // 0: terrain (lit already), 2: empty sky
    };
    for (const Case& c : {Case{0}, Case{2}}) {
        SCOPED_TRACE(c.row);
        terrain.groundRow = 3;
        std::shared_ptr<Chunk> chunk = Generated(3, c.row, 3);
        chunk->pipeline.BeginLight();  // as if lit (or, in the sky, left alone)
        chunk->pipeline.TakeUnsaved();
        // The lighting queue moves it on: without neighbours it waits further back.
        for (int step = 0; step < 20; step++) {
            manager->ProcessNext(ChunkQueueKind::Lighting);
        }
        ASSERT_FALSE(manager->queues.chunksToLight.IsQueuedAt(*chunk, 0));
        manager->RegisterStrayBlock(Index(0, 0, 0), Index(3, c.row, 3), 1, 6, 1, BlockType::Stone,
                                    true);
        manager->GenerateChunkTerrain(*chunk, 0);
        EXPECT_EQ(chunk->GetBlockTypeSimple(1, 6, 1), BlockType::Stone);
        EXPECT_TRUE(chunk->pipeline.NeedsSaved());
        EXPECT_TRUE(WaitsForLight(*chunk));
    }
}

}  // namespace
}  // namespace Delvemark::Testing
