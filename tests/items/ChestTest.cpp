/*
 * Follows chests through their whole life: registering, opening, changing slots, deleting, and
 * loading back from the store. A chest is identified by region, chunk and local cell, while its
 * records are numbered without gaps, both in chestsData and in the stored keys. Slot operations
 * name no chest and act on the open one, so OpenChest has to come before ItemChanged, Stack or a
 * move. Changes reach the store at once, without a separate save step, and the tests read them
 * back there or through a second manager.
 */
#include <string>

#include "engine/Log.h"
#include "items/BlockLooks.h"
#include "items/ChestManager.h"
#include "items/ItemsFixture.h"

namespace {

using namespace ItemTests;
using Delvemark::ChestManager;
using Delvemark::Index;
using Delvemark::StoredCell;

// One loaded chunk (chunk x 0) and its cells' looks.
class OneChunkLooks : public Delvemark::BlockLooks {
public:
    // One look shared by the whole class, whatever local cell is asked for. A test sets it by hand
    // before closing a chest.
    BlockType cell = BlockType::Uncalculated;
    // Refuses any chunk but x 0, the way an unloaded chunk would, and leaves the look as it was.
    bool TrySetBlock(const Index&, const Index& chunk, const Index&, BlockType type) override {
        if (chunk.x != 0) {
            return false;
        }
        cell = type;
        return true;
    }
    BlockType BlockAt(const Index&, const Index& chunk, const Index&) override {
        return chunk.x == 0 ? cell : BlockType::Uncalculated;
    }
};

// Sets up a manager on the item fixture's database and store. The looks are declared before the
// chests, so they are destroyed after the manager that points at them.
class ChestTest : public ItemsFixture {
protected:
    ChestTest() { Configure(chests); }
    // Needed for every manager a test creates, before it loads or registers anything. The two
    // lists go together by position: an oak chest has 9 slots, a stone chest 27.
    void Configure(ChestManager& manager) {
        manager.store = &saving;
        manager.looks = &looks;
        manager.chestCapacityBlockTypes = {BlockType::OakChest, BlockType::StoneChest};
        manager.chestCapacities = {9, 27};
    }
    // Cells that differ in their chunk alone, so code that compared just the local cell would mix
    // up the chests.
    static StoredCell CellOf(int32_t chunkX) {
        return {Index(0, 0, 0), Index(chunkX, 0, 0), Index(1, 2, 3)};
    }
    // Builds the stored names, such as chest0 for the cell and chest0counts for the counts.
    std::string Key(int32_t n, const char* suffix = "") {
        return "chest" + std::to_string(n) + suffix;
    }
    // Counts a missing stack and an empty one alike as 0. The slot must lie within the contents,
    // as the access is unchecked.
    int32_t SlotCount(const Delvemark::ChestData& chest, int32_t slot) {
        const auto& stack = chest.contents[static_cast<size_t>(slot)];
        return stack && !stack->IsEmpty() ? stack->count : 0;
    }

    OneChunkLooks looks;
    ChestManager chests{database};
};

TEST_F(ChestTest, ChestsAtTheSameLocalCellOfTwoChunksKeepTheirOwnContents) {
    // -1 means that no chest is open.
    EXPECT_EQ(chests.currentData, -1);
    chests.RegisterChest(CellOf(0), BlockType::OakChest);
    chests.RegisterChest(CellOf(1), BlockType::StoneChest);
    ASSERT_TRUE(chests.OpenChest(CellOf(0)));
    chests.ItemChanged(2, MakeStack(ItemType::Coal, 5));
    ASSERT_TRUE(chests.OpenChest(CellOf(1)));
    chests.ItemChanged(2, MakeStack(ItemType::Apple, 3));
    EXPECT_EQ(chests.GetContents(CellOf(0))->contents.size(), 9u);
    EXPECT_EQ(chests.GetContents(CellOf(1))->contents.size(), 27u);
    EXPECT_EQ(chests.GetContents(CellOf(0))->contents[2]->type, ItemType::Coal);
    EXPECT_EQ(chests.GetContents(CellOf(1))->contents[2]->type, ItemType::Apple);
    // Removing the first record moves the second to its number, so the lookup by cell must still
    // find the apples.
    chests.DeleteChest(CellOf(0));
    EXPECT_EQ(chests.GetContents(CellOf(0)), nullptr);
    EXPECT_EQ(chests.GetContents(CellOf(1))->contents[2]->type, ItemType::Apple);
}

TEST_F(ChestTest, PlacingAChestAgainKeepsOneRecordForItsCell) {
    chests.RegisterChest(CellOf(0), BlockType::OakChest);
    chests.RegisterChest(CellOf(0), BlockType::OakChest);
    ASSERT_EQ(chests.chestsData.size(), 1u);
    EXPECT_FALSE(saving.HasIndex(Key(1)));
    chests.DeleteChest(CellOf(0));
    EXPECT_EQ(chests.GetContents(CellOf(0)), nullptr);
}

TEST_F(ChestTest, AnEmptiedChestStaysStoredWithEmptySlots) {
    chests.RegisterChest(CellOf(0), BlockType::OakChest);
    chests.OpenChest(CellOf(0));
    chests.ItemChanged(4, MakeStack(ItemType::Coal, 5));
    EXPECT_EQ(saving.GetIntArray(Key(0, "counts"))[4], 5);
    chests.ItemChanged(4, std::nullopt);
    // Emptying the last slot keeps the record: the counts stay nine long and all zero, and the
    // capacity remains.
    EXPECT_TRUE(saving.HasIndex(Key(0)));
    EXPECT_EQ(saving.GetInt(Key(0, "capacity")), 9);
    EXPECT_EQ(saving.GetIntArray(Key(0, "counts")), std::vector<int32_t>(9, 0));
}

TEST_F(ChestTest, StoredChestsAreReadWithinTheirCapacity) {
    // Writes a record directly into the store, past the manager's own checks, so that it can be
    // damaged in ways the manager would not write.
    const auto store = [&](int32_t n, int32_t chunkX, int32_t capacity, std::vector<int32_t> types,
                           std::vector<int32_t> blockTypes, std::vector<int32_t> counts) {
        saving.SetIndex(Key(n), Index(1, 2, 3));
        saving.SetIndex("chestChunk" + std::to_string(n), Index(chunkX, 0, 0));
        saving.SetIndex("chestRegion" + std::to_string(n), Index(0, 0, 0));
        saving.SetInt(Key(n, "capacity"), capacity);
        saving.SetIntArray(Key(n, "types"), types);
        saving.SetIntArray(Key(n, "blockTypes"), blockTypes);
        saving.SetIntArray(Key(n, "counts"), counts);
    };
    const int32_t coal = static_cast<int32_t>(ItemType::Coal);
    const int32_t block = static_cast<int32_t>(ItemType::Block);
    // A short types array: the other slots stay empty.
    store(0, 0, 4, {coal, coal}, {0, 0, 0, 0}, {3, 4, 5, 6});
    // A negative capacity holds nothing.
    store(1, 1, -5, {coal}, {0}, {1});
    // A capacity past every chest, arrays past the capacity, hostile slots.
    store(2, 2, 2000000000, {coal, -1, 99, block, block, coal, coal}, {0, 0, 0, 81, 1, 0, 0},
          {1, 1, 1, 1, 1, -4, 2});
    // The same cell again.
    store(3, 0, 9, {coal}, {0}, {9});
    store(4, 5, 9, {block}, {static_cast<int32_t>(BlockType::Stone)}, {9});
    // Starts before the load, because the count below covers each error line that LoadData writes.
    Engine::LogCapture log;
    chests.LoadData();
    ASSERT_EQ(chests.chestsData.size(), 4u);
    const auto& first = chests.chestsData[0];
    // A stored capacity of 4 is kept although no chest type has it; only values outside the
    // possible range are corrected.
    ASSERT_EQ(first.contents.size(), 4u);
    EXPECT_EQ(SlotCount(first, 1), 4);
    // Slot 2 has a count of 5 but no type to go with it, so it is read as empty.
    EXPECT_FALSE(first.contents[2].has_value());
    EXPECT_TRUE(chests.chestsData[1].contents.empty());
    const auto& third = chests.chestsData[2];
    // 2000000000 is cut to 27, the largest configured capacity, so a damaged number cannot size
    // the list.
    ASSERT_EQ(third.contents.size(), 27u);
    EXPECT_EQ(SlotCount(third, 0), 1);
    for (int32_t slot = 1; slot <= 5; slot++) {
        EXPECT_EQ(SlotCount(third, slot), 0) << slot;
    }
    EXPECT_EQ(SlotCount(third, 6), 2);
    // The record that repeats the first one's cell is dropped and the earlier one wins. Record 4
    // moves up to number 3, in memory and in the store.
    EXPECT_EQ(chests.chestsData[3].cell, CellOf(5));
    // Two capacities, four bad slots, the repeated cell.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 7u);
    // The store lists the records as they are kept now.
    EXPECT_EQ(saving.GetIndex("chestChunk3"), Index(5, 0, 0));
    EXPECT_FALSE(saving.HasIndex(Key(4)));
    ChestManager reloaded(database);
    Configure(reloaded);
    reloaded.LoadData();
    EXPECT_EQ(reloaded.chestsData.size(), 4u);
    // Instance is one pointer shared by all managers. It is aimed at the fixture's manager again
    // before the local one goes out of scope.
    ChestManager::Instance = &chests;
}

TEST_F(ChestTest, DeletingAChestNumbersTheRestDownAndKeepsTheOpenOne) {
    for (int32_t x = 0; x < 3; x++) {
        chests.RegisterChest(CellOf(x), BlockType::OakChest);
        chests.OpenChest(CellOf(x));
        chests.ItemChanged(0, MakeStack(ItemType::Coal, x + 1));
    }
    // Each OpenChest replaces the one before, so the third chest is open now. Their coal counts 1,
    // 2 and 3 tell the chests apart after the renumbering.
    ASSERT_EQ(chests.currentData, 2);
    chests.DeleteChest(CellOf(0));
    // The open chest is still the one in chunk 2; only its number dropped from 2 to 1.
    EXPECT_EQ(chests.currentData, 1);
    EXPECT_EQ(chests.CurrentChest()->cell, CellOf(2));
    EXPECT_EQ(saving.GetIndex("chestChunk0"), Index(1, 0, 0));
    EXPECT_EQ(saving.GetIntArray(Key(1, "counts"))[0], 3);
    EXPECT_FALSE(saving.HasIndex(Key(2)));
    // The arrays of the freed last number must go too, not just its cell.
    EXPECT_FALSE(saving.HasKey(Key(2, "types")));
    chests.DeleteChest(CellOf(2));
    // Deleting the open chest closes it.
    EXPECT_EQ(chests.currentData, -1);

    ChestManager reloaded(database);
    Configure(reloaded);
    reloaded.LoadData();
    ASSERT_EQ(reloaded.chestsData.size(), 1u);
    EXPECT_EQ(reloaded.chestsData[0].cell, CellOf(1));
    EXPECT_EQ(SlotCount(reloaded.chestsData[0], 0), 2);
    ChestManager::Instance = &chests;
}

TEST_F(ChestTest, ClosingShowsTheChestClosedWhereItsChunkIsLoaded) {
    chests.RegisterChest(CellOf(0), BlockType::StoneChest);
    chests.RegisterChest(CellOf(1), BlockType::OakChest);
    looks.cell = BlockType::OpenedStoneChest;
    chests.OpenChest(CellOf(0));
    chests.CloseChest();
    EXPECT_EQ(looks.cell, BlockType::StoneChest);
    // The second chest is in a chunk that is not loaded, so closing it must not touch this look. A
    // write sent to the wrong chunk would show here.
    looks.cell = BlockType::OpenedOakChest;
    chests.OpenChest(CellOf(1));
    chests.CloseChest();
    EXPECT_EQ(looks.cell, BlockType::OpenedOakChest);
}

TEST_F(ChestTest, StacksMoveBetweenTheInventoryAndTheChest) {
    chests.RegisterChest(CellOf(0), BlockType::OakChest);
    chests.OpenChest(CellOf(0));
    const StackAddress coal =
        database.AddItem(InventoryType::Main, ItemType::Coal, BlockType::Uncalculated, 5, true);
    // The slot comes first, then the address in the inventory. The whole stack moves, leaving
    // nothing at the old address.
    ASSERT_TRUE(chests.PutFromInventory(3, coal));
    EXPECT_EQ(database.Stack(coal), nullptr);
    EXPECT_EQ(chests.Stack({InventoryType::Chest, 3})->count, 5);
    // The arguments are the stack, the slot it leaves and the slot it enters.
    chests.MoveItem(*chests.Stack({InventoryType::Chest, 3}), 3, 7);
    EXPECT_EQ(chests.Stack({InventoryType::Chest, 3}), nullptr);
    EXPECT_EQ(chests.Stack({InventoryType::Chest, 7})->count, 5);
    // Deleting a chest slot's stored stack empties the slot.
    database.DeleteSaveData(7, InventoryType::Chest);
    EXPECT_EQ(chests.Stack({InventoryType::Chest, 7}), nullptr);
    chests.ItemChanged(7, MakeStack(ItemType::Apple, 2));
    // Returns the address the stack was given in the inventory, which the next lines use to look
    // it up.
    const StackAddress back = chests.TakeToInventory(7);
    ASSERT_NE(database.Stack(back), nullptr);
    EXPECT_EQ(database.Stack(back)->type, ItemType::Apple);
    EXPECT_EQ(chests.Stack({InventoryType::Chest, 7}), nullptr);
}

}  // namespace
