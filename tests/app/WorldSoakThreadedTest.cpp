#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/HeadlessWorld.h"
#include "app/ProcessStats.h"
#include "app/WorldProgress.h"
#include "support/TempFolder.h"
#include "world/Chunk.h"
#include "world/ChunkWorkers.h"
#include "world/WorldStreaming.h"

namespace {

using Delvemark::Chunk;
using Delvemark::ChunkQueueKind;
using TestWorld::HeadlessGame;

// Real seconds since `start`.
double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the world's background threads have done so far.
struct ThreadActivity {
    uint64_t generationPasses = 0;
    uint64_t lightingPasses = 0;
    uint64_t calculationPasses = 0;
    uint64_t sweeps = 0;

    static ThreadActivity Of(Delvemark::App::WorldSession& session) {
        const Delvemark::ChunkWorkers& workers = *session.Workers();
        return {workers.Counters(ChunkQueueKind::Generation).passes,
                workers.Counters(ChunkQueueKind::Lighting).passes,
                workers.Counters(ChunkQueueKind::MeshCalculation).passes,
                session.Streaming()->Sweeps()};
    }
};

// The whole pipeline with real generation, a player walking a square and
// the view distance changed under it, for a bounded time; then the player
// stands still until everything that can be shown is, the threads settle,
// and the world leaves without a thread or a chunk left behind.
TEST(WorldSoakThreadedTest, WalkingWhileTheViewDistanceChangesEndsWithEverythingShown) {
    TestSupport::TempFolder folder;
    Engine::PlayerPrefs::UseFile(folder.path / "preferences.json");
    const int threadsBefore = TestWorld::ThreadsBeforeAWorld();
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 90210), 0);
    Delvemark::App::GameWorldOptions options = TestWorld::TinyWorld(folder.path, 4);
    options.walk = Delvemark::App::WalkRoute{24.0f, {{60.0f, 90.0f}}, true};

    std::vector<std::weak_ptr<Chunk>> seen;
    std::set<const Chunk*> known;
    const auto remember = [&](Delvemark::ChunkManager& manager) {
        for (const std::shared_ptr<Chunk>& chunk : manager.AllChunks()) {
            if (known.insert(chunk.get()).second) {
                seen.push_back(chunk);
            }
        }
    };
    {
        HeadlessGame game(options);
        ASSERT_TRUE(game.RunUntil([&] { return game.Player().IsInControl(); }));
        Delvemark::App::WorldSession& session = game.Session();
        Delvemark::ChunkManager& manager = game.Manager();

        // Frames at about 60 a second of real time, the world's threads racing them.
        constexpr double WalkSeconds = 60.0;
        const int32_t viewDistances[] = {4, 6, 2, 5};
        const auto start = std::chrono::steady_clock::now();
        size_t stage = 0;
        while (Since(start) < WalkSeconds) {
            const auto wanted = static_cast<size_t>(Since(start) / (WalkSeconds / 4.0));
            if (wanted != stage && wanted < std::size(viewDistances)) {
                stage = wanted;
                manager.MaxSpawnRange(viewDistances[stage]);
                remember(manager);
            }
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(12));
        }
        remember(manager);
        EXPECT_GT(game.Walk()->DistanceWalked(), 60.0f);

        game.Walk()->SetEnabled(false);
        // The view is judged from where the player is now, as the world
        // streams around it: the motor may still carry it a little after the
        // walk stops, and a column at the very edge of the view comes into or
        // out of it with that.
        glm::vec3 player = game.Player().Position();
        EXPECT_TRUE(game.RunUntil([&] {
            player = game.Player().Position();
            return session.Streaming()->PendingChunkRequests() == 0 &&
                   Delvemark::App::ViewComplete(manager, player);
        })) << Delvemark::App::MissingColumns(manager, player).size()
            << " columns missing (the first at column "
            << (Delvemark::App::MissingColumns(manager, player).empty()
                    ? std::string("-")
                    : fmt::format("{},{}", Delvemark::App::MissingColumns(manager, player)[0].x,
                                  Delvemark::App::MissingColumns(manager, player)[0].y))
            << ", the player at "
            << fmt::format("{:.6f},{:.6f},{:.6f}", player.x, player.y, player.z) << ", the world "
            << "streaming around "
            << fmt::format("{:.6f},{:.6f}", session.Streaming()->LastKnownPose().position.x,
                           session.Streaming()->LastKnownPose().position.z)
            << ", view " << manager.MaxSpawnRange() << "), "
            << Delvemark::App::UnshownReachableChunks(manager, player).size()
            << " chunks that could be shown are not";
        remember(manager);

        // Standing still, with nothing left to do, the threads rest: a worker
        // looks at its queue a few dozen times a second at most, where a
        // spinning one would go round many thousands of times.
        const ThreadActivity before = ThreadActivity::Of(session);
        const double cpuBefore = Delvemark::App::ProcessCpuSeconds();
        const auto idleStart = std::chrono::steady_clock::now();
        while (Since(idleStart) < 1.0) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        const double idleSeconds = Since(idleStart);
        const ThreadActivity after = ThreadActivity::Of(session);
        const uint64_t most = static_cast<uint64_t>(100.0 * idleSeconds) + 5;
        EXPECT_LE(after.generationPasses - before.generationPasses, most);
        EXPECT_LE(after.lightingPasses - before.lightingPasses, most);
        EXPECT_LE(after.calculationPasses - before.calculationPasses, most);
        EXPECT_LE(after.sweeps - before.sweeps, most);
        ::testing::Test::RecordProperty(
            "idlePasses",
            fmt::format("generation {} lighting {} calculation {} sweeps {} in {:.2f} s",
                        after.generationPasses - before.generationPasses,
                        after.lightingPasses - before.lightingPasses,
                        after.calculationPasses - before.calculationPasses,
                        after.sweeps - before.sweeps, idleSeconds));
        ::testing::Test::RecordProperty(
            "idleCpuPercent",
            fmt::format("{:.1f}",
                        100.0 * (Delvemark::App::ProcessCpuSeconds() - cpuBefore) / idleSeconds));
        EXPECT_GT(session.Counters().unloaded, 0u);
        game.Quit();
    }
    EXPECT_EQ(TestWorld::ThreadCountSettlingAt(threadsBefore), threadsBefore);
    size_t alive = 0;
    for (const std::weak_ptr<Chunk>& chunk : seen) {
        alive += !chunk.expired();
    }
    EXPECT_EQ(alive, 0u) << "of " << seen.size() << " chunks";
    Engine::PlayerPrefs::UseFile(folder.path / "unused.json");
}

}  // namespace
