/*
 * Checks recipes from their text to the item made. Recipes are loaded into a CraftingDatabase; a
 * Crafting grid refers to stacks in the inventory by address, looks for a recipe after items are
 * placed, and takes from those stacks only when something is crafted. The stacks can therefore
 * change between placing and crafting, and the grid must check them again. Cells are numbered 0 to
 * 8 row by row, so 4 is the middle and 7 the one below it.
 */
#include <string>

#include "content/CraftingRecipes.h"
#include "engine/Log.h"
#include "items/Crafting.h"
#include "items/CraftingDatabase.h"
#include "items/ItemNames.h"
#include "items/ItemsFixture.h"
#include "items/RecipeText.h"

namespace {

using namespace ItemTests;
using Delvemark::Crafting;
using Delvemark::CraftingRecipe;
using ItemStates = CraftingRecipe::ItemStates;

// Starts with all the content's recipes loaded and the full nine-cell grid shown. The recipes are
// declared before the grid, which is built on them.
class CraftingTest : public ItemsFixture {
protected:
    CraftingTest() {
        Delvemark::Content::LoadCraftingRecipes(recipes);
        grid.Show(true);
    }

    // Puts a stack into the main inventory and returns its address, the form in which the grid is
    // told about items. The block type matters for items of type Block.
    StackAddress Give(ItemType type, int32_t count, BlockType blockType = BlockType::Uncalculated) {
        return database.AddItem(InventoryType::Main, type, blockType, count, true);
    }
    // None stands for a grid that offers nothing, so tests need not check the optional first.
    ItemType OutputType() const {
        return grid.craftingOutputData ? grid.craftingOutputData->type : ItemType::None;
    }

    Delvemark::CraftingDatabase recipes;
    Crafting grid{database, recipes};
};

TEST_F(CraftingTest, EveryRecipeCraftsItsOutputFromItsPattern) {
    const std::string text(Delvemark::Content::CraftingRecipeText());
    size_t written = 0;
    // Counts the recipe headers in the raw text. A recipe refused while loading would make the
    // database shorter than this count, which the loop over loaded recipes could not notice by
    // itself. The phrase must not occur elsewhere in that text.
    for (size_t at = text.find("make "); at != std::string::npos; at = text.find("make ", at + 1)) {
        written++;
    }
    ASSERT_EQ(recipes.recipies.size(), written);
    for (size_t r = 0; r < recipes.recipies.size(); r++) {
        // Has to be a reference: the match below is checked by address against the entry in the
        // list, and a copy would have another one.
        const CraftingRecipe& recipe = recipes.recipies[r];
        SCOPED_TRACE(recipe.name);
        database.StartWorld(true);
        grid.Show(true);
        for (size_t cell = 0; cell < CraftingRecipe::CellCount; cell++) {
            const ItemStates rule = recipe.itemStates[cell];
            if (rule == ItemStates::Empty) {
                continue;
            }
            // This test knows two kinds of rule, Empty and Item. A recipe with another kind stops
            // it here, as it would need its own way of choosing an ingredient.
            ASSERT_EQ(rule, ItemStates::Item);
            ASSERT_TRUE(
                grid.PlaceInGrid(static_cast<int32_t>(cell),
                                 Give(recipe.recipeItems[cell], 1, recipe.blockTypes[cell])));
        }
        // The first recipe to match is this one, not one listed before it.
        ASSERT_EQ(grid.CurrentRecipe(), &recipe);
        const StackAddress made = grid.TakeOutput();
        const ItemData* stack = database.Stack(made);
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->type, recipe.output);
        EXPECT_EQ(stack->blockType, recipe.outputSubType);
        EXPECT_EQ(stack->count, recipe.outputCount);
        // Every ingredient was used up; the grid shows nothing any more.
        EXPECT_TRUE(grid.IsGridEmpty());
        EXPECT_EQ(grid.CurrentRecipe(), nullptr);
    }
}

// Each text is expected to load no recipe and to log a line containing the given words, so a text
// refused for another reason still fails the test.
TEST_F(CraftingTest, BadRecipesAreRefusedWithALogLine) {
    const struct {
        const char* name;
        const char* text;
        const char* problem;
    } cases[] = {
        {"no ingredient", "make Coal\n...\n...\n...\n", "no cell needs an item"},
        {"a short line", "make Coal\n...\n..\n...\n", "three symbols"},
        {"two lines", "make Coal\n...\n...\n", "three lines"},
        {"an unknown item", "make Coal\n...\n.a.\n...\na = Diamonds\n", "is no item"},
        {"an unnamed symbol", "make Coal\n...\n.a.\n...\n", "not named"},
        {"a block without its type", "make Coal\n...\n.a.\n...\na = Block\n", "real block type"},
        {"a block of air", "make Block Air\n...\n.a.\n...\na = Coal\n", "real block type"},
        {"no count", "make Coal x0\n...\n.a.\n...\na = Coal\n", "x1 to x64"},
        {"no header", "...\n.a.\n...\n", "starts with"},
        {"an unknown group", "make Coal\n...\n.a.\n...\na = group Gems\n", "group name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        Delvemark::CraftingDatabase refused;
        EXPECT_EQ(refused.LoadRecipes(c.text, "test"), 0u);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.problem));
        // Points the shared Instance back at the fixture's recipes before the local database ends
        // with this round of the loop.
        Delvemark::CraftingDatabase::Instance = &recipes;
    }
    // Rules written in code are checked the same way: no arrays, or nine
    // empty cells, would match an empty grid.
    Delvemark::CraftingDatabase direct;
    CraftingRecipe noRules;
    noRules.itemStates.clear();
    noRules.output = ItemType::Coal;
    CraftingRecipe allEmpty;
    allEmpty.itemStates.assign(9, ItemStates::Empty);
    allEmpty.output = ItemType::Coal;
    Engine::LogCapture log;
    EXPECT_FALSE(direct.AddRecipe(noRules));
    EXPECT_FALSE(direct.AddRecipe(allEmpty));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
    // Even if both rules had been refused with a log line but stored all the same, this grid would
    // show it: with no items placed it must find no recipe.
    Crafting emptyGrid(database, direct);
    emptyGrid.ItemDropped(-1);
    EXPECT_EQ(emptyGrid.CurrentRecipe(), nullptr);
    Delvemark::CraftingDatabase::Instance = &recipes;
    Crafting::Instance = &grid;
}

TEST_F(CraftingTest, OneStackFeedsSeveralCellsOnlyWhileItHasAnItemForEach) {
    const StackAddress one = Give(ItemType::Block, 1, BlockType::WoodenSteps);
    EXPECT_TRUE(grid.PlaceInGrid(4, one));
    // The single item is already promised to cell 4. The refusal leaves cell 7 empty.
    EXPECT_FALSE(grid.PlaceInGrid(7, one));
    EXPECT_FALSE(grid.craftingGridData[7].has_value());

    // A stack of its own and not an addition to the first: three items less the two used leave the
    // 1 checked below.
    const StackAddress three = Give(ItemType::Block, 3, BlockType::WoodenSteps);
    grid.ClearGrid();
    EXPECT_TRUE(grid.PlaceInGrid(4, three));
    EXPECT_TRUE(grid.PlaceInGrid(7, three));
    EXPECT_EQ(OutputType(), ItemType::OakStick);
    EXPECT_EQ(grid.DuplicateCount(4), 2);
    // Two cells share three items, so 3 / 2 rounded down allows one craft.
    EXPECT_EQ(grid.maxCraftCount, 1);
    // Both cells draw on the one stack: it gives two items.
    EXPECT_TRUE(grid.CraftItem());
    EXPECT_EQ(CountAt(three.type, three.index), 1);
    // One item is left for two cells, too few for another round, so the cell lets go of the stack
    // and the recipe disappears.
    EXPECT_FALSE(grid.craftingGridData[4].has_value());
    EXPECT_EQ(grid.CurrentRecipe(), nullptr);
}

TEST_F(CraftingTest, TheReducedGridTakesItemsOnlyInItsFourCells) {
    grid.Show(false);
    // Nine items are enough for all nine cells, so a refusal here comes from the cell and not from
    // the count.
    const StackAddress stone = Give(ItemType::Block, 9, BlockType::Stone);
    for (int32_t cell = 0; cell < 9; cell++) {
        // The reduced grid is the lower right square of the full one: the last two cells of its
        // middle and bottom rows.
        const bool inReduced = cell == 4 || cell == 5 || cell == 7 || cell == 8;
        EXPECT_EQ(grid.PlaceInGrid(cell, stone), inReduced) << cell;
    }
    EXPECT_EQ(OutputType(), ItemType::Block);
    EXPECT_EQ(grid.craftingOutputData->blockType, BlockType::StoneTiles);
    grid.Show(true);
    EXPECT_TRUE(grid.PlaceInGrid(0, stone));
}

// Changes the database directly after placing, so the grid is not told. Crafting is all or
// nothing: every stack is checked before anything is taken, so a failure over the sticks must
// leave the stone at 2.
TEST_F(CraftingTest, CraftingChecksItsStacksAgainBeforeTakingFromThem) {
    // Two stone cells and a stick: the spade needs one stone and two sticks.
    const StackAddress stone = Give(ItemType::Block, 2, BlockType::Stone);
    const StackAddress sticks = Give(ItemType::OakStick, 2);
    ASSERT_TRUE(grid.PlaceInGrid(1, stone));
    ASSERT_TRUE(grid.PlaceInGrid(4, sticks));
    ASSERT_TRUE(grid.PlaceInGrid(7, sticks));
    ASSERT_EQ(OutputType(), ItemType::StoneSpade);

    // One stick leaves the stack behind the grid's back (dropped into a
    // chest): both cells can no longer be served.
    database.RemoveItems(sticks, 1);
    EXPECT_FALSE(grid.CraftItem());
    EXPECT_EQ(CountAt(sticks.type, sticks.index), 1);
    EXPECT_EQ(CountAt(stone.type, stone.index), 2);

    // The stick stack leaves altogether and another stack takes its place:
    // the cells do not take from a stack they were never given.
    database.RemoveItems(sticks, 1);
    // The new sticks get the very address of the old ones, which this assertion makes sure of. An
    // address alone therefore does not prove that it is still the same stack, even when type and
    // count would suffice.
    ASSERT_EQ(
        database.AddItem(InventoryType::Main, ItemType::OakStick, BlockType::Uncalculated, 5, true),
        sticks);
    EXPECT_FALSE(grid.CraftItem());
    // A failed take returns a default address, which callers can compare against.
    EXPECT_EQ(grid.TakeOutput(), StackAddress{});
    EXPECT_EQ(CountAt(sticks.type, sticks.index), 5);
    EXPECT_EQ(CountAt(stone.type, stone.index), 2);
}

// Four planks fill the lower right square, one for each cell, and make a bench. Item type Block
// alone does not say which block it is, so the recipe's sub type has to arrive as the stack's
// block type, and the name has to follow from it.
TEST_F(CraftingTest, TakingTheOutputStoresTheRecipesOutputAndSubType) {
    const StackAddress planks = Give(ItemType::Block, 4, BlockType::WoodenSteps);
    for (const int32_t cell : {4, 5, 7, 8}) {
        ASSERT_TRUE(grid.PlaceInGrid(cell, planks));
    }
    const StackAddress bench = grid.TakeOutput();
    ASSERT_NE(database.Stack(bench), nullptr);
    EXPECT_EQ(database.Stack(bench)->type, ItemType::Block);
    EXPECT_EQ(database.Stack(bench)->blockType, BlockType::CraftingBench);
    EXPECT_EQ(database.Stack(bench)->name, "Crafting Bench");
    // The planks' stack was used up and went away; the bench took its cell.
    EXPECT_EQ(bench, planks);
    // The new stack is also in the store, under a key made from its index, without a save being
    // asked for.
    EXPECT_EQ(saving.GetInt("count" + std::to_string(bench.index)), 1);
}

}  // namespace
