/*
 * Tests where the item database puts new items, how it removes, selects, saves, loads and drops
 * them, and what it makes of damaged stored data. The tests share the fixture's database and the
 * store behind it, where stacks are kept under numbered keys. Cells of the main inventory can be
 * empty, so its length is not the number of its stacks. Several tests walk through a table of
 * cases and compare each result with the values written beside it.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "items/ItemsFixture.h"

namespace {

using namespace ItemTests;
using Delvemark::Enums::ItemGroups;
using Delvemark::Enums::SuperGroups;

using ItemDatabaseTest = ItemsFixture;

// A stack to lay out before a case runs. Only blocks need to give a block type; other items keep
// the default.
struct Held {
    int32_t index;
    ItemType type;
    int32_t count;
    BlockType blockType = BlockType::Uncalculated;
};

// One call of AddItem, the stacks present before it and the outcome. An expected address left as
// {} has a negative index and means that the call is refused.
struct GetItemCase {
    const char* name;
    std::vector<Held> quickBar;
    // Entries with a count of 0 are holes.
    std::vector<Held> main;
    InventoryType into;
    ItemType type;
    BlockType blockType;
    int32_t count;
    bool newItemsOnly;
    StackAddress expected;
    int32_t expectedCount;
    // Includes holes, so it tells a stack appended at the end from one that filled a hole.
    size_t expectedMainLength;
};

// The place asked for matters. None allows merging in both inventories. A call for new items only,
// one for the quick bar without a matching stack, and one for the chest all end in a new cell at
// the end of the main inventory, even if a hole or a matching stack was there.
TEST_F(ItemDatabaseTest, GetItemPutsItemsWhereTheRulesSay) {
    // The quick bar is searched before the main inventory, and a stack takes the new items only if
    // they all fit: 62 + 3 = 65 is over 64, so three coals move on to the main stack and make 13,
    // while 62 + 2 = 64 fits. In the main inventory the first usable cell wins, be it a hole or a
    // stack with room. The count is not split, so 70 coals become one new stack of 70.
    const GetItemCase cases[] = {
        {"the quick bar is tried first but 62 of 64 has no room for 3",
         {{0, ItemType::Coal, 62}},
         {{0, ItemType::Coal, 10}},
         InventoryType::None,
         ItemType::Coal,
         BlockType::Uncalculated,
         3,
         false,
         {InventoryType::Main, 0},
         13,
         1},
        {"a quick-bar stack with room takes them",
         {{0, ItemType::Coal, 62}},
         {{0, ItemType::Coal, 10}},
         InventoryType::None,
         ItemType::Coal,
         BlockType::Uncalculated,
         2,
         false,
         {InventoryType::QuickBar, 0},
         64,
         1},
        {"a hole before a stack with room wins",
         {},
         {{0, ItemType::Apple, 0}, {1, ItemType::Coal, 10}},
         InventoryType::None,
         ItemType::Coal,
         BlockType::Uncalculated,
         3,
         false,
         {InventoryType::Main, 0},
         3,
         2},
        {"a count beyond every stack's room is a new stack, even above the maximum",
         {{0, ItemType::Coal, 60}},
         {{0, ItemType::Coal, 60}},
         InventoryType::None,
         ItemType::Coal,
         BlockType::Uncalculated,
         70,
         false,
         {InventoryType::Main, 1},
         70,
         2},
        {"new items only never merge",
         {},
         {{0, ItemType::Coal, 10}},
         InventoryType::Main,
         ItemType::Coal,
         BlockType::Uncalculated,
         3,
         true,
         {InventoryType::Main, 1},
         3,
         2},
        {"the quick bar without room appends, skipping holes",
         {},
         {{0, ItemType::Apple, 0}},
         InventoryType::QuickBar,
         ItemType::Coal,
         BlockType::Uncalculated,
         3,
         false,
         {InventoryType::Main, 1},
         3,
         2},
        {"other places append",
         {{0, ItemType::Coal, 1}},
         {{0, ItemType::Coal, 1}},
         InventoryType::Chest,
         ItemType::Coal,
         BlockType::Uncalculated,
         1,
         false,
         {InventoryType::Main, 1},
         1,
         2},
        {"blocks merge only with the same block type",
         {{0, ItemType::Block, 5, BlockType::Dirt}},
         {},
         InventoryType::None,
         ItemType::Block,
         BlockType::Stone,
         1,
         false,
         {InventoryType::Main, 0},
         1,
         1},
        {"a block of the same type merges",
         {{0, ItemType::Block, 5, BlockType::Dirt}},
         {},
         InventoryType::None,
         ItemType::Block,
         BlockType::Dirt,
         1,
         false,
         {InventoryType::QuickBar, 0},
         6,
         0},
        {"no kind is refused",
         {},
         {},
         InventoryType::None,
         ItemType::None,
         BlockType::Uncalculated,
         1,
         false,
         {},
         0,
         0},
        {"a type past the catalogue is refused",
         {},
         {},
         InventoryType::None,
         static_cast<ItemType>(-1),
         BlockType::Uncalculated,
         1,
         false,
         {},
         0,
         0},
        {"a block of air is refused",
         {},
         {},
         InventoryType::None,
         ItemType::Block,
         BlockType::Air,
         1,
         false,
         {},
         0,
         0},
        {"no items are refused",
         {},
         {},
         InventoryType::None,
         ItemType::Coal,
         BlockType::Uncalculated,
         0,
         false,
         {},
         0,
         0},
    };
    for (const GetItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a new world, so stacks left by the case before can't change the
        // lengths and counts expected here.
        database.StartWorld(true);
        for (const Held& held : c.quickBar) {
            database.PutStack({InventoryType::QuickBar, held.index},
                              MakeStack(held.type, held.count, held.blockType));
        }
        for (const Held& held : c.main) {
            // Grows the inventory just enough for this index and never shrinks it. New cells are
            // empty, so an entry with a count of 0 leaves a hole: an Apple with 0 at index 0 and
            // Coal at 1 give a length of 2 with cell 0 empty.
            database.inventory.resize(std::max<size_t>(database.inventory.size(), held.index + 1));
            if (held.count > 0) {
                database.inventory[held.index] = MakeStack(held.type, held.count, held.blockType);
            }
        }
        // Created after the setup, so it counts only what AddItem itself logs.
        Engine::LogCapture log;
        const StackAddress got =
            database.AddItem(c.into, c.type, c.blockType, c.count, c.newItemsOnly);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(got.index, c.expected.index);
        EXPECT_EQ(CountAt(got.type, got.index), c.expectedCount);
        EXPECT_EQ(database.inventory.size(), c.expectedMainLength);
        // A refusal must log exactly one error and a successful call none.
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), c.expected.index < 0 ? 1u : 0u);
    }
}

TEST_F(ItemDatabaseTest, BlockItemsAreNamedAndGroupedByTheirBlockType) {
    // A block item takes its name from the block type, split into words at the capitals, and not
    // from the definition that all blocks share.
    const ItemData wool(database.Definition(ItemType::Block), BlockType::WoolColorLightBlue, 1);
    EXPECT_EQ(wool.name, "Wool Color Light Blue");
    const ItemData wood(database.Definition(ItemType::Block), BlockType::OakWood, 1);
    // The group comes from the block type as well, and the super group then follows from the
    // group.
    EXPECT_EQ(wood.group, ItemGroups::Wood);
    EXPECT_EQ(wood.superGroup(), SuperGroups::Blocks);
    const ItemData pickaxe(database.Definition(ItemType::StonePickaxe), BlockType::Uncalculated, 1);
    EXPECT_EQ(pickaxe.name, "Stone Pickaxe");
    EXPECT_EQ(pickaxe.superGroup(), SuperGroups::Tools);
    // Tools don't stack, so a pickaxe has a maximum of 1.
    EXPECT_EQ(pickaxe.maxStackCount, 1);
}

TEST_F(ItemDatabaseTest, EveryItemTypeHasItsDefinition) {
    ASSERT_EQ(database.items.size(), static_cast<size_t>(ItemType::Last));
    // The list is indexed by item type, so a definition must stand at the position of its type's
    // number. Index 0 is left out of the check.
    for (size_t i = 1; i < database.items.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<size_t>(database.items[i].type), i);
        EXPECT_FALSE(database.items[i].name.empty());
        EXPECT_GE(database.items[i].maxStackCount, 1);
        EXPECT_NE(database.SuperGroupOf(database.items[i].group), SuperGroups::None);
    }
}

TEST_F(ItemDatabaseTest, RemovingTheLastItemsDeletesTheStackAndItsKeys) {
    const StackAddress at =
        database.AddItem(InventoryType::Main, ItemType::Coal, BlockType::Uncalculated, 3, true);
    EXPECT_EQ(saving.GetInt("count0"), 3);
    // Returns how many items were really removed: 2 of 3, then 1 although 5 are asked for, then 0
    // once the stack is gone. The stored count follows at once, without a call to Save.
    EXPECT_EQ(database.RemoveItems(at, 2), 2);
    EXPECT_EQ(saving.GetInt("count0"), 1);
    EXPECT_EQ(database.RemoveItems(at, 5), 1);
    EXPECT_EQ(database.Stack(at), nullptr);
    EXPECT_FALSE(saving.HasKey("count0"));
    EXPECT_EQ(database.RemoveItems(at, 1), 0);
}

TEST_F(ItemDatabaseTest, SelectionWrapsAroundTheQuickBar) {
    // There are nine slots, 0 to 8, so 9 wraps to 0 and -1 wraps to 8. Selecting an empty slot is
    // allowed and gives no stack.
    database.SelectQuickBarSlot(9);
    EXPECT_EQ(database.SelectedQuickBarSlot(), 0);
    database.SelectQuickBarSlot(-1);
    EXPECT_EQ(database.SelectedQuickBarSlot(), 8);
    EXPECT_EQ(database.SelectedStack(), nullptr);
    database.PutStack({InventoryType::QuickBar, 8}, MakeStack(ItemType::Apple, 2));
    ASSERT_NE(database.SelectedStack(), nullptr);
    EXPECT_EQ(database.SelectedStack()->type, ItemType::Apple);
}

TEST_F(ItemDatabaseTest, SavingKeepsHolesAndEmptyQuickBarSlots) {
    // The hole in the middle must survive, because a cell's position is its address: the stone has
    // to come back at index 2 and not move up to 1.
    database.inventory = {MakeStack(ItemType::Coal, 4), std::nullopt,
                          MakeStack(ItemType::Block, 7, BlockType::Stone)};
    database.inventory[0]->gridIndex = {3, 0, 12};
    database.quickbarInventory[1] = MakeStack(ItemType::Apple, 2);
    // A slot without a value differs from slot 0, which holds an empty item. The first has no keys
    // in the store, the second is stored with a count of 0, and loading keeps them apart.
    database.quickbarInventory[2].reset();
    database.Save();
    // Counts cells and not stacks, so the hole is included.
    EXPECT_EQ(saving.GetInt("itemCount"), 3);
    EXPECT_EQ(saving.GetString("gridIndex0"), "3 0 12");
    EXPECT_FALSE(saving.HasKey("count1"));
    EXPECT_EQ(saving.GetInt("subType2"), static_cast<int32_t>(BlockType::Stone));
    EXPECT_EQ(saving.GetInt("quickbarcount0"), 0);
    EXPECT_FALSE(saving.HasKey("quickbarcount2"));

    Delvemark::ItemDatabase loaded;
    Delvemark::Content::FillItemDatabase(loaded);
    loaded.store = &saving;
    // Passing false reads the store, where true would begin a new world.
    loaded.StartWorld(false);
    ASSERT_EQ(loaded.inventory.size(), 3u);
    EXPECT_EQ(loaded.inventory[0]->count, 4);
    EXPECT_EQ(loaded.inventory[0]->gridIndex, (std::vector<int32_t>{3, 0, 12}));
    EXPECT_FALSE(loaded.inventory[1].has_value());
    EXPECT_EQ(loaded.inventory[2]->blockType, BlockType::Stone);
    EXPECT_EQ(loaded.inventory[2]->name, "Stone");
    EXPECT_EQ(loaded.quickbarInventory[1]->count, 2);
    EXPECT_TRUE(loaded.quickbarInventory[0].has_value());
    // The empty item comes back as a value that reports itself empty, while slot 2 has no stack at
    // all.
    EXPECT_TRUE(loaded.quickbarInventory[0]->IsEmpty());
    EXPECT_EQ(loaded.Stack({InventoryType::QuickBar, 2}), nullptr);
    // The second database is destroyed at the end of this test, so the shared instance has to
    // point at the fixture's one again.
    Delvemark::ItemDatabase::Instance = &database;
}

TEST_F(ItemDatabaseTest, HostileStoredStacksBecomeEmptyCells) {
    struct Stored {
        int32_t type;
        int32_t blockType;
        int32_t count;
        bool kept;
    };
    // Apart from the first and last entries, each row has one bad field: an item type outside the
    // catalogue, a block type that is not accepted, or a count of 0 or less. The Apple row shows
    // that a bad block type also spoils an item that is no block.
    const Stored stored[] = {
        {static_cast<int32_t>(ItemType::Coal), 0, 5, true},
        {-1, 0, 5, false},
        {29, 0, 5, false},
        {1000000, 0, 5, false},
        {static_cast<int32_t>(ItemType::Block), 81, 5, false},
        {static_cast<int32_t>(ItemType::Block), -7, 5, false},
        {static_cast<int32_t>(ItemType::Block), 1, 5, false},
        {static_cast<int32_t>(ItemType::Coal), 0, 0, false},
        {static_cast<int32_t>(ItemType::Coal), 0, -3, false},
        {static_cast<int32_t>(ItemType::Apple), 999, 1, false},
        {static_cast<int32_t>(ItemType::Block), static_cast<int32_t>(BlockType::Sand), 2, true},
    };
    const auto n = static_cast<int32_t>(std::size(stored));
    for (int32_t i = 0; i < n; i++) {
        saving.SetInt("count" + std::to_string(i), stored[i].count);
        saving.SetInt("type" + std::to_string(i), stored[i].type);
        saving.SetInt("subType" + std::to_string(i), stored[i].blockType);
        // Eleven entries share nine slots, so entries 9 and 10 overwrite what entries 0 and 1 put
        // into slots 0 and 1.
        saving.SetInt("quickbarcount" + std::to_string(i % 9), stored[i].count);
        saving.SetInt("quickbartype" + std::to_string(i % 9), stored[i].type);
        saving.SetInt("quickbarsubType" + std::to_string(i % 9), stored[i].blockType);
    }
    // A length that would allocate without end, and cells far past any row.
    saving.SetInt("itemCount", 2000000000);
    saving.SetString("gridIndex0", "2000000000 -5 x  4");
    database.StartWorld(false);
    // The loaded length ends with the eleven cells that have keys, whatever the stored length
    // claims. Rejected stacks still keep their cells, so the good ones stay at their own index.
    ASSERT_EQ(database.inventory.size(), static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(database.Stack({InventoryType::Main, i}) != nullptr, stored[i].kept);
    }
    // Text that gives no valid cell becomes -1 instead of being left out, so later entries keep
    // their position. The double space makes an empty entry of its own, which is why 4 comes
    // fifth.
    EXPECT_EQ(database.inventory[0]->gridIndex, (std::vector<int32_t>{-1, -1, -1, -1, 4}));
    // Slot 1 was last written by entry 10 (Sand), slot 0 by entry 9 (Apple, bad block type).
    EXPECT_EQ(database.Stack({InventoryType::QuickBar, 0}), nullptr);
    ASSERT_NE(database.Stack({InventoryType::QuickBar, 1}), nullptr);
    EXPECT_EQ(database.Stack({InventoryType::QuickBar, 1})->blockType, BlockType::Sand);
    // Slots 2 to 8 hold entries 2 to 8, all of them rows that are rejected.
    for (int32_t slot = 2; slot < 9; slot++) {
        EXPECT_EQ(database.Stack({InventoryType::QuickBar, slot}), nullptr) << slot;
    }
}

TEST_F(ItemDatabaseTest, GridCellsAreCheckedAsTheyAreRead) {
    // Commas and spaces both separate entries. With a limit of 27 the valid cells are 0 to 26, so
    // "26" is kept and "27" becomes -1. An empty entry, as before the comma in ",7", and a number
    // too large for 32 bits become -1 too.
    const struct {
        const char* text;
        std::vector<int32_t> cells;
    } cases[] = {
        {"", {-1}},   {"3,0,12", {3, 0, 12}}, {",7", {-1, 7}}, {"27", {-1}},
        {"26", {26}}, {"99999999999", {-1}},  {" 4", {-1, 4}}, {"1 2,3", {1, 2, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItemData::SplitGridIndex(c.text, 27), c.cells) << c.text;
    }
    // One entry per view at most, however long the text.
    std::string many;
    for (int i = 0; i < 1000; i++) {
        many += "1,";
    }
    // The text has a thousand entries, but the result stops at the number of item groups, so
    // stored text can't make the list grow without limit.
    EXPECT_EQ(ItemData::SplitGridIndex(many, 27).size(),
              static_cast<size_t>(Delvemark::Enums::ItemGroups::Last));
}

TEST_F(ItemDatabaseTest, RandomisedDropsStayWithinHalfABlock) {
    std::vector<glm::vec3> dropped;
    database.dropItem = [&](ItemType, BlockType, int32_t, const glm::vec3& at) {
        dropped.push_back(at);
    };
    // Each drop uses two draws for x and two for z: the first chooses the side, the second gives
    // the distance in half blocks. In the last row 0.6 means plus and 0.2 / 2 = 0.1, so x is 10.1,
    // while 0.4 means minus and 0.8 / 2 = 0.4, so z is 19.6.
    const float draws[][4] = {{1, 1, 1, 1}, {0, 1, 0, 1}, {0.6f, 0.2f, 0.4f, 0.8f}};
    for (const auto& four : draws) {
        int next = 0;
        // Hands out the four values in order, starting over with each drop. A fifth draw would
        // read past the end of the row.
        database.randomValue = [&] { return four[next++]; };
        database.SpawnPickUp(ItemType::Coal, BlockType::Uncalculated, 1, {10, 5, 20}, true);
    }
    ASSERT_EQ(dropped.size(), 3u);
    // The largest draws move the item exactly half a block, and the height is left as given.
    EXPECT_EQ(dropped[0], glm::vec3(10.5f, 5, 20.5f));
    EXPECT_EQ(dropped[1], glm::vec3(9.5f, 5, 19.5f));
    EXPECT_EQ(dropped[2], glm::vec3(10.1f, 5, 19.6f));
}

}  // namespace
