/*
 * Walks a scripted player through a streamed world and checks that chunks load ahead, unload
 * behind and keep their edits on disk. The first game edits one chunk, snapshots its cells and
 * drops its own reference. It then walks in steps, waiting after each one until the view is filled
 * and the far chunks are gone. A second game on the same folder teleports back and compares the
 * reloaded cells with the snapshot. The games share only the temporary folder, so the first must
 * quit before the second opens.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/HeadlessWorld.h"
#include "app/WorldProgress.h"
#include "framework/BrenMaths.h"
#include "support/TempFolder.h"
#include "world/Chunk.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::ChunkManager;
using Delvemark::Direction;
using Delvemark::Index;
using TestWorld::HeadlessGame;

// Every cell's type and direction.
struct ChunkCells {
    std::vector<BlockType> types;
    std::vector<Direction> directions;
    // The defaulted comparison checks both vectors, lengths included, so one changed type or
    // direction makes two snapshots unequal.
    bool operator==(const ChunkCells&) const = default;
};

// Reads the cells in raw index order, so position n in two snapshots of the same chunk means the
// same cell.
ChunkCells CellsOf(const Chunk& chunk) {
    ChunkCells cells;
    for (int32_t raw = 0; raw < chunk.BlockCount(); raw++) {
        cells.types.push_back(chunk.GetBlockTypeSimple(raw));
        cells.directions.push_back(chunk.GetBlockDirection(raw));
    }
    return cells;
}

// A null pointer counts as not generated, so callers can pass a lookup result straight in while
// they poll.
bool Generated(const std::shared_ptr<Chunk>& chunk) {
    return chunk && !chunk->pipeline.TerrainNeedsGenerated();
}

// The chunk and the eight columns around it, on its own row, have their terrain.
bool NeighbourhoodGenerated(const ChunkManager& manager, const Chunk& chunk) {
    // The centre (dx 0, dz 0) is part of the loop, which makes nine lookups. Each one uses the
    // centre's own region index with a shifted chunk index.
    for (int32_t dz = -1; dz <= 1; dz++) {
        for (int32_t dx = -1; dx <= 1; dx++) {
            const Index at(chunk.chunkIndex.x + dx, chunk.chunkIndex.y, chunk.chunkIndex.z + dz);
            if (!Generated(manager.GetChunk(chunk.regionIndex, at))) {
                return false;
            }
        }
    }
    return true;
}

// Chunks whose origin lies farther than the unload range from the player.
size_t ChunksBeyondUnloadRange(const ChunkManager& manager, const glm::vec3& player) {
    // Widened to 64 bits before multiplying, so neither the product nor the sums with the player's
    // position can overflow 32 bits. With a width of 8 and ranges of 10 and 2, the reach would be
    // 8 * (10 + 2 + 1) = 104 blocks.
    const int64_t reach =
        int64_t{manager.chunkWidth} * (manager.MaxSpawnRange() + manager.unloadExtraRange + 1);
    const int64_t px = BrennixFramework::BrenMaths::ToInt(player.x);
    const int64_t pz = BrennixFramework::BrenMaths::ToInt(player.z);
    size_t beyond = 0;
    for (const auto& chunk : manager.AllChunks()) {
        // Adds 1 at most once per chunk, even when it is too far on both axes. The comparisons are
        // strict, so an origin exactly at the reach still counts as within range, and height plays
        // no part.
        beyond += chunk->indexX < px - reach || chunk->indexX > px + reach ||
                  chunk->indexZ < pz - reach || chunk->indexZ > pz + reach;
    }
    return beyond;
}

class WorldWalkTest : public ::testing::Test {
protected:
    // The preferences file is static state shared by the whole process, so it is pointed into this
    // test's own folder before a world is opened.
    void SetUp() override { Engine::PlayerPrefs::UseFile(folder.path / "preferences.json"); }
    void TearDown() override { Engine::PlayerPrefs::UseFile(folder.path / "unused.json"); }

    // Walks on to `distance` blocks from the start, then lets the world catch up.
    void WalkTo(HeadlessGame& game, float distance) {
        // The distance is the total since the start of the walk, not the length of this step, so
        // successive calls must pass growing values. A failed ASSERT in here returns from this
        // helper only, not from the test.
        Delvemark::ScriptedWalk& walk = *game.Walk();
        walk.SetEnabled(true);
        ASSERT_TRUE(game.RunUntil([&] { return walk.DistanceWalked() >= distance; }));
        // The walk stops before the position is read, so both waits below measure against a player
        // the route no longer moves.
        walk.SetEnabled(false);
        const glm::vec3 player = game.Player().Position();
        SCOPED_TRACE(testing::Message()
                     << "after " << distance << " blocks, at " << player.x << "," << player.z);
        ChunkManager& manager = game.Manager();
        // Loading and unloading are waited for one after the other. The text after << is only
        // evaluated on failure, so it counts what is still wrong once the wait has given up.
        EXPECT_TRUE(game.RunUntil([&] {
            return Delvemark::App::MissingColumns(manager, player).empty();
        })) << Delvemark::App::MissingColumns(manager, player).size()
            << " columns within the view distance hold no chunk";
        EXPECT_TRUE(game.RunUntil([&] { return ChunksBeyondUnloadRange(manager, player) == 0; }))
            << ChunksBeyondUnloadRange(manager, player) << " chunks stay beyond the unload range";
    }

    TestSupport::TempFolder folder;
};

TEST_F(WorldWalkTest, AThousandBlocksAheadAndATurnStreamTheWorldAndKeepEdits) {
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 4242), 0);
    Delvemark::App::GameWorldOptions options = TestWorld::TinyWorld(folder.path);
    // Two legs: 1000 blocks ending in a 90 degree turn, then 60 more. That is why the steps below
    // end at 1000 and at 1060.
    options.walk = Delvemark::App::WalkRoute{60.0f, {{1000.0f, 90.0f}, {60.0f, 0.0f}}, false};

    Index editedRegion;
    Index editedChunk;
    glm::vec3 editedAt{0.0f};
    ChunkCells edited;
    {
        HeadlessGame game(options);
        ASSERT_TRUE(game.RunUntil([&] { return game.Player().IsInControl(); }));
        // Stops the route as soon as the player has control, so the chunk edited below is still
        // the one underfoot. WalkTo switches it on again.
        game.Walk()->SetEnabled(false);
        ChunkManager& manager = game.Manager();

        // Edit the chunk under the player once nothing can write into it any more.
        editedAt = game.Player().Position();
        // One block below the player's position, so that the chunk holding the ground is taken
        // even when the player stands right on a chunk border.
        std::shared_ptr<Chunk> chunk = manager.GetChunkAtPosition(editedAt - glm::vec3(0, 1, 0));
        ASSERT_TRUE(chunk);
        ASSERT_TRUE(game.RunUntil([&] { return NeighbourhoodGenerated(manager, *chunk); }));
        // As the player's hand would: meshes rebuilt at once, whatever was there.
        chunk->SetBlock(Index(0, 0, 0), BlockType::StoneBrick, true, true, true);
        chunk->SetBlock(Index(1, 2, 3), BlockType::OakWood, true, true, true);
        chunk->SetBlock(Index(3, 7, 3), BlockType::Air, true, true, true);
        ASSERT_EQ(chunk->GetBlockTypeSimple(0, 0, 0), BlockType::StoneBrick);
        editedRegion = chunk->regionIndex;
        editedChunk = chunk->chunkIndex;
        // Taken after the last edit, so the snapshot holds the generated terrain and all three
        // changes together.
        edited = CellsOf(*chunk);
        const std::weak_ptr<Chunk> editedChunkObject = chunk;
        // Gives up the test's own reference. While it was held, the weak pointer could never
        // expire and the unload check below would fail.
        chunk.reset();

        // Ten steps, 100 to 1000. These values are exact in a float, so the last step is not lost
        // to rounding.
        for (float distance = 100.0f; distance <= 1000.0f; distance += 100.0f) {
            WalkTo(game, distance);
        }
        EXPECT_TRUE(editedChunkObject.expired()) << "the edited chunk stayed loaded";
        EXPECT_GT(game.Session().Counters().unloaded, 0u);
        // The turn: a quarter to the right, then on.
        WalkTo(game, 1030.0f);
        WalkTo(game, 1060.0f);
        const glm::vec3 end = game.Player().Position();
        // The first leg runs along +z and the second along +x, so the end point shows both the
        // distance and the direction of the turn, to within one block.
        EXPECT_NEAR(end.z - editedAt.z, 1000.0f, 1.0f);
        EXPECT_NEAR(end.x - editedAt.x, 60.0f, 1.0f);
        game.Quit();
    }

    // Opened again, the player goes back; the edited chunk comes from disk as it was.
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, std::nullopt, 0), 0);
    // These options carry no route, so nothing walks the player away after the teleport.
    HeadlessGame again(TestWorld::TinyWorld(folder.path));
    ASSERT_TRUE(again.RunUntil([&] { return again.Player().IsInControl(); }));
    again.Player().Teleport(editedAt);
    // Declared outside the lambda, so the chunk found by the last poll stays referenced for the
    // checks below.
    std::shared_ptr<Chunk> reloaded;
    ASSERT_TRUE(again.RunUntil([&] {
        reloaded = again.Manager().GetChunk(editedRegion, editedChunk);
        // A chunk object can exist before its terrain does, so waiting for a non-null pointer
        // alone could compare unfinished cells.
        return Generated(reloaded);
    }));
    // Covers every cell, the one emptied to Air included. The two checks after it name the placed
    // blocks, which makes a failure easier to read.
    EXPECT_TRUE(CellsOf(*reloaded) == edited);
    EXPECT_EQ(reloaded->GetBlockTypeSimple(0, 0, 0), BlockType::StoneBrick);
    EXPECT_EQ(reloaded->GetBlockTypeSimple(1, 2, 3), BlockType::OakWood);
}

}  // namespace
