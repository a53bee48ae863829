#include "world/WorldFixture.h"

namespace Delvemark::Testing {
namespace {

class RecordingBehaviour : public BlockBehaviour {
public:
    // In order of arrival, so back() is the latest notification and calls made by earlier steps of
    // a test do not disturb the check.
    std::vector<std::string> calls;
    void OnBlockPlace(const Block& block, BlockInfo&) override {
        calls.push_back(std::string("place ") + BlockTypeName(block.type));
    }
    void OnBlockDestroy(BlockInfo&, const Block& block) override {
        calls.push_back(std::string("destroy ") + BlockTypeName(block.type));
    }
    void OnBlockChange(BlockInfo&) override { calls.push_back("change"); }
};

// Gives one shared recorder to every block type except Last, which gets null, so a test finds the
// calls of different blocks in a single list.
class OneBehaviour : public BlockBehaviours {
public:
    RecordingBehaviour behaviour;
    BlockBehaviour* GetEventsForBlock(const Block& block) override {
        return block.type == BlockType::Last ? nullptr : &behaviour;
    }
};

class BlockTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        manager->services.behaviours = &behaviours;
        // Must be set before the loop generates the chunks. Row 2 becomes the top row of stone,
        // and row 3 is the first row of air that the tests build in.
        terrain.groundRow = 2;
        for (int32_t z = 0; z < 3; z++) {
            for (int32_t y = 0; y < 2; y++) {
                for (int32_t x = 0; x < 3; x++) {
                    chunks.push_back(Generated(x, y, z));
                }
            }
        }
        // Chunk (1, 0, 1) has a neighbour on its four sides and above, but none below.
        centre = manager->GetChunk(Index(0, 0, 0), Index(1, 0, 1));
    }
    // Coordinates are local to centre. The BlockInfo constructor carries one that lies just
    // outside into the adjacent chunk, as BlockInfoOverflowsOneChunkPerAxis shows.
    BlockInfo At(int32_t x, int32_t y, int32_t z) {
        return BlockInfo(Index(x, y, z), centre, true);
    }

    OneBehaviour behaviours;
    std::vector<std::shared_ptr<Chunk>> chunks;
    std::shared_ptr<Chunk> centre;
};

TEST_F(BlockTest, PlacingRules) {
    BlockInfo air = At(1, 3, 1);
    // Uncalculated is refused even in an empty cell, and stone refuses to be built into and keeps
    // its type.
    EXPECT_FALSE(database.GetBlock(BlockType::Air).PlaceBlock(air, BlockType::Uncalculated));
    BlockInfo stone = At(1, 2, 1);
    EXPECT_FALSE(stone.GetBlock().PlaceBlock(stone, BlockType::Dirt));
    EXPECT_EQ(stone.GetBlockType(), BlockType::Stone);

    player.facing = Direction::Left;
    EXPECT_TRUE(air.GetBlock().PlaceBlock(air, BlockType::Torch));
    EXPECT_EQ(air.GetDirection(), Direction::Bottom) << "nothing beside: stands upright";
    BlockInfo beside = At(2, 3, 1);
    // The wall stands at x + 1, to the right of the torch cell, while the expected direction is
    // Left, the value of player.facing.
    centre->SetBlock(3, 3, 1, BlockType::Stone);
    EXPECT_TRUE(beside.GetBlock().PlaceBlock(beside, BlockType::Torch));
    EXPECT_EQ(beside.GetDirection(), Direction::Left) << "next to a wall: the player's facing";
    EXPECT_EQ(behaviours.behaviour.calls.back(), "place Torch");
}

TEST_F(BlockTest, PlacingIntoADecorationDestroysItAndKeepsThePlacedBlock) {
    centre->SetBlock(1, 3, 1, BlockType::Poppy);
    BlockInfo flower = At(1, 3, 1);
    EXPECT_TRUE(flower.GetBlock().PlaceBlock(flower, BlockType::Dirt));
    EXPECT_EQ(flower.GetBlockType(), BlockType::Dirt);
    // The same next to water: the water rule only fills emptied cells.
    centre->SetBlock(2, 3, 2, BlockType::Water);
    centre->SetBlock(2, 3, 1, BlockType::GrassDecoration);
    BlockInfo grass = At(2, 3, 1);
    EXPECT_TRUE(grass.GetBlock().PlaceBlock(grass, BlockType::Stone));
    EXPECT_EQ(grass.GetBlockType(), BlockType::Stone);
    // The cell still has air on some sides, so water flowing into it would have recorded a height
    // here, as it does for the open hole in DestroyingBesideWaterFillsTheHole.
    EXPECT_TRUE(water.heights.empty());
}

// The result depends on the other neighbours of the hole. One that is closed in becomes plain
// Water and records nothing, while one with air beside it becomes PlayerPlacedWater with one
// height of 1.0 and one expansion.
TEST_F(BlockTest, DestroyingBesideWaterFillsTheHole) {
    centre->SetBlock(1, 1, 1, BlockType::Stone);
    centre->SetBlock(1, 1, 2, BlockType::Water);
    BlockInfo enclosed = At(1, 1, 1);
    enclosed.DestroyBlock();
    EXPECT_EQ(enclosed.GetBlockType(), BlockType::Water);
    EXPECT_TRUE(water.heights.empty());

    centre->SetBlock(2, 3, 2, BlockType::Water);
    centre->SetBlock(2, 2, 1, BlockType::Stone);
    centre->SetBlock(2, 3, 1, BlockType::Dirt);  // air on the other sides
    BlockInfo open = At(2, 3, 1);
    open.DestroyBlock();
    EXPECT_EQ(open.GetBlockType(), BlockType::PlayerPlacedWater);
    ASSERT_EQ(water.heights.size(), 1u);
    EXPECT_EQ(water.heights[0], 1.0);
    EXPECT_EQ(water.expansions, 1);
    EXPECT_EQ(behaviours.behaviour.calls.back(), "destroy Dirt");
}

TEST_F(BlockTest, AFallingColumnEmptiesItsCellsAndRebuildsTheirSections) {
    // Sand from row 2 of the lower chunk up into row 1 of the chunk above.
    for (int32_t y = 2; y < H + 2; y++) {
        centre->SetBlock(1, y, 1, BlockType::Sand);
    }
    // Writing the sand can log builds of its own. Clearing the log here leaves just those that the
    // fall causes.
    builderLog->primes.clear();
    BlockInfo base = At(1, 1, 1);
    database.GetBlock(BlockType::Stone).DestroyBlock(base, BlockType::Air);
    ASSERT_EQ(falling.columns.size(), 1u);
    EXPECT_EQ(falling.columns[0].types.size(), static_cast<size_t>(H));
    // The column starts at row 2, directly above the destroyed block in row 1.
    EXPECT_EQ(falling.columns[0].position, centre->BlockIndexToPosition(1, 2, 1));
    for (int32_t y = 1; y < H; y++) {
        EXPECT_EQ(centre->GetBlockTypeSimple(1, y, 1), BlockType::Air) << y;
    }
    std::shared_ptr<Chunk> above = centre->GetNeighbourChunk(Direction::Top);
    EXPECT_EQ(above->GetBlockTypeSimple(1, 0, 1), BlockType::Air);
    EXPECT_EQ(above->GetBlockTypeSimple(1, 1, 1), BlockType::Air);
    bool allSections = false;
    bool aboveRebuilt = false;
    for (const auto& [chunk, row] : builderLog->primes) {
        // A negative row counts as a request for the whole chunk, which is needed because the
        // emptied cells run through more than one section.
        allSections |= chunk == centre.get() && row < 0;
        aboveRebuilt |= chunk == above.get();
    }
    EXPECT_TRUE(allSections) << "the upper section of the chunk was emptied too";
    EXPECT_TRUE(aboveRebuilt) << "the column reached into the chunk above";
}

TEST_F(BlockTest, ChangeBlockWritesAndNotifiesTheNewBlock) {
    BlockInfo info = At(1, 3, 1);
    database.GetBlock(BlockType::Air).ChangeBlock(info, BlockType::Furnace);
    EXPECT_EQ(info.GetBlockType(), BlockType::Furnace);
    EXPECT_EQ(behaviours.behaviour.calls.back(), "change");
}

TEST_F(BlockTest, DropRules) {
    Block block;
    block.SpawnOnDestroy(glm::vec3(0.0f));
    EXPECT_TRUE(pickUps.spawned.empty()) << "no rules, no drops";

    // The lists run in parallel: entry i of each belongs to drop rule i. Rule 0 drops one Dirt
    // with or without a pickaxe, and rule 1 drops 2 to 4 Coal if the player holds one.
    block.spawnOnDestroy = {Enums::ItemType::Block, Enums::ItemType::Coal};
    block.spawnOnDestroySubType = {BlockType::Dirt, BlockType::Uncalculated};
    block.spawnOnDestroyToolTypes = {ToolType::None, ToolType::Pickaxe};
    block.spawnOnDestroyChances = {1.0f, 1.0f};
    block.minSpawnCount = {1, 2};
    block.maxSpawnCount = {1, 4};
    block.spawnRatios = {SpawnRatioCurve(), SpawnRatioCurve()};
    block.spawnSinglePickUp = {false, true};
    block.SpawnOnDestroy(glm::vec3(0.0f));
    ASSERT_EQ(pickUps.spawned.size(), 1u) << "the pickaxe rule is skipped without a pickaxe";
    // Rule 0 has spawnSinglePickUp set to false, which arrives at the pick-ups as scatter.
    EXPECT_TRUE(pickUps.spawned[0].scatter);
    player.tool = ToolType::Pickaxe;
    block.SpawnOnDestroy(glm::vec3(0.0f));
    // This call adds two entries, index 1 from rule 0 and index 2 from rule 1.
    ASSERT_EQ(pickUps.spawned.size(), 3u);
    EXPECT_EQ(pickUps.spawned[2].count, 3) << "2 + (4 - 2) x 0.5";

    block.spawnOnDestroyChances[0] = 0.4f;  // the random value is 0.5
    // Rule 1 still has a chance of 1 and the pickaxe is still held, so it is the shortened list
    // that keeps the total at 3.
    block.maxSpawnCount.pop_back();         // uneven: no rule is trusted
    block.SpawnOnDestroy(glm::vec3(0.0f));
    EXPECT_EQ(pickUps.spawned.size(), 3u);
}

TEST_F(BlockTest, BlockInfoOverflowsOneChunkPerAxis) {
    BlockInfo left(Index(-1, 3, 2), centre, true);
    EXPECT_EQ(left.chunk, manager->GetChunk(Index(0, 0, 0), Index(0, 0, 1)));
    EXPECT_EQ(left.index, Index(W - 1, 3, 2));
    BlockInfo up(Index(1, H + 1, 1), centre, true);
    EXPECT_EQ(up.chunk, centre->GetNeighbourChunk(Direction::Top));
    EXPECT_EQ(up.index, Index(1, 1, 1));
    // One step to the right takes off W and leaves W + 1, which is outside the next chunk as well,
    // so the chunk becomes null.
    BlockInfo far(Index(2 * W + 1, 3, 2), centre, true);
    EXPECT_EQ(far.chunk, nullptr) << "still outside after one step";
    // One step down leads to chunk row -1, where SetUp made no chunk.
    BlockInfo missing(Index(1, -1, 1), centre, true);
    EXPECT_EQ(missing.chunk, nullptr);
    Engine::LogCapture log;
    // Reading through a BlockInfo without a chunk is allowed: it gives Air and logs one error.
    EXPECT_EQ(far.GetBlockType(), BlockType::Air);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}

TEST_F(BlockTest, NeighbourQueries) {
    centre->SetBlock(1, 4, 1, BlockType::Dirt);
    centre->SetBlock(0, 3, 1, BlockType::Dirt);
    BlockInfo info = At(1, 3, 1);
    Direction start = Direction::Top;
    Direction found = Direction::Last;
    // The search can be resumed: start moves past each hit, so repeated calls list the matching
    // neighbours one by one. Here that is Top, then Left, then false with start and found both at
    // Last.
    EXPECT_TRUE(info.IsBlockTypeNearby(BlockType::Dirt, start, found));
    EXPECT_EQ(found, Direction::Top);
    EXPECT_TRUE(info.IsBlockTypeNearby(BlockType::Dirt, start, found));
    EXPECT_EQ(found, Direction::Left);
    EXPECT_FALSE(info.IsBlockTypeNearby(BlockType::Dirt, start, found));
    EXPECT_EQ(start, Direction::Last);
    EXPECT_EQ(found, Direction::Last);
    EXPECT_FALSE(info.AreNeabyBlocksEmpty());
    EXPECT_EQ(BlockInfo::InverseDirection(Direction::Front), Direction::Back);
    EXPECT_EQ(BlockInfo::InverseDirection(static_cast<Direction>(-3)), Direction::Last);
    // centre is chunk 1 on x and z, so a local 1 becomes W + 1, while the row stays 3 in chunk row
    // 0.
    EXPECT_EQ(info.worldIndex(), Index(W + 1, 3, W + 1));
}

TEST_F(BlockTest, ColumnQueries) {
    EXPECT_EQ(centre->GetGroundPosition(1, 1), 2);
    centre->SetBlock(2, 1, 2, BlockType::Air);
    centre->SetBlock(2, 0, 2, BlockType::Air);
    // The top block goes last, when rows 0 and 1 are already empty, so the search downwards finds
    // nothing to fall back to.
    centre->SetBlock(2, 2, 2, BlockType::Air);
    std::shared_ptr<Chunk> empty = manager->GetChunk(Index(0, 0, 0), Index(1, 1, 1));
    EXPECT_EQ(empty->GetGroundPosition(2, 2), -1) << "no block in the column";

    centre->SetBlock(0, 3, 0, BlockType::Water);
    EXPECT_EQ(centre->UnderwaterPosition(0, 0), -1) << "a single water cell";
    centre->SetBlock(0, 4, 0, BlockType::Water);
    centre->SetBlock(0, 5, 0, BlockType::Water);
    const int32_t row = centre->UnderwaterPosition(0, 0);
    // The water fills rows 3 to 5. Either row below the surface cell is accepted, so the test does
    // not tie down which one is picked.
    EXPECT_TRUE(row == 3 || row == 4) << row;

    centre->SetBlock(1, 4, 1, BlockType::PlayerPlacedWater);
    EXPECT_TRUE(centre->CheckForWater(Index(1, 3, 1)));
    EXPECT_FALSE(centre->CheckForWater(Index(2, 4, 1))) << "flowing water beside does not count";
    glm::vec3 offset;
    EXPECT_TRUE(centre->CheckForBlockType(Index(1, 3, 1), BlockType::PlayerPlacedWater, offset));
    // The offset points 0.1 towards the cell above, where the block was found.
    EXPECT_EQ(offset, glm::vec3(0.0f, 0.1f, 0.0f));
    EXPECT_EQ(centre->GetTopBlockColor(3, 3), database.GetBlock(BlockType::Stone).mapPreviewColour);
}

}  // namespace
}  // namespace Delvemark::Testing
