/*
 * Checks the grid layers that biome generation is built from, one kind at a time. A layer is given
 * a hand-made parent pattern where it needs one and a world seed where its result depends on
 * draws, then is asked for a rectangle whose cell (j, i) is at index j + i * width. Fixed rules
 * are compared exactly, while random ones run over many cells or seeds with their counts held
 * between wide limits. Draws follow from the seeds and the position, so those counts repeat from
 * run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "LayerTestSupport.h"
#include "generation/ClimateLayers.h"
#include "generation/LandLayers.h"
#include "generation/RiverLayers.h"
#include "generation/SmoothGenerationLayer.h"
#include "generation/ZoomLayers.h"

namespace {

using namespace Delvemark::Generators;
using LayerTesting::Constant;
using LayerTesting::PatternLayer;
using LayerTesting::Request;

TEST(GenerationLayerTest, SelectModeOrRandomTakesTheModeWithoutADraw) {
    PatternLayer layer = Constant(0);
    layer.SetWorldGenerationSeed(99);
    const struct {
        int32_t a, b, c, d, expected;
    } cases[] = {
        {1, 2, 2, 2, 2}, {5, 5, 7, 8, 5}, {3, 3, 3, 9, 3}, {4, 9, 4, 4, 4}, {6, 1, 6, 2, 6},
        {6, 1, 2, 6, 6}, {1, 7, 7, 2, 7}, {1, 7, 2, 7, 7}, {1, 2, 9, 9, 9}, {8, 8, 3, 4, 8},
    };
    // A draw changes the chunk seed, so an unchanged seed shows that none was made. Each case has
    // a single repeated value; the choice between two pairs, as in 1, 1, 2, 2, is not settled
    // here.
    for (const auto& c : cases) {
        layer.SetChunkSeed(4, 5);
        const int64_t before = layer.ChunkSeed();
        EXPECT_EQ(layer.SelectModeOrRandom(c.a, c.b, c.c, c.d), c.expected)
            << c.a << c.b << c.c << c.d;
        EXPECT_EQ(layer.ChunkSeed(), before) << "no draw for " << c.a << c.b << c.c << c.d;
    }

    std::set<int32_t> picked;
    // Four different values force a draw, and 64 positions give each value ample chance to turn
    // up.
    for (int64_t x = 0; x < 64; x++) {
        layer.SetChunkSeed(x, 3);
        const int64_t before = layer.ChunkSeed();
        picked.insert(layer.SelectModeOrRandom(1, 2, 3, 4));
        EXPECT_NE(layer.ChunkSeed(), before);
    }
    EXPECT_EQ(picked, (std::set<int32_t>{1, 2, 3, 4}));
}

TEST(GenerationLayerTest, DrawsDependOnlyOnSeedsAndPosition) {
    PatternLayer first = Constant(0);
    PatternLayer second = Constant(0);
    first.SetWorldGenerationSeed(-77);
    second.SetWorldGenerationSeed(-77);
    // Both layers have to make the same calls in the same order, because each draw changes the
    // seed that the next one starts from.
    for (int64_t x = -20; x < 20; x++) {
        first.SetChunkSeed(x, x * 3);
        second.SetChunkSeed(x, x * 3);
        for (int draw = 0; draw < 5; draw++) {
            const int32_t value = first.NextInt(7);
            EXPECT_EQ(value, second.NextInt(7));
            EXPECT_GE(value, 0);
            EXPECT_LT(value, 7);
        }
    }
    PatternLayer otherWorld = Constant(0);
    otherWorld.SetWorldGenerationSeed(-76);
    first.SetChunkSeed(1, 1);
    otherWorld.SetChunkSeed(1, 1);
    EXPECT_NE(first.ChunkSeed(), otherWorld.ChunkSeed());
}

TEST(TemperatureZoomTest, SelectDifference) {
    PatternLayer parent = Constant(0);
    TemperatureZoom zoom(5, &parent);
    zoom.SetWorldGenerationSeed(3);
    zoom.SetChunkSeed(0, 0);
    const int64_t before = zoom.ChunkSeed();
    // Two nonzero values give their mean, rounded down, in either order and without a draw: (10 +
    // 13) / 2 = 11.
    EXPECT_EQ(zoom.SelectDifference(10, 20), 15);
    EXPECT_EQ(zoom.SelectDifference(20, 10), 15);
    EXPECT_EQ(zoom.SelectDifference(10, 13), 11);
    EXPECT_EQ(zoom.ChunkSeed(), before);

    int zeros = 0;
    // When one value is 0, a draw picks between it and the other. The limits below accept 0 in 5
    // to 15 percent of the 1000 positions.
    for (int64_t x = 0; x < 1000; x++) {
        zoom.SetChunkSeed(x, 0);
        const int32_t value = zoom.SelectDifference(10, 0);
        EXPECT_TRUE(value == 10 || value == 0);
        zeros += value == 0 ? 1 : 0;
        zoom.SetChunkSeed(x, 1);
        EXPECT_TRUE(zoom.SelectDifference(0, 25) % 25 == 0);
    }
    EXPECT_GT(zeros, 50);
    EXPECT_LT(zeros, 150);
}

// The second argument is the n of a one-in-n draw, so 1 succeeds in each cell.
TEST(IslandGenerationLayerTest, ChanceOneMakesEveryCellLand) {
    IslandGenerationLayer always(1, 1);
    always.SetWorldGenerationSeed(12);
    for (const int32_t value : Request(always, -7, 3, 9, 5)) {
        EXPECT_EQ(value, 1);
    }
    IslandGenerationLayer sometimes(1, 10);
    sometimes.SetWorldGenerationSeed(12);
    const std::vector<int32_t> values = Request(sometimes, 0, 0, 100, 100);
    const auto land = std::count(values.begin(), values.end(), 1);
    // One in ten of 10000 cells is about 1000, and the limits leave 200 either way.
    EXPECT_GT(land, 800);
    EXPECT_LT(land, 1200);
}

TEST(ZoomGenerationLayerTest, DoublesTheResolutionAtAnyOrigin) {
    PatternLayer parent([](int32_t x, int32_t z) {
        return static_cast<int32_t>(LayerTesting::Scramble(x, z) % 5);
    });
    for (const bool fuzzy : {false, true}) {
        std::unique_ptr<ZoomGenerationLayer> zoom;
        if (fuzzy) {
            zoom = std::make_unique<FuzzyZoomGenerationLayer>(7, &parent);
        } else {
            zoom = std::make_unique<ZoomGenerationLayer>(7, &parent);
        }
        zoom->SetWorldGenerationSeed(41);
        // Every even cell copies its parent cell.
        const std::vector<int32_t> even = Request(*zoom, -8, 4, 8, 6);
        for (int32_t i = 0; i < 6; i += 2) {
            for (int32_t j = 0; j < 8; j += 2) {
                // The shift rounds down for negative positions: j = 2, i = 2 is cell (-6, 6),
                // which copies parent (-3, 3).
                EXPECT_EQ(even[j + i * 8], parent.pattern((-8 + j) >> 1, (4 + i) >> 1));
            }
        }
        // An odd origin gives the cells of the finer grid, starting one in.
        const std::vector<int32_t> larger = Request(*zoom, -10, 2, 12, 10);
        const std::vector<int32_t> odd = Request(*zoom, -9, 5, 7, 5);
        // The odd request starts at (-9, 5) and the larger one at (-10, 2), so its cells lie 1
        // across and 3 down, the first at index 1 + 3 * 12 = 37. The two agree only if a cell's
        // value depends on its position and not on the rectangle asked for.
        for (int32_t i = 0; i < 5; i++) {
            for (int32_t j = 0; j < 7; j++) {
                EXPECT_EQ(odd[j + i * 7], larger[(j + 1) + (i + 3) * 12]) << fuzzy;
            }
        }
    }
}

TEST(AddIslandGenerationLayerTest, SimpleDataGrowsAndErodesCoasts) {
    PatternLayer ocean = Constant(0);
    PatternLayer land = Constant(1);
    AddIslandGenerationLayer onOcean(3, &ocean, true);
    AddIslandGenerationLayer onLand(3, &land, true);
    onOcean.SetWorldGenerationSeed(5);
    onLand.SetWorldGenerationSeed(5);
    // Without a coast there is nothing to grow from or wash into, so both inputs come back
    // unchanged.
    for (const int32_t value : Request(onOcean, -3, -3, 6, 6)) {
        EXPECT_EQ(value, 0);
    }
    for (const int32_t value : Request(onLand, -3, -3, 6, 6)) {
        EXPECT_EQ(value, 1);
    }

    // A single island at (0, 0): its diagonal neighbours may turn land, the
    // island itself may wash away. The answer is shifted: cell (j, i) centres
    // on parent (x + j + 1, z + i + 1).
    PatternLayer island([](int32_t x, int32_t z) { return x == 0 && z == 0 ? 1 : 0; });
    int grown = 0, eroded = 0;
    for (int64_t seed = 0; seed < 300; seed++) {
        AddIslandGenerationLayer layer(3, &island, true);
        layer.SetWorldGenerationSeed(seed);
        // With the shift, the middle cell, index 4, centres on parent (-2 + 1 + 1, -2 + 1 + 1),
        // the island. Indices 0, 2, 6 and 8 are its diagonals.
        const std::vector<int32_t> values = Request(layer, -2, -2, 3, 3);
        eroded += values[1 + 1 * 3] == 0 ? 1 : 0;
        grown += values[0] + values[2] + values[6] + values[8];
        // These cells touch the island along an edge and not at a corner, so they stay ocean for
        // each seed.
        EXPECT_EQ(values[1] + values[3] + values[5] + values[7], 0);
    }
    // The island has one chance per seed, about 60 in 300. The four corners have 1200 chances
    // between them, about 400 hits.
    EXPECT_GT(eroded, 30);  // one in five
    EXPECT_LT(eroded, 90);
    EXPECT_GT(grown, 300);  // each corner one in three
    EXPECT_LT(grown, 500);
}

TEST(AddIslandGenerationLayerTest, PackedDataKeepsClimates) {
    constexpr int32_t oceanClimate = 12034;
    // The two values differ by 4000000, so growing or eroding changes the leading digit and keeps
    // the lower digits 12034.
    PatternLayer coast([](int32_t x, int32_t) { return x < 0 ? oceanClimate : 4012034; });
    int becameLand = 0, stayedOcean = 0;
    for (int64_t seed = 0; seed < 200; seed++) {
        AddIslandGenerationLayer layer(3, &coast, false);
        layer.SetWorldGenerationSeed(seed);
        // Cell j = 0 centres on parent x = -1 (ocean, land corners at x = 0).
        const std::vector<int32_t> values = Request(layer, -2, 0, 1, 1);
        if (values[0] == 4012034) {
            becameLand++;
        } else {
            EXPECT_EQ(values[0], 12034);
            stayedOcean++;
        }
    }
    EXPECT_GT(becameLand, 40);
    EXPECT_GT(stayedOcean, 100);

    // Land next to ocean erodes to ocean carrying the top-left corner's climate.
    int eroded = 0;
    for (int64_t seed = 0; seed < 200; seed++) {
        AddIslandGenerationLayer layer(3, &coast, false);
        layer.SetWorldGenerationSeed(seed);
        const int32_t value = Request(layer, -1, 0, 1, 1)[0];  // centre x = 0, TL at x = -1
        EXPECT_TRUE(value == 4012034 || value == oceanClimate) << value;
        eroded += value == oceanClimate ? 1 : 0;
    }
    EXPECT_GT(eroded, 15);
    EXPECT_LT(eroded, 70);
}

TEST(RemoveOceanExcessGenerationLayerTest, BreaksUpOpenOceanOnly) {
    PatternLayer ocean = Constant(0);
    RemoveOceanExcessGenerationLayer layer(2, &ocean);
    layer.SetWorldGenerationSeed(8);
    const std::vector<int32_t> values = Request(layer, 0, 0, 40, 40);
    const auto land = std::count(values.begin(), values.end(), 1);
    // The limits lie around half of the 1600 cells.
    EXPECT_GT(land, 650);
    EXPECT_LT(land, 950);

    PatternLayer nearLand([](int32_t x, int32_t z) { return x == 0 && z == 0 ? 1 : 0; });
    RemoveOceanExcessGenerationLayer coastal(2, &nearLand);
    coastal.SetWorldGenerationSeed(8);
    // This answer is not shifted: cell (j, i) stands for parent (-1 + j, -1 + i), so index 4 is
    // the land itself, which is kept. The corners have ocean on their edges and may turn to land,
    // so they are left unchecked.
    const std::vector<int32_t> cross = Request(coastal, -1, -1, 3, 3);
    for (const int index : {1, 3, 5, 7}) {
        EXPECT_EQ(cross[index], 0);  // an edge neighbour is land
    }
    EXPECT_EQ(cross[4], 1);
}

TEST(AddTemperaturesGenerationLayerTest, LandGetsATemperatureOceanStaysZero) {
    PatternLayer half([](int32_t x, int32_t) { return x < 0 ? 0 : 1; });
    AddTemperaturesGenerationLayer layer(2, &half, 5);
    layer.SetWorldGenerationSeed(3);
    // Columns 0 to 19 are x = -20 to -1, the ocean half. The other 20 columns times 30 rows make
    // 600 land cells.
    const std::vector<int32_t> values = Request(layer, -20, 0, 40, 30);
    int freezing = 0, hot = 0;
    for (int32_t i = 0; i < 30; i++) {
        for (int32_t j = 0; j < 40; j++) {
            const int32_t value = values[j + i * 40];
            if (j < 20) {
                EXPECT_EQ(value, 0);
            } else {
                EXPECT_GE(value, 1);
                EXPECT_LE(value, 39);
                freezing += value < 10 ? 1 : 0;
                hot += value >= 30 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(freezing, 60);  // one in five of 600
    EXPECT_GT(hot, 60);

    // With a chance of 1 each land cell must be hot, which means that hot takes precedence over
    // freezing.
    AddTemperaturesGenerationLayer alwaysHot(2, &half, 1);
    alwaysHot.SetWorldGenerationSeed(3);
    for (const int32_t value : Request(alwaysHot, 0, 0, 10, 10)) {
        EXPECT_GE(value, 30);
    }
}

// This layer has no parent. A chance of 1 keeps its cells in the top band, while a chance of 5
// must reach both ends of 0 to 39 within 900 cells.
TEST(AddRainfallTest, RainfallBands) {
    AddRainfall wet(3, 1);
    wet.SetWorldGenerationSeed(3);
    for (const int32_t value : Request(wet, -5, -5, 10, 10)) {
        EXPECT_GE(value, 30);
        EXPECT_LE(value, 39);
    }
    AddRainfall mixed(3, 5);
    mixed.SetWorldGenerationSeed(3);
    const std::vector<int32_t> values = Request(mixed, 0, 0, 30, 30);
    EXPECT_EQ(*std::min_element(values.begin(), values.end()), 0);
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 39);
}

TEST(DeepOceanGenerationTest, OpenOceanGetsHighRainfall) {
    // A column of land at x = 0 in open ocean. Its value passes through unchanged, and it shields
    // the ocean cells on either side.
    PatternLayer ocean([](int32_t x, int32_t) { return x == 0 ? 1000000 : 0; });
    DeepOceanGeneration layer(4, &ocean, 40);
    layer.SetWorldGenerationSeed(1);
    const std::vector<int32_t> values = Request(layer, -3, 0, 7, 4);
    for (int32_t i = 0; i < 4; i++) {
        for (int32_t j = 0; j < 7; j++) {
            const int32_t value = values[j + i * 7];
            const int32_t x = j - 3;
            if (x == 0) {
                EXPECT_EQ(value, 1000000);
            } else if (x == -1 || x == 1) {
                EXPECT_EQ(value, 0);  // land next door
            } else {
                EXPECT_GE(value, 36);  // 40 * 0.9 plus a draw below 40 / 10
                EXPECT_LE(value, 39);
            }
        }
    }
}

TEST(InitialiseRiverGenerationTest, LandGetsTwoOrThree) {
    // 0, 2 and 3 are kept, and larger values are reduced by parity: 4 gives 2 and 5 gives 3.
    const struct {
        int32_t input, expected;
    } clamps[] = {{0, 0}, {2, 2}, {3, 3}, {4, 2}, {5, 3}, {100000, 2}, {99999, 3}};
    for (const auto& c : clamps) {
        EXPECT_EQ(InitialiseRiverGeneration::ClampData(c.input), c.expected) << c.input;
    }
    // The land value 17 is odd, so ClampData would give 3 for it. Finding both 2 and 3 shows that
    // the layer draws per cell instead.
    PatternLayer half([](int32_t x, int32_t) { return x < 0 ? 0 : 17; });
    InitialiseRiverGeneration layer(100, &half);
    layer.SetWorldGenerationSeed(6);
    const std::vector<int32_t> values = Request(layer, -10, 0, 20, 10);
    std::set<int32_t> landValues;
    for (int32_t i = 0; i < 10; i++) {
        for (int32_t j = 0; j < 20; j++) {
            if (j < 10) {
                EXPECT_EQ(values[j + i * 20], 0);
            } else {
                landValues.insert(values[j + i * 20]);
            }
        }
    }
    EXPECT_EQ(landValues, (std::set<int32_t>{2, 3}));
}

TEST(RiverGenerationTest, MarksEdgesAndWidensTowardsNegativeAxes) {
    // Marks belong on borders between different values, so a uniform parent yields none.
    PatternLayer uniform = Constant(2);
    RiverGeneration none(1, &uniform, 1);
    for (const int32_t value : Request(none, -4, -4, 8, 8)) {
        EXPECT_EQ(value, NoRiverMark);
    }

    PatternLayer step([](int32_t x, int32_t) { return x < 0 ? 2 : 3; });
    // Thickness 1 marks x = -1 and 0, the cells on both sides of the step. Thickness 3 reaches
    // back to -1 - 2 = -3, so x = -3 to 0 are marked.
    for (const int32_t thickness : {1, 3}) {
        RiverGeneration river(1, &step, thickness);
        const std::vector<int32_t> values = Request(river, -6, 0, 12, 3);
        for (int32_t i = 0; i < 3; i++) {
            for (int32_t j = 0; j < 12; j++) {
                const int32_t x = j - 6;
                // Edge cells -1 and 0, then thickness - 1 more towards -x.
                const bool river = x <= 0 && x >= -1 - (thickness - 1);
                EXPECT_EQ(values[j + i * 12], river ? RiverMark : NoRiverMark)
                    << "x " << x << " thickness " << thickness;
            }
        }
    }
}

// The widening passes look past the last row and column. Computed over a
// larger rectangle and cropped, a cell's mark depends on its position alone.
TEST(RiverGenerationTest, WideningDoesNotDependOnTheRequest) {
    // The shifts make patches of 4 by 4 cells valued 2 or 3, so borders between patches fall near
    // the edges of many small requests.
    PatternLayer seeds([](int32_t x, int32_t z) {
        return 2 + static_cast<int32_t>(LayerTesting::Scramble(x >> 2, z >> 2) & 1);
    });
    RiverGeneration river(1, &seeds, 4);
    const std::vector<int32_t> large = Request(river, -32, -32, 64, 64);
    // The small requests have to stay inside the large one, which covers -32 to 31. The furthest x
    // reached is 20 + 4 = 24 and the furthest z is 19 + 4 = 23.
    for (int32_t x = -30; x < 24; x += 5) {
        for (int32_t z = -30; z < 24; z += 7) {
            for (const int32_t size : {1, 2, 5}) {
                const std::vector<int32_t> small = Request(river, x, z, size, size);
                for (int32_t i = 0; i < size; i++) {
                    for (int32_t j = 0; j < size; j++) {
                        ASSERT_EQ(small[j + i * size], large[(x + 32 + j) + (z + 32 + i) * 64])
                            << x + j << "," << z + i << " in a request of " << size;
                    }
                }
            }
        }
    }
}

TEST(SmoothGenerationLayerTest, StraightensEdges) {
    // Cases on a 3 x 3 neighbourhood around (0, 0): U (0,-1), D (0,1), L (-1,0), R (1,0).
    const struct {
        int32_t up, down, left, right, centre;
        std::set<int32_t> expected;
    } cases[] = {
        {1, 1, 2, 3, 9, {1}},     // up = down
        {1, 2, 4, 4, 9, {4}},     // left = right
        {1, 2, 3, 4, 9, {9}},     // neither
        {5, 5, 6, 6, 9, {5, 6}},  // both: a draw between left and up
    };
    // No neighbour has the value 9, so a kept centre cannot be mistaken for a copied neighbour.
    // The last case accepts either value, so it does not depend on which one the seed draws.
    for (const auto& c : cases) {
        PatternLayer cross([&c](int32_t x, int32_t z) {
            if (x == 0 && z == -1)
                return c.up;
            if (x == 0 && z == 1)
                return c.down;
            if (x == -1 && z == 0)
                return c.left;
            if (x == 1 && z == 0)
                return c.right;
            return c.centre;
        });
        SmoothGenerationLayer smooth(1000, &cross);
        smooth.SetWorldGenerationSeed(2);
        EXPECT_TRUE(c.expected.contains(Request(smooth, 0, 0, 1, 1)[0])) << c.up << c.left;
    }
}

TEST(BeachGenerationLayerTest, CoastalLandBecomesBeachWithItsClimate) {
    // The coast runs between x = -1 and x = 0. A beach changes the leading digit from 4 to 8 and
    // keeps the lower digits of the land cell itself, not those of the ocean beside it.
    PatternLayer coast([](int32_t x, int32_t) { return x < 0 ? 17020 : 4023017; });
    BeachGenerationLayer beach(1000, &coast);
    const std::vector<int32_t> values = Request(beach, -2, 0, 4, 1);
    EXPECT_EQ(values[0], 17020);    // ocean
    EXPECT_EQ(values[1], 17020);    // ocean next to land stays ocean
    EXPECT_EQ(values[2], 8023017);  // land next to ocean
    EXPECT_EQ(values[3], 4023017);  // inland
}

TEST(MergeRiversTest, RiversCrossLandOnly) {
    PatternLayer biomes([](int32_t x, int32_t) {
        // Four entries, so this pattern may be asked for x = 0 to 3 only.
        const int32_t values[] = {4023017, 17020, 2030005, 9031031};
        return values[x];
    });
    // Marks x = 0, 1 and 2. Marked land swaps its leading digit for 7, as in 2030005 to 7030005,
    // while the ocean cell keeps 17020 despite its mark. The unmarked cell at x = 3 passes
    // unchanged.
    PatternLayer rivers([](int32_t x, int32_t) { return x == 3 ? NoRiverMark : RiverMark; });
    MergeRivers merge(100, &biomes, &rivers);
    merge.SetWorldGenerationSeed(1);
    EXPECT_EQ(Request(merge, 0, 0, 4, 1), (std::vector<int32_t>{7023017, 17020, 7030005, 9031031}));
}

}  // namespace
