// Periodic saves of an open world: the main thread files the changed chunks
// while the world's workers run, a writer thread writes them, and what is on
// disk at any moment is a whole, recent session (it is what a crash leaves).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/HeadlessWorld.h"
#include "engine/Application.h"
#include "persistence/ChunkRecord.h"
#include "persistence/RegionData.h"
#include "persistence/Saving.h"
#include "support/TempFolder.h"
#include "world/Chunk.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::Index;
using TestWorld::HeadlessGame;

class WorldAutosaveThreadedTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::PlayerPrefs::UseFile(folder.path / "preferences.json"); }
    void TearDown() override { Engine::PlayerPrefs::UseFile(folder.path / "unused.json"); }

    // The block type the region file on disk holds for a chunk's cell (Uncalculated
    // when the chunk has no record there).
    BlockType OnDisk(const Chunk& chunk, int32_t x, int32_t y, int32_t z) {
        Delvemark::RegionData disk;
        disk.dataFolder = folder.path;
        disk.saveFileNumber = 0;
        disk.regionSize = 8;
        std::vector<int32_t> record;
        if (!disk.CopyRecord(chunk.regionIndex, chunk.chunkIndex, record)) {
            return BlockType::Uncalculated;
        }
        Delvemark::DecodedChunkRecord decoded;
        if (Delvemark::ChunkRecord::Decode(record, 4 * 8 * 4, decoded)) {
            return BlockType::Uncalculated;
        }
        return static_cast<BlockType>(decoded.blocks[static_cast<size_t>(x + z * 4 + y * 16)]);
    }
    std::optional<glm::vec3> SavedPlayerPosition() {
        Delvemark::Saving disk(folder.path);
        disk.SetSaveFileNumber(0);
        if (!disk.HasKey(Delvemark::Player::PositionTag)) {
            return std::nullopt;
        }
        return disk.GetVector3(Delvemark::Player::PositionTag);
    }

    TestSupport::TempFolder folder;
};

TEST_F(WorldAutosaveThreadedTest, PeriodicSavesPutTheSessionOnDiskWhileTheWorldIsOpen) {
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 4242), 0);
    Delvemark::App::GameWorldOptions options = TestWorld::TinyWorld(folder.path);
    // A quarter of a second of play at 60 frames a second.
    options.session.saveIntervalSeconds = 0.25;
    // A walk keeps the workers generating, lighting and meshing while saves file chunks.
    options.walk = Delvemark::App::WalkRoute{12.0f, {{60.0f, 90.0f}}, true};
    HeadlessGame game(options);
    ASSERT_TRUE(game.RunUntil([&] { return game.Player().IsInControl(); }));
    Delvemark::App::WorldSession& session = game.Session();

    const glm::vec3 start = game.Player().Position();
    const std::shared_ptr<Chunk> chunk = game.Manager().GetPlayersChunk();
    ASSERT_TRUE(chunk);
    chunk->SetBlock(1, 7, 2, BlockType::Furnace);
    const glm::vec3 atEdit = game.Player().Position();
    const uint64_t before = session.BackgroundSavesWritten();
    ASSERT_TRUE(game.RunUntil([&] { return session.BackgroundSavesWritten() >= before + 2; }));
    EXPECT_EQ(session.BackgroundSavesFailed(), 0u);

    // What a crash now would leave: the placed block and a recent place of the player.
    EXPECT_EQ(OnDisk(*chunk, 1, 7, 2), BlockType::Furnace);
    const std::optional<glm::vec3> saved = SavedPlayerPosition();
    ASSERT_TRUE(saved);
    // The walk runs straight on, so how far from the start a place lies says
    // when the player stood there. The saved place is one from after the edit
    // and not from the future; how far it trails depends on how busy the
    // machine is, so that is not judged.
    const auto walked = [&](glm::vec3 place) {
        return glm::distance(glm::vec2(place.x, place.z), glm::vec2(start.x, start.z));
    };
    EXPECT_GE(walked(*saved), walked(atEdit) - 0.01f);
    EXPECT_LE(walked(*saved), walked(game.Player().Position()) + 0.01f);

    // Many more saves while the walk goes on, then a clean leave.
    const uint64_t later = session.BackgroundSavesWritten();
    ASSERT_TRUE(game.RunUntil([&] { return session.BackgroundSavesWritten() >= later + 20; }));
    const glm::vec3 last = game.Player().Position();
    game.Quit();
    EXPECT_EQ(SavedPlayerPosition(), last);
}

TEST_F(WorldAutosaveThreadedTest, PausingOrLosingFocusSavesAtOnce) {
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 4343), 0);
    Delvemark::App::GameWorldOptions options = TestWorld::TinyWorld(folder.path);
    options.session.saveIntervalSeconds = 0.0;  // no periodic saves
    HeadlessGame game(options);
    ASSERT_TRUE(game.RunUntil([&] { return game.Player().IsInControl(); }));
    Delvemark::App::WorldSession& session = game.Session();
    const std::shared_ptr<Chunk> chunk = game.Manager().GetPlayersChunk();
    ASSERT_TRUE(chunk);

    const auto waitForSaves = [&](uint64_t count) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (session.BackgroundSavesWritten() < count &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return session.BackgroundSavesWritten() >= count;
    };
    chunk->SetBlock(2, 6, 1, BlockType::Furnace);
    Engine::Application::NotifyPause(true);
    ASSERT_TRUE(waitForSaves(1));
    EXPECT_EQ(OnDisk(*chunk, 2, 6, 1), BlockType::Furnace);
    EXPECT_TRUE(SavedPlayerPosition());
    Engine::Application::NotifyPause(false);

    chunk->SetBlock(2, 6, 1, BlockType::CraftingBench);
    Engine::Application::NotifyFocus(false);
    ASSERT_TRUE(waitForSaves(2));
    EXPECT_EQ(OnDisk(*chunk, 2, 6, 1), BlockType::CraftingBench);
    Engine::Application::NotifyFocus(true);
    game.Frame();
}

}  // namespace
