/*
 * Grows trees into a recording box of air, and once into real chunks, and checks where wood and
 * leaves land. OneKind fixes a tree's measures by setting each minimum equal to its maximum, so
 * cells can be worked out by hand whatever the random seed. One Generate overload takes the tree
 * type and simply builds; the other takes a biome, checks the spot first and returns whether a
 * tree grew.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/Trees.h"
#include "generation/Biome.h"
#include "generation/BoxWorld.h"
#include "generation/ChunkBlockWriter.h"
#include "generation/ChunkWorld.h"
#include "generation/TreeGenerator.h"

using namespace Delvemark;
using namespace Delvemark::Generators;
using Delvemark::Testing::BoxWorld;

namespace {

// Cells that no test has set read as air, so whatever CellsOf finds afterwards was written by the
// tree.
BoxWorld Air() {
    BoxWorld world;
    world.fill = [](int32_t, int32_t, int32_t) { return BlockType::Air; };
    return world;
}

// A generator that knows oak alone: three blocks high, with the given trunk width and a leaf range
// of 1. The alternate wood and leaves equal the normal ones, so it makes no difference which of
// them is picked.
TreeGenerator OneKind(int32_t width, ShapeGenerator::Type shape) {
    TreeGenerator trees;
    const auto oak = static_cast<size_t>(TreeType::Oak);
    trees.woodTypes[oak] = trees.alternateWoodTypes[oak] = BlockType::OakWood;
    trees.leafTypes[oak] = trees.alternateLeafTypes[oak] = BlockType::OakLeaves;
    trees.minHeights[oak] = trees.maxHeights[oak] = 3;
    trees.minWidths[oak] = trees.maxWidths[oak] = width;
    trees.minLeafRanges[oak] = trees.maxLeafRanges[oak] = 1;
    trees.leafShapes[oak] = shape;
    return trees;
}

// A trunk starts at -(width / 2) in whole numbers and is width cells wide: width 3 starts at -1
// and width 4 at -2. Even widths therefore lean to the negative side.
TEST(TreeGeneratorTest, TrunkWidthsSitAtTheirOffsets) {
    const struct {
        int32_t width;
        std::set<int32_t> offsets;
    } cases[] = {{1, {0}}, {2, {-1, 0}}, {3, {-1, 0, 1}}, {4, {-2, -1, 0, 1}}};
    for (const auto& test : cases) {
        SCOPED_TRACE("width " + std::to_string(test.width));
        const TreeGenerator trees = OneKind(test.width, ShapeGenerator::Type::CustomShape);
        BoxWorld world = Air();
        BrennixFramework::Random random(1);
        trees.Generate(8, 20, 8, world, TreeType::Oak, random);
        const auto wood = world.CellsOf(BlockType::OakWood);
        // The trunk is a full square over three rows, so width 4 gives 4 * 4 * 3 = 48 cells. With
        // the bounds checked below, the count leaves no room for gaps.
        EXPECT_EQ(wood.size(), test.offsets.size() * test.offsets.size() * 3);
        for (const auto& [x, y, z] : wood) {
            EXPECT_TRUE(test.offsets.contains(x - 8));
            EXPECT_TRUE(test.offsets.contains(z - 8));
            EXPECT_GE(y, 20);
            EXPECT_LT(y, 23);
        }
    }
}

TEST(TreeGeneratorTest, TheCrownGrowsAroundTheTrunkWithoutReplacingAnything) {
    const TreeGenerator trees = OneKind(1, ShapeGenerator::Type::Sphere);
    BoxWorld world = Air();
    world.blocks[{9, 24, 8}] = BlockType::Stone;  // inside the crown
    BrennixFramework::Random random(1);
    trees.Generate(8, 20, 8, world, TreeType::Oak, random);
    // L = 1 + 1 = 2; centre (8, 20 + 3 + 1 - 1, 8), radius 1.02: one leaf cell.
    EXPECT_EQ(world.CellsOf(BlockType::OakLeaves), (std::vector<BoxWorld::Cell>{{8, 23, 8}}));
    EXPECT_EQ(world.GetBlockType(9, 24, 8), BlockType::Stone);
    // The box keeps the flags of each write. Wood may replace what is there and asks for no mesh
    // update; everything else must leave existing blocks in place.
    for (const auto& write : world.writes) {
        if (write.data == BlockType::OakWood) {
            EXPECT_TRUE(write.overwriteExisting);
            EXPECT_FALSE(write.updateMesh);
        } else {
            EXPECT_FALSE(write.overwriteExisting);
        }
    }
}

TEST(TreeGeneratorTest, EveryKindInTheContentGrowsItsOwnWood) {
    TreeGenerator trees;
    Content::ConfigureTrees(trees);
    // Last is the end mark and not a kind, so a new tree type placed before it is tested without
    // changes here. None is a valid argument that writes nothing.
    for (int32_t kind = 0; kind < static_cast<int32_t>(TreeType::Last); kind++) {
        const auto type = static_cast<TreeType>(kind);
        SCOPED_TRACE("tree " + std::to_string(kind));
        BoxWorld world = Air();
        BrennixFramework::Random random(kind);
        trees.Generate(0, 0, 0, world, type, random);
        if (type == TreeType::None) {
            EXPECT_TRUE(world.writes.empty());
            continue;
        }
        const size_t index = static_cast<size_t>(kind);
        EXPECT_GE(world.CellsOf(trees.woodTypes[index]).size(), 2u);
        EXPECT_GE(trees.maxHeights[index], trees.minHeights[index]);
        for (const auto& write : world.writes) {
            // The tree stands at the origin, so write positions are offsets from its foot: at most
            // 8 blocks sideways and fewer than 24 up, for trunk and crown alike. A larger tree in
            // the content fails here.
            EXPECT_LE(std::abs(write.x), 8);
            EXPECT_LE(std::abs(write.z), 8);
            EXPECT_GE(write.y, 0);
            EXPECT_LT(write.y, 24);
        }
    }
}

// A sapling grows in play through the chunk's own writes: the tree stands in
// the chunk and its neighbour, and the player's chunk is now edited.
class SaplingTest : public Delvemark::Testing::ChunkWorld {};

// The trunk's foot is at y 3, right above the grass at y 2. Both chunks are generated before the
// tree grows, and the writer is given the home chunk alone, yet the cells at x -1 must arrive in
// the neighbour. At z 1 the width covers z 0 and 1, so no other neighbour is needed for the trunk.
TEST_F(SaplingTest, ASaplingGrowsThroughTheChunksOwnWrites) {
    terrain.block = [](int32_t, int32_t y, int32_t) {
        return y < 2 ? BlockType::Dirt : y == 2 ? BlockType::Grass : BlockType::Air;
    };
    const auto home = Generated(0, 0, 0);
    const auto left = Generated(-1, 0, 0);
    TreeGenerator trees = OneKind(2, ShapeGenerator::Type::Sphere);
    trees.seaLevel = 0;
    Biomes::Biome biome;
    biome.treeType = TreeType::Oak;
    biome.maxTreeLevel = 100;
    ChunkBlockWriter writer(*home);
    BrennixFramework::Random random(4);
    ASSERT_TRUE(trees.Generate(0, 3, 1, writer, biome, random));
    EXPECT_EQ(home->GetBlockTypeSimple(0, 3, 1), BlockType::OakWood);
    // Width 2 reaches one block to the negative side: into the left neighbour.
    EXPECT_EQ(left->GetBlockTypeSimple(Delvemark::Testing::W - 1, 3, 1), BlockType::OakWood);
    // Two cells wide means x -1 and 0; the positive side stays free.
    EXPECT_EQ(home->GetBlockTypeSimple(1, 3, 1), BlockType::Air);
    EXPECT_TRUE(home->pipeline.ClosedToGeneration());
    // Not on grass: no tree.
    EXPECT_FALSE(trees.Generate(2, 5, 2, writer, biome, random));
}

}  // namespace
