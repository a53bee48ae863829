/*
 * Runs the cave carver against a fake world that records its writes, so that shape, order and
 * stopping point can be read from the list. Tunnels are compared write by write with an
 * undisturbed run, a cavern is measured from the cells it emptied, and whole chunks are carved to
 * test spawn chance and repeatability. Settings are changed before a generator is built from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "generation/BoxWorld.h"
#include "generation/CaveGenerator.h"

using namespace Delvemark;
using namespace Delvemark::Generators;
using Delvemark::Testing::BoxWorld;

namespace {

struct CaveFixture {
    CarverSettings settings;
    GenerationSpace space = GenerationSpace::Make(4, 8, WorldSettings{}, WorldSeed(77));
    BrennixFramework::Random random{1};

    CaveFixture() {
        // A straight tunnel along +x at a fixed height.
        settings.cavesDirectionDeviation = 0.0f;
        settings.cavesDepthRange = 0.0f;
    }

    std::vector<BoxWorld::Write> Tunnel(BoxWorld& world) {
        CaveGenerator caves(settings, space);
        // Reseeding makes the runs identical up to the first difference in the world, which is
        // what allows a flooded tunnel to be compared with an open one.
        random.Reseed(1);
        caves.Generate(42, world, random, 0.0, 40.0, 0.0, 1.0f, 0.0f, 0.0f, 0, 40, 1.0);
        return world.writes;
    }
};

bool SameCell(const BoxWorld::Write& a, const BoxWorld::Write& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(CaveGeneratorTest, ATunnelStopsWhereItMeetsWater) {
    CaveFixture fixture;
    BoxWorld open;
    const auto full = fixture.Tunnel(open);
    ASSERT_GT(full.size(), 100u);
    for (const BoxWorld::Write& write : full) {
        EXPECT_EQ(write.data, BlockType::Air);
        EXPECT_TRUE(write.updateMesh && write.overwriteExisting && write.caveGeneration);
        EXPECT_FALSE(write.asPriority);
    }

    // One water block half way along: the carving up to it stays, nothing after.
    const BoxWorld::Write& middle = full[full.size() / 2];
    BoxWorld flooded;
    flooded.blocks[{middle.x, middle.y, middle.z}] = BlockType::Water;
    const auto stopped = fixture.Tunnel(flooded);
    // Overlapping steps can write the same cell twice, so the middle write may be a repeat. The
    // index of the first visit equals the number of writes made before the water is met.
    const size_t firstVisit =
        std::find_if(full.begin(), full.end(), [&](const auto& w) { return SameCell(w, middle); }) -
        full.begin();
    ASSERT_EQ(stopped.size(), firstVisit);
    ASSERT_LT(stopped.size(), full.size() / 2 + 1);
    EXPECT_TRUE(std::equal(stopped.begin(), stopped.end(), full.begin(), SameCell));
    EXPECT_EQ(flooded.GetBlockType(middle.x, middle.y, middle.z), BlockType::Water);

    BoxWorld beach;
    beach.blocks[{full[3].x, full[3].y, full[3].z}] = BlockType::Sand;
    // Sand stops a tunnel as water does. It lies at the fourth write, so three remain.
    EXPECT_EQ(fixture.Tunnel(beach).size(), 3u);
}

TEST(CaveGeneratorTest, ACavernIsOneFlattenedEllipsoidOneBlockAlong) {
    CaveFixture fixture;
    CaveGenerator caves(fixture.settings, fixture.space);
    BoxWorld world;
    fixture.random.Reseed(9);
    caves.Generate(1234, world, fixture.random, 10.0, 40.0, 20.0);
    const auto carved = world.CellsOf(BlockType::Air);
    ASSERT_FALSE(carved.empty());

    // The cavern's one step moves it to (11, 40, 20); its radius is about the
    // blended width plus the tunnel minimum, its height half of that.
    int32_t minX = 1000, maxX = -1000, minY = 1000, maxY = -1000, minZ = 1000, maxZ = -1000;
    for (const auto& [x, y, z] : carved) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
    }
    // A block fills the space from x to x + 1, hence the added 1. Cells 6 to 15 are 10 wide, with
    // radius 5 and centre (6 + 15 + 1) / 2 = 11.
    const double radius = (maxX - minX + 1) / 2.0;
    EXPECT_NEAR((minX + maxX + 1) / 2.0, 11.0, 0.5);
    EXPECT_NEAR((minZ + maxZ + 1) / 2.0, 20.0, 0.5);
    EXPECT_NEAR(maxX - minX, maxZ - minZ, 1);
    // Half as tall as wide, and its floor is cut flat at 0.7 of the height below the centre.
    EXPECT_LE(maxY - 40, radius * 0.5 + 1);
    EXPECT_GE(minY - 40, -(radius * 0.5 * 0.7) - 1);
    EXPECT_LT(maxY - minY, maxX - minX);
    for (const auto& [x, y, z] : carved) {
        const double dx = (x - 11.0) / radius, dz = (z - 20.0) / radius;
        const double dy = (y - 40.0) / (radius * 0.5);
        // The limit is above 1 because the test uses the low corner of a cell and a radius
        // measured in whole blocks.
        EXPECT_LT(dx * dx + dz * dz + dy * dy, 1.3) << x << "," << y << "," << z;
    }
}

TEST(CaveGeneratorTest, SpawnChanceAndDeterminism) {
    CaveFixture fixture;
    auto carve = [&](int32_t chance, int32_t indexX) {
        fixture.settings.caveSpawnChance = chance;
        CaveGenerator caves(fixture.settings, fixture.space);
        BoxWorld world;
        world.origin.indexX = indexX;
        caves.Generate(world, fixture.random);
        return world.writes;
    };
    int32_t chunksWithCaves = 0;
    for (int32_t chunk = 0; chunk < 20; chunk++) {
        // A larger number makes caves rarer: 100 leaves these twenty chunks untouched, while 1
        // carves in more than half of them.
        EXPECT_TRUE(carve(100, chunk * 4).empty());
        chunksWithCaves += carve(1, chunk * 4).empty() ? 0 : 1;
    }
    // Every chunk starts a tunnel; only those reaching no cell carve nothing.
    EXPECT_GT(chunksWithCaves, 10);
    const auto first = carve(1, 8);
    // The random generator is not reseeded between the two calls, so equal writes show that the
    // result does not depend on the state it was left in.
    const auto second = carve(1, 8);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin(), SameCell));
}

}  // namespace
