#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "lighting/ObjectSpawningManager.h"
#include "lighting/WaterWorld.h"

namespace Delvemark::Testing {
namespace {

// Generation and loading write light-giving blocks on their threads while
// the main thread carries out the commands of the frame: the lights' maps are
// asked and changed by the main thread alone, so nothing races, and what the
// writers leave is exactly what is lit.
TEST(ObjectSpawningThreadedTest, WritersQueueWhileTheMainThreadDrains) {
    Engine::Runtime runtime;
    Engine::GameObject& object = Engine::GameObject::Create("Block Lights");
    auto& spawner = object.AddComponent<ObjectSpawningManager>();
    WaterWorld world(2, &spawner);
    spawner.chunks = world.manager.get();

    std::atomic<int> finished{0};
    std::vector<std::jthread> writers;
    for (int w = 0; w < 2; w++) {
        writers.emplace_back([&, w] {
            for (int round = 0; round < 200; round++) {
                for (int32_t x = 0; x < 16; x++) {
                    const BlockType type = (round + x) % 3 == 0 ? BlockType::Air : BlockType::Torch;
                    world.Set(x, 4 + w, 8, type);
                }
            }
            for (int32_t x = 0; x < 16; x++) {
                world.Set(x, 4 + w, 8, x % 2 == 0 ? BlockType::Torch : BlockType::Air);
            }
            finished += 1;
        });
    }
    while (finished.load() < 2) {
        spawner.Drain(0.0005);
    }
    writers.clear();
    spawner.Drain(std::nullopt);
    EXPECT_EQ(spawner.LightSourceCount(), 16u);
    for (int32_t x = 0; x < 16; x++) {
        EXPECT_EQ(spawner.LightsAt(Index(x, 4, 8)) != nullptr, x % 2 == 0) << x;
    }
}

}  // namespace
}  // namespace Delvemark::Testing
