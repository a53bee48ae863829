#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "app/WorldProgress.h"
#include "support/TinyWorld.h"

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
