/*
 * Checks which cells each shape generator fills and which flags it passes with its writes. Each
 * table entry draws one shape into a fresh world of air, then compares the number of distinct
 * cells and a few cells just inside and just outside the border. The remaining tests use solid
 * worlds to show the overwrite flag, and chances of 0 and 1 to show the choice of the alternate
 * block.
 */
#include <gtest/gtest.h>

#include <functional>

#include "generation/BoxWorld.h"
#include "generation/ShapeGenerator.h"

using namespace Delvemark;
using namespace Delvemark::Generators;
using Delvemark::Testing::BoxWorld;

namespace {

BoxWorld EmptyWorld() {
    BoxWorld world;
    // The shapes in the table are drawn without overwriting, so they need air; in BoxWorld's
    // default stone they would leave nothing to count.
    world.fill = [](int32_t, int32_t, int32_t) { return BlockType::Air; };
    return world;
}

TEST(ShapeGeneratorTest, ShapesWriteTheirCells) {
    BrennixFramework::Random random(1);
    const struct {
        const char* name;
        std::function<void(BoxWorld&)> shape;
        size_t cells;
        std::vector<BoxWorld::Cell> inside;
        std::vector<BoxWorld::Cell> outside;
    } cases[] = {
        {"sphere radius 1 is its centre",
         [](BoxWorld& w) {
             // A cell belongs to the sphere when its squared distance is below the squared radius.
             // With radius 1 the neighbours have distance 1, which is not below 1, so just the
             // centre remains.
             ShapeGenerator::GenerateSphere(5, 5, 5, 1.0f, w, BlockType::OakLeaves, false);
         },
         1,
         {{5, 5, 5}},
         {{4, 5, 5}, {6, 5, 5}}},
        {"sphere radius 3 runs -3 ... 2",
         [](BoxWorld& w) {
             // The limit is 9: (2, 2, 0) gives 8 and is in, (2, 2, 1) gives 9 and is out.
             ShapeGenerator::GenerateSphere(0, 0, 0, 3.0f, w, BlockType::OakLeaves, false);
         },
         93,
         {{2, 2, 0}, {0, -2, 2}},
         {{-3, 0, 0}, {3, 0, 0}, {2, 2, 1}}},
        {"sphere radius 2.55 runs -2 ... 2 below 6",
         [](BoxWorld& w) {
             // 2.55 squared is 6.5025, yet (2, 1, 1) with 6 stays out, so the limit acts as the
             // whole number 6.
             ShapeGenerator::GenerateSphere(0, 0, 0, 2.55f, w, BlockType::OakLeaves, false);
         },
         57,
         {{2, 1, 0}, {-2, 0, 0}},
         {{2, 1, 1}, {-3, 0, 0}}},
        {"cube of length 2 is 4 wide, not centred",
         [](BoxWorld& w) { ShapeGenerator::GenerateCube(0, 0, 0, 2, w, BlockType::Stone, false); },
         64,
         {{-2, -2, -2}, {1, 1, 1}},
         {{2, 0, 0}, {0, -3, 0}}},
        {"pyramid layers widen downwards",
         [](BoxWorld& w) {
             ShapeGenerator::GeneratePyramid(0, 10, 0, 3, false, w, BlockType::Stone, false);
         },
         1 + 9 + 25,
         {{0, 10, 0}, {1, 9, 1}, {-2, 8, 2}},
         {{1, 10, 0}, {2, 9, 0}}},
        {"pyramid with cut corners loses its apex and corners",
         [](BoxWorld& w) {
             // Cutting takes more than the four outermost cells of a layer: the 5 by 5 layer keeps
             // 13 of 25, with (2, 0) in and (2, 1) out. The apex is a single cell that counts as a
             // corner, so its layer becomes empty.
             ShapeGenerator::GeneratePyramid(0, 10, 0, 3, true, w, BlockType::Stone, false);
         },
         0 + 5 + 13,
         {{1, 9, 0}, {1, 8, 1}, {2, 8, 0}},
         {{0, 10, 0}, {1, 9, 1}, {2, 8, 1}}},
        {"thin pyramid half-widths 0, 1, 1, 2",
         [](BoxWorld& w) {
             // The third layer, at row 8, repeats half-width 1, which is why (2, 8, 0) is outside.
             ShapeGenerator::GenerateThinPyramid(0, 10, 0, 4, 4, false, w, BlockType::Stone, false);
         },
         1 + 9 + 9 + 25,
         {{0, 10, 0}, {1, 9, 1}, {2, 7, 2}},
         {{1, 10, 0}, {2, 8, 0}}},
        {"custom shape: a tip, then widths 3 and 5",
         [&](BoxWorld& w) {
             // The list holds full widths from the top down, so 3 covers -1 to 1. The alternate
             // chance is 0 and both blocks are the same, so the random draws can't affect the
             // result.
             ShapeGenerator::GenerateCustomShape(0, 10, 0, {1, 3, 5}, false, w,
                                                 BlockType::OakLeaves, BlockType::OakLeaves, 0.0f,
                                                 false, random);
         },
         1 + 9 + 25,
         {{0, 10, 0}, {1, 9, 1}, {2, 8, -2}},
         {{1, 10, 0}, {2, 9, 0}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        BoxWorld world = EmptyWorld();
        test.shape(world);
        // Blocks are keyed by cell, so a cell written twice still counts once.
        EXPECT_EQ(world.blocks.size(), test.cells);
        for (const auto& cell : test.inside) {
            EXPECT_TRUE(world.blocks.contains(cell));
        }
        for (const auto& cell : test.outside) {
            EXPECT_FALSE(world.blocks.contains(cell));
        }
    }
}

TEST(ShapeGeneratorTest, OverwriteFlagAndTheCustomTip) {
    BrennixFramework::Random random(7);
    BoxWorld world;  // stone everywhere
    ShapeGenerator::GenerateSphere(0, 0, 0, 2.0f, world, BlockType::OakLeaves, false);
    EXPECT_TRUE(world.CellsOf(BlockType::OakLeaves).empty());
    ShapeGenerator::GenerateSphere(0, 0, 0, 2.0f, world, BlockType::OakLeaves, true);
    EXPECT_FALSE(world.CellsOf(BlockType::OakLeaves).empty());
    // BoxWorld records a write even when the existing block wins, so this covers the writes of
    // both spheres.
    for (const BoxWorld::Write& write : world.writes) {
        EXPECT_TRUE(write.updateMesh);
        EXPECT_FALSE(write.caveGeneration || write.asPriority);
    }

    // The tip of a custom shape never replaces anything, even when asked to.
    BoxWorld tipWorld;
    // Overwriting is on and the alternate chance is 1, yet the single cell must ignore both and
    // keep the main block.
    ShapeGenerator::GenerateCustomShape(0, 0, 0, {1}, false, tipWorld, BlockType::OakLeaves,
                                        BlockType::Dirt, 1.0f, true, random);
    ASSERT_EQ(tipWorld.writes.size(), 1u);
    EXPECT_FALSE(tipWorld.writes[0].overwriteExisting);
    EXPECT_FALSE(tipWorld.writes[0].updateMesh);
    EXPECT_EQ(tipWorld.writes[0].data, BlockType::OakLeaves);
}

TEST(ShapeGeneratorTest, AlternateBlocksFollowTheirChance) {
    for (const float chance : {0.0f, 1.0f}) {
        BrennixFramework::Random random(3);
        BoxWorld world = EmptyWorld();
        // The first layer is 3 wide on purpose: a tip of width 1 would keep the main block at
        // chance 1 and spoil the count of 34.
        ShapeGenerator::GenerateCustomShape(0, 0, 0, {3, 5}, false, world, BlockType::OakLeaves,
                                            BlockType::LeavesSpruce, chance, false, random);
        const BlockType expected = chance > 0.0f ? BlockType::LeavesSpruce : BlockType::OakLeaves;
        EXPECT_EQ(world.CellsOf(expected).size(), 9u + 25u);
    }
}

}  // namespace
