/*
 * Plays mouse actions against the inventory, chest and furnace screens and then checks the stacks
 * held by the item owners. Pointer hands one mouse state to the event system, and Drag strings
 * such states into a press, a movement and a release. The screens turn these into moves between
 * the database, the open chest and the open furnace, which the fixture owns and the screens only
 * point to. Main inventory stacks are put in place before Open, which refreshes the cells, and
 * Drag refreshes the three screens again after a drop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiNode.h"
#include "items/BlockLooks.h"
#include "items/ChestManager.h"
#include "items/Crafting.h"
#include "items/CraftingDatabase.h"
#include "items/FurnaceManager.h"
#include "items/ItemsFixture.h"
#include "screens/ContainerScreens.h"
#include "screens/InventoryScreen.h"
#include "screens/ItemIcons.h"
#include "screens/StackMoves.h"

namespace {

using namespace ItemTests;
using Delvemark::ChestManager;
using Delvemark::FurnaceManager;
using Delvemark::Index;
using Delvemark::StoredCell;
using Delvemark::Screens::ChestScreen;
using Delvemark::Screens::FurnaceUI;
using Delvemark::Screens::InventoryScreen;
using Grid = FurnaceManager::GridType;

constexpr glm::vec2 ItemScreen{1280.0f, 720.0f};

// Accepts any block change and reports the same block type everywhere, so chests and furnaces can
// run without a world.
class AnyLooks : public Delvemark::BlockLooks {
public:
    bool TrySetBlock(const Index&, const Index&, const Index&, BlockType) override { return true; }
    BlockType BlockAt(const Index&, const Index&, const Index&) override {
        return BlockType::Uncalculated;
    }
};

// The inventory, chest and furnace screens over real item owners, driven by
// pointer events as a player's mouse would.
class ItemScreensTest : public ItemsFixture {
protected:
    ItemScreensTest() {
        // Starts from empty slots, so that the counts in a test come only from the stacks it puts
        // in.
        database.inventory.clear();
        for (auto& slot : database.quickbarInventory) {
            slot.reset();
        }
        chests.store = &saving;
        chests.looks = &looks;
        // The two lists are matched by position: an oak chest has 9 cells and a stone chest 27.
        chests.chestCapacityBlockTypes = {BlockType::OakChest, BlockType::StoneChest};
        chests.chestCapacities = {9, 27};
        furnaces.store = &saving;
        furnaces.looks = &looks;
        // Furnace time comes from a member the tests move by hand, separate from the frame clock
        // that drives the loop.
        furnaces.clock = [this] { return now; };
        Delvemark::SmeltingData iron;
        iron.itemType = ItemType::Block;
        iron.blockType = BlockType::Iron;
        iron.outputType = ItemType::IronBar;
        iron.smeltingTime = 5.0f;
        iron.outputCount = 1;
        furnaces.AddSmeltingData(iron);
        // Gold copies the iron recipe, including its 5 seconds and single bar, and changes only
        // the block and the output.
        Delvemark::SmeltingData gold = iron;
        gold.blockType = BlockType::Gold;
        gold.outputType = ItemType::GoldBar;
        furnaces.AddSmeltingData(gold);
        Delvemark::HeatSourceData coal;
        coal.itemType = ItemType::Coal;
        // One coal burns for 80 seconds, enough for 16 smelts of 5 seconds, so fuel does not run
        // out within a test.
        coal.burningTime = 80.0f;
        furnaces.AddHeatSource(coal);

        inventory = &Engine::GameObject::Create("Inventory").AddComponent<InventoryScreen>();
        inventory->items = &database;
        inventory->crafting = &crafting;
        chestScreen = &Engine::GameObject::Create("Chest").AddComponent<ChestScreen>();
        chestScreen->chests = &chests;
        // The chest and furnace screens share this inventory screen, since stacks are dragged
        // between them.
        chestScreen->inventory = inventory;
        furnaceScreen = &Engine::GameObject::Create("Furnace").AddComponent<FurnaceUI>();
        furnaceScreen->furnaces = &furnaces;
        furnaceScreen->inventory = inventory;
        // The owners are connected before this first frame, so the components do not start with
        // null pointers.
        loop.RunFrame();
    }
    // Ends the scene before the owners the screens point to are destroyed.
    ~ItemScreensTest() override { loop.Shutdown(); }

    void Main(int32_t index, ItemType type, int32_t count,
              BlockType block = BlockType::Uncalculated) {
        database.PutStack({InventoryType::Main, index}, MakeStack(type, count, block));
    }
    void Open() {
        crafting.Show(true);
        inventory->Show();
        inventory->Refresh();
    }
    void Pointer(glm::vec2 position, bool left, bool right) {
        Engine::PointerState pointer;
        pointer.position = position;
        pointer.held = {left, right, false};
        // Collected anew for each event, because showing a screen can change which canvases are
        // enabled.
        std::vector<Engine::Canvas*> canvases(Engine::Canvas::Enabled().begin(),
                                              Engine::Canvas::Enabled().end());
        events.Process(canvases, ItemScreen, pointer);
    }
    // A drag from one cell to another, with the left or the right button.
    void Drag(Engine::UiNode* from, Engine::UiNode* to, bool right = false) {
        // A failed ASSERT leaves only this function; the calling test carries on with its next
        // line.
        ASSERT_NE(from, nullptr);
        ASSERT_NE(to, nullptr);
        // Parks the pointer near a corner with the buttons up, so that the next call is a fresh
        // press on the starting cell.
        Pointer({1, 1}, false, false);
        const glm::vec2 start = from->WorldRect().Center();
        const glm::vec2 end = to->WorldRect().Center();
        Pointer(start, !right, right);
        // Moves in quarters of the way with the button held, ending on the target, so the release
        // that follows ends a drag and not a click.
        for (int step = 1; step <= 4; step++) {
            Pointer(start + (end - start) * (static_cast<float>(step) / 4.0f), !right, right);
        }
        Pointer(end, false, false);
        // A drop can change stacks on either side, so the three screens are brought up to date
        // whichever one was involved.
        inventory->Refresh();
        chestScreen->Refresh();
        furnaceScreen->Refresh();
    }
    // Finds a cell by the stack's index in the main inventory, which need not match its place on
    // screen.
    Engine::UiNode* CellOf(int32_t mainIndex) {
        return inventory->CellShowing({InventoryType::Main, mainIndex});
    }
    // Finds a cell by its place on screen instead. The caller has to choose one that shows no
    // stack, and a place past the end throws.
    Engine::UiNode* EmptyCell(size_t k) { return inventory->CurrentItemSlots().at(k); }
    // Covers the main inventory and the quick bar only; items in a chest or furnace are not
    // counted.
    int32_t Total(ItemType type) {
        int32_t total = 0;
        for (const auto& stack : database.inventory) {
            // The whole condition is tested before the choice, so an empty slot adds 0 and is not
            // dereferenced.
            total += stack && stack->type == type ? stack->count : 0;
        }
        for (const auto& stack : database.quickbarInventory) {
            total += stack && stack->type == type ? stack->count : 0;
        }
        return total;
    }

    Engine::Runtime runtime;
    Engine::FixedClock clock{1.0 / 60.0};
    Engine::FrameLoop loop{clock};
    Engine::UiEventSystem events;
    AnyLooks looks;
    Delvemark::CraftingDatabase recipes;
    // Declared after the recipes, and the database comes from the base class, so both exist when
    // this is built from them.
    Delvemark::Crafting crafting{database, recipes};
    ChestManager chests{database};
    FurnaceManager furnaces{database};
    double now = 100.0;
    InventoryScreen* inventory = nullptr;
    ChestScreen* chestScreen = nullptr;
    FurnaceUI* furnaceScreen = nullptr;
};

TEST_F(ItemScreensTest, ARightDragSplitsFiveIntoThreeTakenAndTwoLeft) {
    Main(0, ItemType::Coal, 5);
    Open();
    // The dragged half is rounded up: 3 of 5 are taken and 2 stay. The new stack gets index 1, the
    // next free one, although it is shown in cell 4.
    Drag(CellOf(0), EmptyCell(4), true);
    ASSERT_EQ(CountAt(InventoryType::Main, 0), 2);
    ASSERT_EQ(CountAt(InventoryType::Main, 1), 3);
    EXPECT_EQ(CellOf(1), EmptyCell(4)) << "the half lies where it was dropped";
    EXPECT_EQ(Delvemark::Screens::CountLabel(2), "x2");
    // A single item carries no number, while a count of 0 is still written out.
    EXPECT_EQ(Delvemark::Screens::CountLabel(1), "");
    EXPECT_EQ(Delvemark::Screens::CountLabel(0), "x0");
}

TEST_F(ItemScreensTest, MergesNeedTheSameKindAndRoomForAll) {
    struct Case {
        const char* name;
        ItemType movingType;
        int32_t moving;
        ItemType thereType;
        int32_t there;
        int32_t movingAfter;  // in its own cell
        int32_t thereAfter;
    };
    const Case cases[] = {
        {"merged", ItemType::Coal, 20, ItemType::Coal, 30, 0, 50},
        // 40 + 30 is above the maximum of 64: refused, both stay whole.
        {"too many", ItemType::Coal, 40, ItemType::Coal, 30, 40, 30},
        // Coal never goes onto iron bars: the stacks trade places instead.
        {"another kind", ItemType::Coal, 10, ItemType::IronBar, 7, 7, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves the whole loop, so stacks from the previous case have to be cleared.
        database.inventory.clear();
        for (auto& slot : database.quickbarInventory) {
            slot.reset();
        }
        database.PutStack({InventoryType::QuickBar, 0}, MakeStack(c.movingType, c.moving));
        database.PutStack({InventoryType::QuickBar, 1}, MakeStack(c.thereType, c.there));
        Open();
        // On the quick bar the cell number is also the stack's index, so no lookup by contents is
        // needed.
        Drag(inventory->QuickBarCell(0), inventory->QuickBarCell(1));
        EXPECT_EQ(CountAt(InventoryType::QuickBar, 0), c.movingAfter);
        EXPECT_EQ(CountAt(InventoryType::QuickBar, 1), c.thereAfter);
        EXPECT_EQ(Total(ItemType::Coal) + Total(ItemType::IronBar), c.moving + c.there);
        // After a trade the counts alone do not show which kind moved, so the type in the target
        // cell is checked too.
        if (c.thereType != c.movingType) {
            EXPECT_EQ(database.Stack({InventoryType::QuickBar, 1})->type, c.movingType);
        }
    }
}

TEST_F(ItemScreensTest, OneStackOfOneItemFeedsOnlyOneCraftingCell) {
    Main(0, ItemType::OakStick, 1);
    Open();
    Drag(CellOf(0), inventory->CraftingCell(0));
    // A crafting cell claims an item without removing it from the inventory. The only stick is
    // already claimed by the first cell, so this drop has nothing left to offer.
    Drag(CellOf(0), inventory->CraftingCell(1));
    EXPECT_NE(crafting.CellStack(0), nullptr);
    EXPECT_EQ(crafting.CellStack(1), nullptr) << "the second cell is refused";
    EXPECT_EQ(CountAt(InventoryType::Main, 0), 1) << "nothing is taken before crafting";
}

// A chest stack belongs to the chest: a merge into it is stored under the
// chest's keys, and nothing of it under the main inventory's.
TEST_F(ItemScreensTest, AMergeIntoAChestUpdatesTheChestAndNoMainInventoryKey) {
    const StoredCell cell{Index(0, 0, 0), Index(0, 0, 0), Index(1, 2, 3)};
    // A chest has to be registered before it can be opened, and ItemChanged then works on the open
    // chest.
    chests.RegisterChest(cell, BlockType::OakChest);
    ASSERT_TRUE(chests.OpenChest(cell));
    chests.ItemChanged(0, MakeStack(ItemType::Coal, 10));
    Main(3, ItemType::Coal, 5);
    Open();
    // Nine cells match the capacity set for an oak chest in the fixture.
    chestScreen->Show(9);
    Drag(CellOf(3), chestScreen->GridItems()[0]);
    EXPECT_EQ(chests.CurrentChest()->contents[0]->count, 15);
    EXPECT_EQ(database.Stack({InventoryType::Main, 3}), nullptr);
    // Index 3 is where the coal came from and 0 is the chest cell it went to. A merge stored as a
    // main stack would show up under one of these two.
    EXPECT_FALSE(saving.HasKey("count3")) << "the merged stack is not stored as a main stack";
    EXPECT_FALSE(saving.HasKey("count0"));
    // Array 2 holds the counts by chest cell, so its first entry must agree with the 10 + 5 in
    // memory.
    const std::vector<int32_t> counts = chests.GetIntArray(chests.currentData, 2);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts[0], 15);
}

// A stack dropped onto a furnace cell that holds another kind trades places
// with it; nothing is lost.
TEST_F(ItemScreensTest, ADropOntoAnOccupiedFurnaceCellLosesNothing) {
    const StoredCell cell{Index(0, 0, 0), Index(0, 0, 0), Index(1, 2, 3)};
    furnaces.RegisterFurnace(cell, true);
    ASSERT_TRUE(furnaces.OpenFurnace(cell));
    // No fuel is added, so smelting cannot use up the iron and the counts below stay exact.
    furnaces.ItemDropped(Grid::Input, MakeStack(ItemType::Block, 4, BlockType::Iron));
    Main(0, ItemType::Block, 6, BlockType::Gold);
    Open();
    furnaceScreen->Show();
    Drag(CellOf(0), furnaceScreen->InputCell());
    const ItemData* input = furnaces.Stack({InventoryType::FurnaceInput, 0});
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->blockType, BlockType::Gold);
    EXPECT_EQ(input->count, 6);
    // The gold left index 0 free, and the traded iron takes that same index.
    const ItemData* back = database.Stack({InventoryType::Main, 0});
    ASSERT_NE(back, nullptr) << "the iron came back to the inventory";
    EXPECT_EQ(back->blockType, BlockType::Iron);
    EXPECT_EQ(back->count, 4);

    // The output takes nothing dropped on it.
    Drag(CellOf(0), furnaceScreen->OutputCell());
    // The refused iron stays where it was, still 4 blocks.
    EXPECT_EQ(CountAt(InventoryType::Main, 0), 4);
}

TEST_F(ItemScreensTest, SortAndCombineGathersFiftyThirtyAndTwentyIntoSixtyFourAndThirtySix) {
    Main(0, ItemType::Coal, 50);
    Main(1, ItemType::Coal, 30);
    Main(2, ItemType::Coal, 20);
    Main(3, ItemType::IronBar, 5);
    Open();
    // The button is looked up by node names, so renaming a node on this path breaks the test.
    Engine::UiNode* button = inventory->Root()->FindPath("Panel/Crafting/SortAndCombine");
    ASSERT_NE(button, nullptr);
    Pointer({1, 1}, false, false);
    // A press and a release at the same spot make a click.
    Pointer(button->WorldRect().Center(), true, false);
    Pointer(button->WorldRect().Center(), false, false);
    // The 100 coal fill one stack to the maximum of 64 and leave 36 in the second. Index 2 becomes
    // empty, and the iron stays at 3 without moving up.
    EXPECT_EQ(CountAt(InventoryType::Main, 0), 64);
    EXPECT_EQ(CountAt(InventoryType::Main, 1), 36);
    EXPECT_EQ(database.Stack({InventoryType::Main, 2}), nullptr);
    EXPECT_EQ(CountAt(InventoryType::Main, 3), 5);
}

TEST_F(ItemScreensTest, AFurnaceSmeltingForThreeOfFiveSecondsShowsItsBarAtThreeFifths) {
    const StoredCell cell{Index(0, 0, 0), Index(0, 0, 0), Index(1, 2, 3)};
    furnaces.RegisterFurnace(cell, true);
    ASSERT_TRUE(furnaces.OpenFurnace(cell));
    furnaces.ItemDropped(Grid::Fuel, MakeStack(ItemType::Coal, 3));
    // Smelting starts once both fuel and input are present, at the time now holds.
    furnaces.ItemDropped(Grid::Input, MakeStack(ItemType::Block, 4, BlockType::Iron));
    ASSERT_TRUE(furnaces.CurrentForge()->Smelting());
    now += 3.0;
    // Show takes the elapsed time from the furnace: 3 of 5 seconds is 0.6.
    furnaceScreen->Show();
    EXPECT_NEAR(furnaceScreen->smelting.Fill(), 0.6f, 1e-4f);
    loop.RunFrame();
    // The frame clock then moves the bar on by a sixtieth of a second out of 5, about 0.0033. The
    // tolerance is smaller than that step, so a bar that stands still fails.
    EXPECT_NEAR(furnaceScreen->SmeltingBar()->image->fillAmount, 0.6f + 1.0f / 60.0f / 5.0f, 1e-3f);

    // A running burn is not restarted; one that ran out is.
    Delvemark::Screens::ProgressBarClock burn;
    // Runs for 10 seconds with 4 already gone.
    burn.Run(10.0f, 4.0f);
    burn.RunBurning(10.0f);
    EXPECT_FLOAT_EQ(burn.progress, 4.0f);
    burn.Stop();
    burn.RunBurning(10.0f);
    EXPECT_FLOAT_EQ(burn.progress, 0.0f);
}

TEST_F(ItemScreensTest, AChestOfTwentySevenAfterNineOpeningsReusesItsCells) {
    chestScreen->Show(9);
    // Copied on purpose: the screen's own list grows when a larger chest is shown.
    const std::vector<Engine::UiNode*> first = chestScreen->GridItems();
    ASSERT_EQ(first.size(), 9u);
    for (int opening = 0; opening < 9; opening++) {
        // Even turns show 27 cells and odd turns 9, so the chest grows and shrinks repeatedly.
        chestScreen->Show(opening % 2 == 0 ? 27 : 9);
    }
    chestScreen->Show(27);
    const std::vector<Engine::UiNode*>& cells = chestScreen->GridItems();
    ASSERT_EQ(cells.size(), 27u) << "18 made once, never more";
    for (size_t i = 0; i < first.size(); i++) {
        // The same pointers in the same places prove that the first nine cells were kept and not
        // rebuilt.
        EXPECT_EQ(cells[i], first[i]);
    }
    EXPECT_EQ(chestScreen->ActiveCells(), 27);
    chestScreen->Show(9);
    int active = 0;
    for (Engine::UiNode* node : cells) {
        // Going back to 9 hides the other 18 cells but keeps them in the list.
        active += node->ActiveSelf();
    }
    EXPECT_EQ(active, 9);
}

}  // namespace
