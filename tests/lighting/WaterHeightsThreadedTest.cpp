#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "lighting/WaterWorld.h"

namespace Delvemark::Testing {
namespace {

// The mesh worker shapes water faces from the heights while the main thread
// floods, scoops and pours: the map grows, rehashes and loses entries under
// the reader. Under ThreadSanitizer an unguarded map shows the race.
TEST(WaterHeightsThreadedTest, MeshReadsWhileTheMainThreadFloods) {
    WaterWorld world;
    std::atomic<bool> done{false};
    std::atomic<int64_t> seen{0};
    std::jthread mesher([&] {
        while (!done.load()) {
            double sum = 0.0;
            for (int32_t z = 0; z < 16; z++) {
                for (int32_t x = 0; x < 16; x++) {
                    sum += world.heights.GetWaterHeight(Index(x, WaterWorld::Ground + 1, z));
                }
            }
            seen += sum > 0.0 ? 1 : 0;
        }
    });
    for (int round = 0; round < 20; round++) {
        world.Pour(3 + round % 10, WaterWorld::Ground + 1, 3 + round % 9);
        world.Settle();
        for (int32_t z = 0; z < 16; z++) {
            for (int32_t x = 0; x < 16; x++) {
                BlockInfo cell = world.At(x, WaterWorld::Ground + 1, z);
                world.water.Scoop(cell);
            }
        }
    }
    done = true;
    mesher.join();
    EXPECT_EQ(world.heights.Count(), 0u);
}

}  // namespace
}  // namespace Delvemark::Testing
