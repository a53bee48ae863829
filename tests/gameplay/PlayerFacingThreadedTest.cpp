#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "gameplay/Player.h"

namespace {

using Delvemark::Direction;

// Blocks written on a worker take the player's facing while the main thread
// turns the player: the reader must see one whole facing, never a mix of
// two camera directions, and never race the writer.
TEST(PlayerFacingThreadedTest, WorkersReadWholeFacingsWhileTheMainThreadTurns) {
    Engine::Runtime runtime;
    Engine::GameObject& body = Engine::GameObject::Create("Player");
    Delvemark::Player& player = body.AddComponent<Delvemark::Player>();
    // Looking along +x, then up along -z: Left (3) and then negated Front (-4)
    // when inverted. A mix could give -3 or 4.
    const glm::vec3 along(1.0f, 0.0f, 0.0f);
    const glm::vec3 upBack(0.0f, 0.8f, -0.6f);
    player.SetCameraDirection(along);

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::thread worker([&] {
        while (!stop.load()) {
            const auto facing = static_cast<int32_t>(player.GetDirectionFacing(true));
            if (facing != static_cast<int32_t>(Direction::Left) &&
                facing != -static_cast<int32_t>(Direction::Front)) {
                wrong.fetch_add(1);
            }
        }
    });
    for (int i = 0; i < 20000; i++) {
        player.SetCameraDirection(i % 2 == 0 ? upBack : along);
    }
    stop.store(true);
    worker.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
