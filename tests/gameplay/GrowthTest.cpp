/*
 * Checks how crops, saplings and falling columns change the blocks of a small world over time. The
 * fixture adds a crop manager and a tree manager to the hands world, publishes both through their
 * Instance pointers and gives them short growing times. Tests set cells, run frames of the loop or
 * call a growth or landing directly, and then read the cells back. World coordinates are used
 * throughout, except where a test reads a chunk by its own local cells.
 */
#include "content/Trees.h"
#include "gameplay/CropManager.h"
#include "gameplay/FallingBlocks.h"
#include "gameplay/HandsFixture.h"
#include "gameplay/TreeManager.h"
#include "generation/TreeGenerator.h"

namespace Delvemark::Testing {
namespace {

// Growth and falling run on the frame loop's clock: half a second a frame.
class GrowthTest : public HandsTest {
protected:
    // The base set-up goes first, because it generates the chunks that both managers work on.
    void SetUp() override {
        HandsTest::SetUp();
        Engine::GameObject& object = Engine::GameObject::Create("Growth");
        crops = &object.AddComponent<CropManager>();
        crops->chunkManager = manager.get();
        // Growth takes 1 to 2 seconds, at most four frames of half a second, so the 12 frames run
        // by the tests leave ample room.
        crops->minGrowTime = 1.0f;
        crops->maxGrowTime = 2.0f;
        CropManager::Instance = crops;
        trees = &object.AddComponent<TreeManager>();
        trees->chunkManager = manager.get();
        Content::ConfigureTrees(treeGenerator);
        trees->trees = &treeGenerator;
        trees->minGrowTime = 1.0f;
        trees->maxGrowTime = 2.0f;
        TreeManager::Instance = trees;
    }
    // The pointers are cleared before the base tears down, so nothing finds a manager through them
    // afterwards.
    void TearDown() override {
        CropManager::Instance = nullptr;
        TreeManager::Instance = nullptr;
        HandsTest::TearDown();
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; i++) {
            loop.RunFrame();
        }
    }
    ItemData Seeds() {
        ItemData seeds;
        seeds.type = Enums::ItemType::WheatSeeds;
        seeds.group = Enums::ItemGroups::Seeds;
        seeds.count = 3;
        return seeds;
    }
    // Tilled dirt at (x, 2, z) with seeds planted in it.
    void Plant(int32_t x, int32_t z) {
        // The seeds are aimed at the empty cell in row 3, but it is the soil in row 2 that turns
        // into WheatSeeds. A failed ASSERT here leaves only this helper, and the calling test
        // carries on.
        Put(x, 2, z, BlockType::TilledDirt);
        ASSERT_TRUE(crops->PlaceSeeds(Seeds(), World(x, 3, z)));
        ASSERT_EQ(TypeAt(x, 2, z), BlockType::WheatSeeds);
    }

    // Members are built in the order they are declared, so the clock has to stand before the loop
    // made from it.
    Engine::FixedClock clock{0.5};
    Engine::FrameLoop loop{clock};
    CropManager* crops = nullptr;
    TreeManager* trees = nullptr;
    Generators::TreeGenerator treeGenerator;
    // Takes no part until a test hands it to the manager's services.
    FallingBlocksSpawner spawner;
};

TEST_F(GrowthTest, SeedsGrowOnlyFromTilledDirtAndOnlyWhileTheCellHoldsThem) {
    // On plain stone nothing is planted and the seeds stay in hand.
    EXPECT_FALSE(crops->PlaceSeeds(Seeds(), World(5, 3, 5)));
    // A refused planting must not leave a timer behind either.
    EXPECT_EQ(crops->PendingGrowths(), 0);

    Plant(4, 4);  // grows
    Plant(5, 4);  // dug up
    Plant(6, 4);  // water flows in
    Plant(7, 4);  // the player builds on top
    Plant(4, 6);  // grass grows on top
    Put(4, 3, 6, BlockType::ThickerGrassDecoration);
    // These changes come before any frame runs, so each growth meets them when its timer ends.
    Put(5, 2, 4, BlockType::Air);
    Put(6, 2, 4, BlockType::Water);
    Put(7, 3, 4, BlockType::Stone);
    RunFrames(12);
    // A grown crop uses two cells: the soil goes back to tilled dirt and the wheat stands in the
    // row above.
    EXPECT_EQ(TypeAt(4, 2, 4), BlockType::TilledDirt);
    EXPECT_EQ(TypeAt(4, 3, 4), BlockType::Wheat);
    EXPECT_EQ(TypeAt(4, 3, 6), BlockType::Wheat) << "a plant gives way to the crop";
    EXPECT_EQ(TypeAt(5, 2, 4), BlockType::Air);
    EXPECT_EQ(TypeAt(5, 3, 4), BlockType::Air);
    EXPECT_EQ(TypeAt(6, 2, 4), BlockType::Water);
    EXPECT_EQ(TypeAt(6, 3, 4), BlockType::Air);
    // Unlike the dug up and flooded cells, covered seeds stay in the soil.
    EXPECT_EQ(TypeAt(7, 2, 4), BlockType::WheatSeeds);
    EXPECT_EQ(TypeAt(7, 3, 4), BlockType::Stone);
    // The covered seeds wait for another growing time.
    EXPECT_GE(crops->PendingGrowths(), 1);
    // With the cover gone, another 6 seconds are enough for the waiting seeds to grow.
    Put(7, 3, 4, BlockType::Air);
    RunFrames(12);
    EXPECT_EQ(TypeAt(7, 3, 4), BlockType::Wheat);
    EXPECT_EQ(TypeAt(4, 3, 4), BlockType::Wheat);
}

TEST_F(GrowthTest, GrowthInAChunkUnloadedBeforeItsTimerIsDropped) {
    Plant(4, 4);
    Put(5, 3, 4, BlockType::Air);
    BlockInfo sapling = World(5, 3, 4);
    // Placing through the block's behaviour starts the tree's timer, as the pending count below
    // shows.
    ASSERT_TRUE(sapling.GetBlock().PlaceBlock(sapling, BlockType::OakSapling));
    EXPECT_EQ(trees->PendingGrowths(), 1);
    // Keeps the chunk's memory alive after the world lets go of it, so its blocks can still be
    // read.
    const std::shared_ptr<Chunk> gone = centre;
    Unload(centre);
    centre.reset();
    chunks.clear();
    RunFrames(12);
    // Nothing grew in the chunk that left the world.
    EXPECT_EQ(gone->GetBlockTypeSimple(0, 2, 0), BlockType::WheatSeeds);
    EXPECT_EQ(gone->GetBlockTypeSimple(0, 3, 0), BlockType::Air);
    EXPECT_EQ(gone->GetBlockTypeSimple(1, 3, 0), BlockType::OakSapling);
    EXPECT_EQ(crops->PendingGrowths(), 0);
    EXPECT_EQ(trees->PendingGrowths(), 0);
    // The expired timers must not bring the chunk back either.
    EXPECT_EQ(manager->GetChunk(Index(0, 0, 0), Index(1, 0, 1)), nullptr);
}

// A sapling at the chunk's edge: its crown reaches into the next chunk,
// which must be lit and meshed again as well.
TEST_F(GrowthTest, ATreeQueuesEveryChunkItsCrownReaches) {
    // The centre chunk covers x 4 to 7, so leaves at x 8 already belong to the chunk beside it.
    Put(7, 2, 5, BlockType::Grass);
    Put(7, 3, 5, BlockType::OakSapling);
    std::shared_ptr<Chunk> east = manager->GetChunk(Index(0, 0, 0), Index(2, 0, 1));
    std::shared_ptr<Chunk> above = manager->GetChunk(Index(0, 0, 0), Index(1, 1, 1));
    chunks.push_back(Generated(3, 0, 1));  // so that the chunk east of the centre can be lit
    DrainQueue(ChunkQueueKind::Lighting);
    // Shows that the flag starts out clear, so finding it set later proves that the tree did it.
    ASSERT_FALSE(east->pipeline.MeshNeedsLight());
    // Grows at once without waiting for a timer, and returns the indices of the chunks it wrote
    // to.
    const std::vector<Index> written = trees->GrowNow(WorldBlock{Index(7, 3, 5)});
    EXPECT_NE(TypeAt(7, 3, 5), BlockType::OakSapling);
    ASSERT_GE(written.size(), 2u);
    EXPECT_NE(std::find(written.begin(), written.end(), Index(2, 0, 1)), written.end());
    EXPECT_TRUE(centre->pipeline.MeshNeedsLight());
    EXPECT_TRUE(east->pipeline.MeshNeedsLight()) << "the crown's chunk beside is queued";
    bool leavesEast = false;
    for (int32_t y = 0; y < H; y++) {
        for (int32_t z = 0; z < W; z++) {
            // Only local x 0 is searched, the column of cells right next to the trunk's.
            leavesEast = leavesEast || east->GetBlockTypeSimple(0, y, z) == BlockType::OakLeaves;
        }
    }
    EXPECT_TRUE(leavesEast);
    (void)above;
}

TEST_F(GrowthTest, AFallingColumnLandsOnTheNearestRow) {
    struct Case {
        float restingY;
        int32_t bottomRow;
    };
    // Row 4 takes heights from 3.5 up to just below 4.5. Cutting off the fraction would put 3.98
    // and 3.5 in row 3.
    for (const Case& c : {Case{3.98f, 4}, Case{4.02f, 4}, Case{3.5f, 4}, Case{4.49f, 4}}) {
        SCOPED_TRACE(c.restingY);
        // Clears what the previous case left in rows 4 and 5.
        for (int32_t y = 3; y < 8; y++) {
            Put(5, y, 6, BlockType::Air);
        }
        FallingBlocks& falling =
            Engine::GameObject::Create("Falling").AddComponent<FallingBlocks>();
        falling.chunkManager = manager.get();
        falling.targetChunkX = centre->indexX;
        falling.targetChunkZ = centre->indexZ;
        // Local (1, 2) in a chunk starting at (4, 4) is world x 5, z 6, the column checked below.
        falling.startingBlockX = 1;
        falling.startingBlockZ = 2;
        // Listed from the bottom up: sand lands in the lowest row, gravel on top of it.
        falling.types = {BlockType::Sand, BlockType::Gravel};
        ASSERT_TRUE(falling.Land(c.restingY));
        EXPECT_EQ(TypeAt(5, c.bottomRow, 6), BlockType::Sand);
        EXPECT_EQ(TypeAt(5, c.bottomRow + 1, 6), BlockType::Gravel);
        EXPECT_EQ(TypeAt(5, c.bottomRow - 1, 6), BlockType::Air);
    }
}

// Digging the stone under a column of sand: the column falls as one object
// and comes to rest on the ground, one row lower.
TEST_F(GrowthTest, ASandColumnFallsOntoTheGroundBelow) {
    manager->services.fallingBlocks = &spawner;
    spawner.chunkManager = manager.get();
    Put(5, 3, 6, BlockType::Dirt);
    Put(5, 4, 6, BlockType::Sand);
    Put(5, 5, 6, BlockType::Sand);
    Put(5, 6, 6, BlockType::Sand);
    BlockInfo dirt = World(5, 3, 6);
    dirt.GetBlock().DestroyBlock(dirt);
    // The cells are empty as soon as the block is dug, before any frame has run.
    for (int32_t y = 3; y <= 6; y++) {
        EXPECT_EQ(TypeAt(5, y, 6), BlockType::Air) << y;
    }
    RunFrames(10);
    // Three sand blocks from rows 4 to 6 now fill rows 3 to 5, resting on the stone in row 2.
    EXPECT_EQ(TypeAt(5, 3, 6), BlockType::Sand);
    EXPECT_EQ(TypeAt(5, 4, 6), BlockType::Sand);
    EXPECT_EQ(TypeAt(5, 5, 6), BlockType::Sand);
    EXPECT_EQ(TypeAt(5, 6, 6), BlockType::Air);
}

}  // namespace
}  // namespace Delvemark::Testing
