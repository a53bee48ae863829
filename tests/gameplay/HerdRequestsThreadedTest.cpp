#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "gameplay/Animal.h"
#include "gameplay/HerdManager.h"
#include "support/EngineFixture.h"
#include "world/WorldFixture.h"

namespace Delvemark::Testing {
namespace {

class HerdRequestsThreadedTest : public TestSupport::EngineFixture {
protected:
    HerdRequestsThreadedTest() {
        world.SetUp();
        chunk = world.Generated(0, 0, 0);
        Engine::GameObject& object = Engine::GameObject::Create("Herds");
        herds = &object.AddComponent<HerdManager>();
        herds->animalTemplates = [this](AnimalTypes) {
            // Once: the hook runs for the first animal made.
            if (std::function<void()> hook = std::exchange(whileSpawning, nullptr)) {
                hook();
            }
            Engine::GameObject& animal = Engine::GameObject::Create("Animal");
            animal.AddComponent<Animal>();
            return &animal;
        };
    }
    struct World : WorldTest {
        void TestBody() override {}
        using WorldTest::Generated;
        using WorldTest::SetUp;
    } world;
    std::shared_ptr<Chunk> chunk;
    HerdManager* herds = nullptr;
    std::function<void()> whileSpawning;
};

// Two generation threads ask for herds while the main thread drains them
// frame after frame: every request becomes exactly one herd.
TEST_F(HerdRequestsThreadedTest, WorkersRequestWhileTheMainThreadSpawns) {
    constexpr int perWorker = 300;
    std::atomic<int> finished{0};
    std::vector<std::jthread> workers;
    for (int w = 0; w < 2; w++) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < perWorker; i++) {
                herds->Generate(i % 4, 3, w, *chunk, AnimalTypes::Zapple, 1);
            }
            finished += 1;
        });
    }
    size_t spawned = 0;
    while (finished.load() < 2) {
        spawned += herds->SpawnRequestedHerds();
    }
    workers.clear();
    spawned += herds->SpawnRequestedHerds();
    EXPECT_EQ(spawned, 2u * perWorker);
    EXPECT_EQ(chunk->Herds().size(), 2u * perWorker);
}

// Herds are made outside the lock: a worker asking for a herd while herds
// are being made is never held up by them.
TEST_F(HerdRequestsThreadedTest, ARequestDuringSpawningDoesNotWait) {
    bool answered = true;
    std::thread worker;
    std::promise<void> asked;
    whileSpawning = [&] {
        worker = std::thread([&] {
            herds->Generate(1, 3, 1, *chunk, AnimalTypes::Puddlet, 1);
            asked.set_value();
        });
        answered =
            asked.get_future().wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    };
    herds->Generate(0, 3, 0, *chunk, AnimalTypes::Zapple, 1);
    EXPECT_EQ(herds->SpawnRequestedHerds(), 1u);
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(herds->SpawnRequestedHerds(), 1u);  // the request made meanwhile
}

}  // namespace
}  // namespace Delvemark::Testing
