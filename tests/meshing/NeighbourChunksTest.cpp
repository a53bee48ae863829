#include <gtest/gtest.h>

#include <memory>

#include "lighting/NeighbourChunks.h"
#include "support/TinyWorld.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::Index;
using Delvemark::NeighbourChunks;
using DelvemarkTests::TinyWorld;

// A neighbour removed from the world while a light or mesh pass reads it is
// freed only when the pass lets go of its table: until then its cells read
// as they were.
TEST(NeighbourChunksTest, ANeighbourRemovedDuringAPassLivesUntilThePassEnds) {
    TinyWorld world;
    auto centre = world.AirChunk(Index(0, 0, 0));
    auto neighbour =
        world.MakeChunk(Index(1, 0, 0), [](int32_t, int32_t, int32_t) { return BlockType::Stone; });
    std::weak_ptr<Chunk> watched = neighbour;

    NeighbourChunks table;
    table.Fill(*centre);
    ASSERT_EQ(table.Get(1, 0, 0), neighbour.get());

    // Gone from the table and from every queue: nothing else holds it now.
    neighbour->FlagToRemove();
    ASSERT_TRUE(neighbour->CustomUpdate());
    for (auto* queue :
         {&world.manager->queues.emptyChunks, &world.manager->queues.chunksToLight,
          &world.manager->queues.unCalculatedChunks, &world.manager->queues.chunksToUpdate}) {
        queue->Clear();
    }
    neighbour.reset();
    ASSERT_FALSE(watched.expired()) << "freed while the pass still reads it";
    EXPECT_EQ(table.GetBlockType(4, 2, 1), BlockType::Stone);

    table.Clear();
    EXPECT_TRUE(watched.expired());
}

}  // namespace
