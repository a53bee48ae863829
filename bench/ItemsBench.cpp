// The items saved with a world (chests and furnaces, into and out of the
// store) and the recipe match run after every change of the crafting grid.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/BlockCatalogue.h"
#include "content/CraftingRecipes.h"
#include "content/ItemCatalogue.h"
#include "content/SmeltingCatalogue.h"
#include "engine/Log.h"
#include "items/ChestManager.h"
#include "items/Crafting.h"
#include "items/CraftingDatabase.h"
#include "items/FurnaceManager.h"
#include "items/ItemDatabase.h"
#include "persistence/Saving.h"
#include "world/BlockDatabase.h"

namespace {

using namespace Delvemark;
using Enums::ItemType;

// Times four world-scale item operations (saving and loading a thousand chests or furnaces) and
// one small one, the recipe match on a filled crafting grid. Each benchmark builds its own
// ItemWorld, fills it outside the timed loop and then repeats a single call or pass over the
// managers. The managers share one Saving store in a temporary folder and one item database, so
// they must be wired up before anything is registered. The load and recipe benchmarks check their
// end state after the loop and report an error if the work did not come out right.
constexpr int32_t Records = 1000;
constexpr int32_t ChestSlots = 27;

// The members are initialised in the order they are declared: saving needs folder, and chests and
// furnaces are built from items, so those must stay above them. The process id keeps two running
// benchmark programs apart, but two ItemWorlds alive in one process would share a folder, and the
// first to go would delete it.
struct ItemWorld {
    ItemWorld()
        : folder(std::filesystem::temp_directory_path() /
                 ("delvemark-items-bench-" + std::to_string(::getpid()))),
          saving(folder) {
        Engine::Log::SetConsoleEnabled(false);
        FillBlockDatabase(blocks);
        blocks.Start();
        Content::FillItemDatabase(items);
        items.store = &saving;
        items.StartWorld(true);
        chests.store = &saving;
        chests.chestCapacityBlockTypes = {BlockType::OakChest};
        chests.chestCapacities = {ChestSlots};
        furnaces.store = &saving;
        // A constant clock, so no time passes between two readings and every iteration sees the
        // furnaces at the same moment.
        furnaces.clock = [] { return 1000.0; };
        Content::FillFurnaceManager(furnaces);
    }
    ~ItemWorld() {
        // The error_code overload reports failure without throwing, which matters because an
        // exception leaving a destructor ends the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        // Cleared while blocks still exists, so the static pointer does not outlive this world's
        // database.
        BlockDatabase::Instance = nullptr;
    }

    // Gives each n its own cell by splitting it into 64 chunks per region, 8 by 8. For n = 100
    // that is region 1, chunk (4, 0, 4), and the block inside the chunk is always (1, 2, 3).
    static StoredCell CellOf(int32_t n) {
        return {Index(n / 64, 0, 0), Index(n % 8, 0, (n / 8) % 8), Index(1, 2, 3)};
    }

    // Every chest full: 27 stacks of mixed items and blocks.
    void FillChests() {
        for (int32_t n = 0; n < Records; n++) {
            chests.RegisterChest(CellOf(n), BlockType::OakChest);
            chests.OpenChest(CellOf(n));
            for (int32_t slot = 0; slot < ChestSlots; slot++) {
                // Even slots get stone and odd slots coal, with counts from 1 in slot 0 to 27 in
                // slot 26, so neighbouring stacks always differ.
                ItemData stack = slot % 2 == 0 ? ItemData(items.Definition(ItemType::Block),
                                                          BlockType::Stone, 1 + slot)
                                               : ItemData(items.Definition(ItemType::Coal),
                                                          BlockType::Uncalculated, 1 + slot);
                // Relies on the chest registered in this pass being the last entry of chestsData.
                chests.chestsData.back().contents[static_cast<size_t>(slot)] = std::move(stack);
            }
        }
    }

    // Every furnace smelting stone with coal, with some output.
    void FillFurnaces() {
        for (int32_t n = 0; n < Records; n++) {
            furnaces.RegisterFurnace(CellOf(n), true);
            furnaces.OpenFurnace(CellOf(n));
            // CurrentForge is dereferenced unchecked, so the furnace has to be opened first.
            furnaces.CurrentForge()->output =
                ItemData(items.Definition(ItemType::Block), BlockType::StoneTiles, 5);
            furnaces.ItemDropped(
                FurnaceManager::GridType::Fuel,
                ItemData(items.Definition(ItemType::Coal), BlockType::Uncalculated, 8));
            furnaces.ItemDropped(FurnaceManager::GridType::Input,
                                 ItemData(items.Definition(ItemType::Block), BlockType::Stone, 20));
        }
    }

    std::filesystem::path folder;
    Saving saving;
    BlockDatabase blocks;
    ItemDatabase items;
    ChestManager chests{items};
    FurnaceManager furnaces{items};
};

void BM_SaveThousandChests(benchmark::State& state) {
    ItemWorld world;
    world.FillChests();
    for (auto _ : state) {
        for (int32_t n = 0; n < Records; n++) {
            world.chests.SaveData(n);
        }
    }
}
BENCHMARK(BM_SaveThousandChests)->Unit(benchmark::kMillisecond);

void BM_LoadThousandChests(benchmark::State& state) {
    ItemWorld world;
    world.FillChests();
    for (auto _ : state) {
        world.chests.LoadData();
        benchmark::DoNotOptimize(world.chests.chestsData.data());
    }
    // Catches lost chests as well as a load that adds to the list instead of replacing it. Only
    // the state after the last iteration is looked at.
    if (world.chests.chestsData.size() != Records) {
        state.SkipWithError("not every chest came back");
    }
}
BENCHMARK(BM_LoadThousandChests)->Unit(benchmark::kMillisecond);

void BM_SaveThousandFurnaces(benchmark::State& state) {
    ItemWorld world;
    world.FillFurnaces();
    for (auto _ : state) {
        world.furnaces.SaveAll();
    }
}
BENCHMARK(BM_SaveThousandFurnaces)->Unit(benchmark::kMillisecond);

void BM_LoadThousandFurnaces(benchmark::State& state) {
    ItemWorld world;
    world.FillFurnaces();
    // Puts the finished furnaces in the store before timing starts, so the loop measures loading
    // alone.
    world.furnaces.SaveAll();
    for (auto _ : state) {
        world.furnaces.LoadData();
        benchmark::DoNotOptimize(world.furnaces.data.data());
    }
    if (world.furnaces.data.size() != Records) {
        state.SkipWithError("not every furnace came back");
    }
}
BENCHMARK(BM_LoadThousandFurnaces)->Unit(benchmark::kMillisecond);

// One grid change: a stone pickaxe's pattern with its last cell put in, so
// every recipe before it is tried and refused first.
void BM_RecipeMatchPerGridChange(benchmark::State& state) {
    ItemWorld world;
    CraftingDatabase recipes;
    Content::LoadCraftingRecipes(recipes);
    Crafting grid(world.items, recipes);
    grid.Show(true);
    const StackAddress stone =
        world.items.AddItem(InventoryType::Main, ItemType::Block, BlockType::Stone, 64, true);
    const StackAddress sticks = world.items.AddItem(InventoryType::Main, ItemType::OakStick,
                                                    BlockType::Uncalculated, 64, true);
    // Cells count row by row, three to a row: 0, 1 and 2 are the stone head, 4 is the centre and 7
    // the cell below it, which together make the handle.
    for (const int32_t cell : {0, 1, 2, 4}) {
        grid.PlaceInGrid(cell, cell == 4 ? sticks : stone);
    }
    grid.PlaceInGrid(7, sticks);
    for (auto _ : state) {
        // The grid already holds the whole pattern, so each iteration repeats the same match and
        // no stack is moved.
        grid.ItemDropped(7);
        benchmark::DoNotOptimize(grid.CurrentRecipe());
    }
    if (grid.CurrentRecipe() == nullptr || grid.CurrentRecipe()->output != ItemType::StonePickaxe) {
        state.SkipWithError("the pickaxe was not matched");
    }
}
BENCHMARK(BM_RecipeMatchPerGridChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
