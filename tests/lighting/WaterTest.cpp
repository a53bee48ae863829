/*
 * Exercises flowing water in a small flat world: how it spreads, falls, is scooped up and
 * refilled, and how its heights are stored. Most tests pour a block, let the world settle and
 * compare block types with the heights kept beside them, since the two have to agree. The later
 * tests use the height store alone, writing it to a file and loading it back, including from
 * damaged data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/FileSystem.h"
#include "lighting/WaterWorld.h"
#include "support/TempFolder.h"

namespace Delvemark::Testing {
namespace {

constexpr int32_t Surface = WaterWorld::Ground + 1;  // first air row
// Height one ring away from a full block, rounded to six decimals; comparisons with it therefore
// allow 1e-6.
constexpr double Ring1 = 0.666667;

struct Cell {
    int32_t x, y, z;
    BlockType type;
    double height;  // 0: no height stored
};

// One scenario: `shape` alters the ground before the pour, and the expected cells are read once
// the water has settled.
struct SpreadCase {
    const char* name;
    std::function<void(WaterWorld&)> shape;  // changes to the flat ground first
    Index pour;
    std::vector<Cell> expected;
};

TEST(WaterTest, SpreadAndFallCases) {
    // Rings count diagonal steps as one: from (8, 8) the cell (9, 9) is in the first ring and (6,
    // 6) in the second. Falling water regains full height, which is why the over-air case expects
    // 1.0 at the foot of a column that starts from a ring block.
    const SpreadCase cases[] = {
        {"flat ground: two rings, then nothing",
         [](WaterWorld&) {},
         Index(8, Surface, 8),
         {{8, Surface, 8, BlockType::PlayerPlacedWater, 1.0},
          {7, Surface, 8, BlockType::PlayerPlacedWater, Ring1},
          {9, Surface, 9, BlockType::PlayerPlacedWater, Ring1},
          {7, Surface, 7, BlockType::PlayerPlacedWater, Ring1},
          {10, Surface, 8, BlockType::PlayerPlacedWater, Water::MinimumHeight},
          {6, Surface, 6, BlockType::PlayerPlacedWater, Water::MinimumHeight},
          {11, Surface, 8, BlockType::Air, 0.0},
          {5, Surface, 8, BlockType::Air, 0.0}}},
        {"one-block drop: continues a row lower at the reduced height",
         [](WaterWorld& w) {
             // Takes away the ground from x = 10 on, so the pour at x = 9 stands at the edge of a
             // step. The water goes straight to the lower row and leaves the cell above it as air.
             for (int32_t z = 0; z < 16; z++) {
                 for (int32_t x = 10; x < 16; x++) {
                     w.Set(x, WaterWorld::Ground, z, BlockType::Air);
                 }
             }
         },
         Index(9, Surface, 8),
         {{10, Surface, 8, BlockType::Air, 0.0},
          {10, Surface - 1, 8, BlockType::PlayerPlacedWater, Ring1},
          {8, Surface, 8, BlockType::PlayerPlacedWater, Ring1}}},
        {"over air: full-height blocks fall to the ground, and spread there",
         [](WaterWorld&) {},
         Index(8, Surface + 2, 8),
         {{8, Surface + 1, 8, BlockType::PlayerPlacedWater, 1.0},
          {8, Surface, 8, BlockType::PlayerPlacedWater, 1.0},
          {9, Surface + 1, 8, BlockType::PlayerPlacedWater, Ring1},
          {9, Surface, 8, BlockType::PlayerPlacedWater, 1.0},
          {9, Surface + 2, 8, BlockType::Air, 0.0}}},
        {"still water is not entered, nor air over water",
         [](WaterWorld& w) {
             // One still block lies beside the pour and one under a neighbouring air cell. Still
             // water has no stored height, hence the 0.0 expected for it.
             w.Set(9, Surface, 8, BlockType::Water);
             w.Set(7, WaterWorld::Ground, 8, BlockType::Water);
         },
         Index(8, Surface, 8),
         {{9, Surface, 8, BlockType::Water, 0.0},
          {7, Surface, 8, BlockType::Air, 0.0},
          {8, Surface, 9, BlockType::PlayerPlacedWater, Ring1}}},
        {"a flower is washed away, a wall holds",
         [](WaterWorld& w) {
             // The two neighbours differ only in what stands there: the flower's cell becomes an
             // ordinary first-ring block, while stone keeps its type and gets no height.
             w.Set(8, Surface, 9, BlockType::Poppy);
             w.Set(8, Surface, 7, BlockType::Stone);
         },
         Index(8, Surface, 8),
         {{8, Surface, 9, BlockType::PlayerPlacedWater, Ring1},
          {8, Surface, 7, BlockType::Stone, 0.0}}},
    };
    for (const SpreadCase& c : cases) {
        WaterWorld world;
        c.shape(world);
        world.Pour(c.pour.x, c.pour.y, c.pour.z);
        // Bounds the settling, so a flow that keeps feeding itself fails here; the flat pool below
        // needs 3.
        EXPECT_LT(world.Settle(), 50) << c.name;
        for (const Cell& cell : c.expected) {
            const std::string where =
                std::string(c.name) + " at " + Index(cell.x, cell.y, cell.z).ToString();
            EXPECT_EQ(world.Type(cell.x, cell.y, cell.z), cell.type) << where;
            EXPECT_NEAR(world.Height(cell.x, cell.y, cell.z), cell.height, 1e-6) << where;
        }
    }
}

TEST(WaterTest, FlatPoolStopsAtTwentyFiveBlocks) {
    WaterWorld world;
    world.Pour(8, Surface, 8);
    EXPECT_EQ(world.Settle(), 3);
    int32_t flowing = 0;
    for (int32_t z = 0; z < 16; z++) {
        for (int32_t x = 0; x < 16; x++) {
            flowing += world.Type(x, Surface, z) == BlockType::PlayerPlacedWater ? 1 : 0;
        }
    }
    // The source and two rings make a 5 x 5 square: 1 + 8 + 16 = 25, with one stored height for
    // each block.
    EXPECT_EQ(flowing, 25);
    EXPECT_EQ(world.heights.Count(), 25u);
}

TEST(WaterTest, HeightsOnlyRise) {
    WaterManager heights;
    const Index at(3, 4, -5);
    struct Step {
        double height;
        bool addNewOnly;
        double expected;
    };
    // With addNewOnly an existing height is left alone, so 0.9 does not replace 0.5. Without it
    // the larger value wins: 0.2 changes nothing, 0.9 does.
    const Step steps[] = {{0.5, true, 0.5}, {0.9, true, 0.5}, {0.2, false, 0.5}, {0.9, false, 0.9}};
    for (const Step& step : steps) {
        heights.SetWaterHeight(at, step.height, step.addNewOnly);
        EXPECT_DOUBLE_EQ(heights.GetWaterHeight(at), step.expected);
    }
    // Differs from the stored cell only in the sign of z, so the key must keep negative
    // coordinates apart. A cell without an entry reads as 0.
    EXPECT_EQ(heights.GetWaterHeight(Index(3, 4, 5)), 0.0);
}

TEST(WaterTest, OverwrittenWaterLosesItsHeightAndDoesNotSpread) {
    WaterWorld world;
    world.Pour(8, Surface, 8);
    ASSERT_DOUBLE_EQ(world.Height(8, Surface, 8), 1.0);
    world.Set(8, Surface, 8, BlockType::Stone);  // built over before it spread
    EXPECT_EQ(world.Height(8, Surface, 8), 0.0);
    // The spread queued by the pour is still due here; it has to notice that its source is gone
    // and add no heights.
    world.Settle();
    EXPECT_EQ(world.Type(9, Surface, 8), BlockType::Air);
    EXPECT_EQ(world.heights.Count(), 0u);
}

// Writes without side effects (a generator's, a loader's) leave the height.
TEST(WaterTest, OnlyACellThatStillFlowsSpreads) {
    WaterWorld world;
    world.Pour(8, Surface, 8);
    BlockInfo poured = world.At(8, Surface, 8);
    // The raw write leaves the height of 1.0 behind, so a spread that looked at the height alone
    // would still flow out of sand.
    poured.chunk->SetBlockRawNoLight(poured.index, BlockType::Sand);
    world.Settle();
    EXPECT_EQ(world.Type(9, Surface, 8), BlockType::Air);
}

TEST(WaterTest, ScoopingARingBlockThenPouringGivesAFullSpreadingBlock) {
    WaterWorld world;
    world.Pour(8, Surface, 8);
    world.Settle();
    BlockInfo ring = world.At(9, Surface, 8);
    // Scoop reports whether it took water, and has to clear both the block and its height; a
    // height left behind would outlast the water.
    ASSERT_TRUE(world.water.Scoop(ring));
    EXPECT_EQ(world.Type(9, Surface, 8), BlockType::Air);
    EXPECT_EQ(world.Height(9, Surface, 8), 0.0);
    // Poured again at the far edge of the old flood: it spreads a ring further.
    BlockInfo edge = world.At(10, Surface, 8);
    ASSERT_TRUE(world.water.Scoop(edge));
    world.Pour(10, Surface, 8);
    EXPECT_DOUBLE_EQ(world.Height(10, Surface, 8), 1.0);
    world.Settle();
    // The first flood ended at x = 10. A full block there puts its own first ring at 11 and its
    // second at 12.
    EXPECT_NEAR(world.Height(11, Surface, 8), Ring1, 1e-6);
    EXPECT_EQ(world.Type(12, Surface, 8), BlockType::PlayerPlacedWater);
    EXPECT_FALSE(world.water.Scoop(ring = world.At(8, Surface - 1, 8)));  // stone
}

TEST(WaterTest, ScoopingBesideALakeLetsTheLakeFlowBack) {
    WaterWorld world;
    for (int32_t x = 4; x < 12; x++) {
        for (int32_t z = 4; z < 12; z++) {
            world.Set(x, WaterWorld::Ground, z, BlockType::Water);
        }
    }
    // The hole is in the middle of an 8 x 8 lake of still water. Scooping turns a neighbour into
    // flowing water at once, before anything settles, and that neighbour then fills the hole. The
    // refilled cell holds flowing water, not still water.
    BlockInfo scooped = world.At(8, WaterWorld::Ground, 8);
    ASSERT_TRUE(world.water.Scoop(scooped));
    EXPECT_EQ(world.Type(8, WaterWorld::Ground, 8), BlockType::Air);
    EXPECT_EQ(world.Type(8, WaterWorld::Ground, 9), BlockType::PlayerPlacedWater);  // Front
    world.Settle();
    EXPECT_EQ(world.Type(8, WaterWorld::Ground, 8), BlockType::PlayerPlacedWater);
}

TEST(WaterTest, RefillingFlowingWaterRaisesItToFull) {
    WaterWorld world;
    world.Pour(8, Surface, 8);
    world.Settle();
    // This block is in the outermost ring, at the minimum height, and spreads no further by
    // itself. Raised to 1.0, it must also start to spread again, which the first-ring height at x
    // = 11 shows.
    BlockInfo ring = world.At(10, Surface, 8);
    world.water.Refill(ring);
    EXPECT_DOUBLE_EQ(world.Height(10, Surface, 8), 1.0);
    world.Settle();
    EXPECT_NEAR(world.Height(11, Surface, 8), Ring1, 1e-6);
}

// Still water fills a dug hole from beside or above; never from below.
TEST(WaterTest, DiggingNextToStillWater) {
    struct Case {
        const char* name;
        Index stillWater;
        BlockType expected;
    };
    const Index dug(8, 1, 8);
    const Case cases[] = {
        {"beside", Index(9, 1, 8), BlockType::Water},
        {"above", Index(8, 2, 8), BlockType::Water},
        {"below", Index(8, 0, 8), BlockType::Air},
    };
    for (const Case& c : cases) {
        WaterWorld world;
        world.Set(c.stillWater.x, c.stillWater.y, c.stillWater.z, BlockType::Water);
        Engine::LogCapture log;
        BlockInfo hole = world.At(dug.x, dug.y, dug.z);
        hole.DestroyBlock();
        EXPECT_EQ(world.Type(dug.x, dug.y, dug.z), c.expected) << c.name;
        // The message is expected once in each case, even with the water below, where the hole
        // stays empty.
        EXPECT_EQ(log.CountContaining("Original: Water"), 1u) << c.name;
    }
    // With air beside it the hole's water flows.
    WaterWorld world;
    world.Set(9, 1, 8, BlockType::Water);
    // Opened before the digging, so that the hole already has air beside it when the water comes
    // in. The hole then gets flowing water at full height instead of a still block.
    world.Set(7, 1, 8, BlockType::Air);
    BlockInfo hole = world.At(dug.x, dug.y, dug.z);
    hole.DestroyBlock();
    EXPECT_EQ(world.Type(dug.x, dug.y, dug.z), BlockType::PlayerPlacedWater);
    EXPECT_DOUBLE_EQ(world.Height(dug.x, dug.y, dug.z), 1.0);
    world.Settle();
    EXPECT_EQ(world.Type(7, 1, 8), BlockType::PlayerPlacedWater);
}

TEST(WaterTest, WaterFileKeepsHeightsToFourDecimalsTruncated) {
    TestSupport::TempFolder folder;
    const auto path = folder.path / WaterManager::WaterFileName;
    {
        // This manager is gone before the file is read, so the values checked below can only come
        // from disk.
        WaterManager heights;
        heights.Start(path);
        // Further decimals are cut, not rounded: 0.66666698 becomes 0.6666 rather than 0.6667, and
        // 0.00199 becomes 0.0019 rather than 0.002.
        heights.SetWaterHeight(Index(1, 2, 3), 0.66666698, false);
        heights.SetWaterHeight(Index(-70, 5, -9000), 1.0, false);
        heights.SetWaterHeight(Index(0, 0, 1), 0.00199, false);
        ASSERT_TRUE(heights.SaveWaterData());
    }
    // The file is nothing but records of a fixed size, with no header, so its length gives their
    // number.
    EXPECT_EQ(std::filesystem::file_size(path), 3 * WaterManager::RecordSize);
    WaterManager loaded;
    loaded.Start(path);
    EXPECT_DOUBLE_EQ(loaded.GetWaterHeight(Index(1, 2, 3)), 0.6666);
    EXPECT_DOUBLE_EQ(loaded.GetWaterHeight(Index(-70, 5, -9000)), 1.0);
    EXPECT_DOUBLE_EQ(loaded.GetWaterHeight(Index(0, 0, 1)), 0.0019);
    // A file that does not exist is a normal start with no heights.
    WaterManager missing;
    missing.Start(folder.path / "none.dmd");
    EXPECT_EQ(missing.Count(), 0u);
}

TEST(WaterTest, DamagedWaterFileKeepsItsWholeRecordsWithinRange) {
    TestSupport::TempFolder folder;
    const auto path = folder.path / WaterManager::WaterFileName;
    WaterManager source;
    source.SetWaterHeight(Index(1, 0, 0), 0.5, false);
    source.SetWaterHeight(Index(2, 0, 0), 7.0, false);   // above a full block
    source.SetWaterHeight(Index(3, 0, 0), -2.0, false);  // no water at all
    // The encoder passes on heights outside the range, so correcting them is left to loading.
    std::vector<uint8_t> bytes = source.EncodeRecords();
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5});  // a record cut short
    ASSERT_TRUE(Engine::FileSystem::WriteFileAtomically(path, bytes));
    // Capturing has to begin before Start, which reads the file and logs the warnings.
    Engine::LogCapture log;
    WaterManager loaded;
    loaded.Start(path);
    EXPECT_EQ(loaded.Count(), 3u);
    EXPECT_DOUBLE_EQ(loaded.GetWaterHeight(Index(1, 0, 0)), 0.5);
    EXPECT_DOUBLE_EQ(loaded.GetWaterHeight(Index(2, 0, 0)), 1.0);
    // A height of -2 is raised to a small positive value instead of being dropped, so the record
    // still counts as water and the total stays 3.
    const double low = loaded.GetWaterHeight(Index(3, 0, 0));
    EXPECT_GT(low, 0.0);
    EXPECT_LE(low, 0.001);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "5 bytes at the end are no whole record"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "2 heights outside (0, 1] were clamped"));
}

TEST(WaterTest, GetLongJoinsTheHalves) {
    // The first argument fills the low 32 bits and the second the high ones. The low half must not
    // be sign-extended: -1 with 0 would otherwise set the upper bits as well and give -1.
    EXPECT_EQ(WaterManager::GetLong(-1, 0), 0xFFFFFFFFll);
    EXPECT_EQ(WaterManager::GetLong(5, -1), static_cast<int64_t>(0xFFFFFFFF00000005ull));
}

}  // namespace
}  // namespace Delvemark::Testing
