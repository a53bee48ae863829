/*
 * Checks the depth map from two sides. One test samples a slice of a seed 7 world, tallies its
 * columns and holds the rendered picture against that tally; the other sends options through the
 * whole render, once to a refusal and once to an image. The first passes its samples straight to
 * the renderer, so pixels and columns can be compared one to one.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/DepthMap.h"
#include "content/GeneratedWorld.h"
#include "engine/Log.h"

namespace {

using namespace Delvemark;
using namespace Delvemark::App;

TEST(DepthMapTest, ASliceShowsCavesOresAndRockWithTheirLegend) {
    Engine::Log::SetConsoleEnabled(false);
    Content::GeneratedWorld world({7});
    ASSERT_TRUE(world.IsReady()) << world.Error();
    // A tunnel passes under this square at world height 30.
    const std::vector<SliceColumn> columns = SampleSlice(world, -560, 112, 160, 30);
    std::map<BlockType, int32_t> blocks;
    int32_t caves = 0;
    int32_t oreNearby = 0;
    for (const SliceColumn& column : columns) {
        blocks[column.block]++;
        EXPECT_TRUE(column.belowGround);
        caves += column.block <= BlockType::Air ? 1 : 0;
        oreNearby += column.ores > 0 ? 1 : 0;
    }
    EXPECT_GT(blocks[BlockType::Stone], 160 * 160 / 2);
    EXPECT_GT(caves, 20);
    EXPECT_GT(blocks[BlockType::Coal] + blocks[BlockType::Iron], 0);
    EXPECT_GT(oreNearby, 100);

    const MapImage image = RenderDepthMap(columns, 160);
    EXPECT_GT(image.width, 160);
    int32_t cavePixels = 0;
    for (int32_t y = 0; y < 160; y++) {
        for (int32_t x = 0; x < 160; x++) {
            cavePixels += image.At(x, y) == Rgb{70, 25, 95} ? 1 : 0;
            EXPECT_NE(image.At(x, y), (Rgb{255, 0, 255}));
        }
    }
    // Equal counts mean the colour stands for open columns and nothing else in the 160 x 160 map;
    // the legend to the right is not scanned.
    EXPECT_EQ(cavePixels, caves);
}

TEST(DepthMapTest, TheMapOptionsChooseTheSlice) {
    MapOptions options;
    options.seed = 7;
    options.size = 16;
    options.depth = 300;
    std::string error;
    EXPECT_FALSE(RenderWorldMap(options, error));
    EXPECT_NE(error.find("depth"), std::string::npos);
    options.depth = 20;
    const auto image = RenderWorldMap(options, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 16 + MapLegendWidth);
}

}  // namespace
