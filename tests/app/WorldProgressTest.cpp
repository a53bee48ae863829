#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "app/WorldProgress.h"
#include "support/TinyWorld.h"
#include "world/WorldStreaming.h"

using Delvemark::Index;
using DelvemarkTests::TinyWorld;

// A chunk far out along x whose world chunk column, counted in 32 bits, wraps
// round to column 0: it must not count as the column the player stands in.
TEST(WorldProgressTest, AFarRegionDoesNotStandInForTheColumnAtThePlayer) {
    TinyWorld world;
    const int32_t regionSize = world.manager->regionSize;
    const int64_t wrap = int64_t{1} << 32;
    const auto region = static_cast<int32_t>(wrap / regionSize);
    const auto chunk = static_cast<int32_t>(wrap - int64_t{region} * regionSize);
    ASSERT_LT(chunk, regionSize);
    const auto far = world.manager->SpawnChunk(Index(region, 0, 0), Index(chunk, 0, 0), 0);

    const auto missing = Delvemark::App::MissingColumns(*world.manager, glm::vec3(0.5f, 0, 0.5f));
    EXPECT_NE(std::find(missing.begin(), missing.end(), glm::ivec2(0, 0)), missing.end());
}

// A column on the very edge of the view is a rounding away from either side:
// once every column the scan reaches exists, the view counts as complete.
TEST(WorldProgressTest, TheViewIsJudgedOnTheEdgeExactlyAsTheScanReachesIt) {
    TinyWorld world;
    world.manager->MaxSpawnRange(5);
    const glm::vec3 player(27.997976f, 14.5f, 16.0f);  // column 7,-1 is 5 and a hair away
    const auto width = static_cast<float>(world.manager->chunkWidth);
    const glm::vec3 inChunks(player.x / width, 0.0f, player.z / width);
    for (int32_t z = -6; z <= 14; z++) {
        for (int32_t x = -3; x <= 17; x++) {
            if (Delvemark::WorldStreaming::ColumnInReach(x, z, inChunks, 5)) {
                world.manager->SpawnChunk(Index(0, 0, 0), Index(x, 0, z), 0);
            }
        }
    }
    const auto missing = Delvemark::App::MissingColumns(*world.manager, player);
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, the first at " << missing[0].x
                                 << "," << missing[0].y;
}
