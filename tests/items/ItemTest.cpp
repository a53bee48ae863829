/*
 * Spawns dropped items, runs engine frames and then counts what has arrived in the inventories.
 * The fixture fills both catalogues and starts a new world; a test then drops items, lets time
 * pass through RunFrames and sums the matching stacks with Held. Pick-ups are therefore judged by
 * their result, not by the state of the flying item.
 */
#include <glm/vec3.hpp>

#include "engine/GameObject.h"
#include "items/Item.h"
#include "items/ItemsFixture.h"
#include "support/EngineFixture.h"

namespace {

using namespace ItemTests;

// Frames of 1/50 s on the engine's fixed clock, with the catalogues.
class ItemTest : public TestSupport::EngineFixture {
protected:
    ItemTest() {
        Delvemark::FillBlockDatabase(blocks);
        blocks.Start();
        Delvemark::Content::FillItemDatabase(database);
        database.store = &saving;
        database.StartWorld(true);
    }
    // The global pointer outlives the fixture while `blocks` does not, so it is cleared here,
    // before the members are destroyed.
    ~ItemTest() override { Delvemark::BlockDatabase::Instance = nullptr; }

    // Adds up both the inventory and the quick bar, because a pick-up may land in either. The
    // block type has to match too, so items that are no blocks are asked for with the default
    // Uncalculated.
    int32_t Held(ItemType type, BlockType blockType = BlockType::Uncalculated) {
        int32_t total = 0;
        for (const auto* list : {&database.inventory, &database.quickbarInventory}) {
            for (const auto& stack : *list) {
                if (stack && !stack->IsEmpty() && stack->type == type &&
                    stack->blockType == blockType) {
                    total += stack->count;
                }
            }
        }
        return total;
    }

    // Members are destroyed in reverse order: the database goes before the store it points to, and
    // the folder goes last.
    TempDataFolder folder;
    Delvemark::Saving saving{folder.path};
    Delvemark::BlockDatabase blocks;
    Delvemark::ItemDatabase database;
    glm::vec3 player{100.0f, 0.0f, 0.0f};
};

TEST_F(ItemTest, DropsArePickedUpByDistanceAndBlocksAlsoByTheirDelay) {
    const struct {
        const char* name;
        ItemType type;
        BlockType blockType;
        glm::vec3 playerAt;
        int frames;
        int32_t expected;
    } cases[] = {
        {"a far block waits for its delay", ItemType::Block, BlockType::Dirt, {100, 0, 0}, 50, 0},
        {"a far block comes after its delay",
         ItemType::Block,
         BlockType::Dirt,
         {100, 0, 0},
         120,
         2},
        {"a far apple never comes on its own",
         ItemType::Apple,
         BlockType::Uncalculated,
         {100, 0, 0},
         300,
         0},
        {"a near apple flies to the player",
         ItemType::Apple,
         BlockType::Uncalculated,
         {1, 0, 0},
         20,
         2},
        {"a block beside the player comes once, though the delay also ends",
         ItemType::Block,
         BlockType::Sand,
         {0.5f, 0, 0},
         200,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database.StartWorld(true);
        player = c.playerAt;
        Delvemark::Item& item =
            Delvemark::Item::Spawn(database, c.type, c.blockType, 2, glm::vec3(0.0f));
        // The position is asked for through a callback that reads `player` when called, so it must
        // not outlive the fixture.
        item.playerPosition = [this] { return player; };
        EXPECT_TRUE(item.gameObject().activeSelf());
        // At 1/50 s a frame, 50 frames are 1 s and 120 are 2.4 s; the far block's delay has to end
        // between the two.
        RunFrames(c.frames);
        EXPECT_EQ(Held(c.type, c.blockType), c.expected);
        // A collected item is gone; one still lying goes before the next case.
        database.RemoveDrops();
    }
}

TEST_F(ItemTest, ASecondPickUpWhileFlyingAddsNothing) {
    Delvemark::Item& item =
        Delvemark::Item::Spawn(database, ItemType::Coal, BlockType::Uncalculated, 3, {});
    item.PickUpNow();
    // Both calls come before any frame has run. Counting the stack twice would give 6 instead of
    // 3.
    item.PickUpNow();
    RunFrames(30);
    EXPECT_EQ(Held(ItemType::Coal), 3);
}

TEST_F(ItemTest, LeavingTheWorldTakesTheDropsWithIt) {
    for (int i = 0; i < 2; i++) {
        Delvemark::Item::Spawn(database, ItemType::Apple, BlockType::Uncalculated, 1, {});
    }
    EXPECT_EQ(database.DropCount(), 2u);
    database.RemoveDrops();
    EXPECT_EQ(database.DropCount(), 0u);
    RunFrames(5);
    EXPECT_EQ(Held(ItemType::Apple), 0);
}

}  // namespace
