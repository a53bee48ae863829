/*
 * Tests how furnaces smelt, burn fuel, change their look, survive saving and loading, and exchange
 * stacks with the inventory. The fixture configures a manager with three recipes, two fuels, a
 * fake for the blocks in the world and a clock that is a plain number. A test typically registers
 * and opens a furnace, drops fuel and input into it, then moves the clock on, either in small
 * frames with an update after each or in one jump while no furnace is open. Tests of loading build
 * a second manager over the same database and store, so it reads what the first one wrote.
 */
#include <map>
#include <string>
#include <tuple>

#include "engine/Log.h"
#include "items/BlockLooks.h"
#include "items/FurnaceManager.h"
#include "items/ItemsFixture.h"

namespace {

using namespace ItemTests;
using Delvemark::FurnaceData;
using Delvemark::FurnaceManager;
using Delvemark::Index;
using Delvemark::StoredCell;
using Grid = FurnaceManager::GridType;

// Chunks that are there or not, and the looks written into them.
class FakeLooks : public Delvemark::BlockLooks {
public:
    // While this is false a write is refused and leaves no trace, but BlockAt still answers from
    // what was written before.
    bool available = true;
    // Keyed by chunk alone, with region and block position ignored, so two furnaces in one chunk
    // would overwrite each other's look. CellOf keeps them apart by putting different numbers into
    // different chunks.
    std::map<std::tuple<int32_t, int32_t, int32_t>, BlockType> written;
    bool TrySetBlock(const Index&, const Index& chunk, const Index&, BlockType type) override {
        if (!available) {
            return false;
        }
        written[{chunk.x, chunk.y, chunk.z}] = type;
        return true;
    }
    BlockType BlockAt(const Index&, const Index& chunk, const Index&) override {
        const auto found = written.find({chunk.x, chunk.y, chunk.z});
        // A chunk without a write reads as Uncalculated, so a missing write can't pass for Furnace
        // or FurnaceLit.
        return found == written.end() ? BlockType::Uncalculated : found->second;
    }
};

class FurnaceTest : public ItemsFixture {
protected:
    // Configure takes the addresses of members declared further down. That works because all
    // members are built before the constructor body runs.
    FurnaceTest() { Configure(furnaces); }

    // Gives a manager the same clock, looks, store, recipes and fuels as the fixture's own. A
    // manager built inside a test needs this before LoadData, because the store to read from is
    // set here.
    void Configure(FurnaceManager& manager) {
        // Reads now at the moment of the call, so a test moves time for any configured manager by
        // changing that one field.
        manager.clock = [this] { return now; };
        manager.looks = &looks;
        manager.store = &saving;
        Delvemark::SmeltingData stone;
        stone.itemType = ItemType::Block;
        stone.blockType = BlockType::Stone;
        stone.outputType = ItemType::Block;
        stone.outputBlockType = BlockType::StoneTiles;
        stone.smeltingTime = 10.0f;
        stone.outputCount = 1;
        manager.AddSmeltingData(stone);
        // Copies the stone recipe, so wood also takes 10 s and makes one item. Its output is no
        // block and therefore gets Uncalculated as block type.
        Delvemark::SmeltingData wood = stone;
        wood.blockType = BlockType::OakWood;
        wood.outputType = ItemType::Coal;
        wood.outputBlockType = BlockType::Uncalculated;
        manager.AddSmeltingData(wood);
        // Starts from the stone recipe as well, but takes 5 s and gives two bars at a time, which
        // lets an output jump from 63 to 65.
        Delvemark::SmeltingData iron = stone;
        iron.blockType = BlockType::Iron;
        iron.outputType = ItemType::IronBar;
        iron.outputBlockType = BlockType::Uncalculated;
        iron.smeltingTime = 5.0f;
        iron.outputCount = 2;
        manager.AddSmeltingData(iron);
        Delvemark::HeatSourceData coal;
        coal.itemType = ItemType::Coal;
        // Efficiency divides the recipe's time: stone needs 10 / 2 = 5 s over coal and 10 / 1 = 10
        // s over a stick. The burning time is not divided, so one coal lasts its full 80 s, enough
        // for 16 stones.
        coal.smeltingEfficiency = 2.0f;
        coal.burningTime = 80.0f;
        manager.AddHeatSource(coal);
        Delvemark::HeatSourceData stick;
        stick.itemType = ItemType::OakStick;
        stick.smeltingEfficiency = 1.0f;
        stick.burningTime = 5.0f;
        manager.AddHeatSource(stick);
    }

    static StoredCell CellOf(int32_t chunkX) {
        return {Index(0, 0, 0), Index(chunkX, 0, 0), Index(1, 2, 3)};
    }

    // A furnace at chunk x = chunkX, made current, with its cells filled.
    FurnaceData& Furnace(int32_t chunkX, std::optional<ItemData> input,
                         std::optional<ItemData> fuel,
                         std::optional<ItemData> output = std::nullopt) {
        furnaces.RegisterFurnace(CellOf(chunkX), true);
        furnaces.OpenFurnace(CellOf(chunkX));
        FurnaceData& forge = *furnaces.CurrentForge();
        // Set directly and before the drops, because smelting can start inside ItemDropped,
        // without an Update, and must already see this output.
        forge.output = std::move(output);
        // Fuel goes in before input, so the input drop finds it there. An absent stack is skipped,
        // not dropped as an empty one.
        if (fuel) {
            furnaces.ItemDropped(Grid::Fuel, *fuel);
        }
        if (input) {
            furnaces.ItemDropped(Grid::Input, *input);
        }
        // The reference leads into the manager's own data, so a test sees later changes through it
        // and can overwrite a cell behind the manager's back. The furnace stays open.
        return *furnaces.CurrentForge();
    }
    // Frames of 1/10 s up to the given time.
    void RunUntil(double until) {
        // Adding 0.1 again and again gathers rounding errors. The small slack keeps a sum that
        // falls a hair short of the target from causing one frame too many.
        while (now + 1e-9 < until) {
            now += 0.1;
            furnaces.Update();
        }
    }
    static int32_t Count(const std::optional<ItemData>& stack) { return stack ? stack->count : 0; }

    double now = 1000.0;
    FakeLooks looks;
    FurnaceManager furnaces{database};
};

TEST_F(FurnaceTest, AFuelTwiceAsEfficientSmeltsAnItemEveryFiveSeconds) {
    FurnaceData& forge =
        Furnace(0, MakeStack(ItemType::Block, 10, BlockType::Stone), MakeStack(ItemType::Coal, 5));
    ASSERT_TRUE(forge.Smelting());
    EXPECT_EQ(forge.SmeltingTimePerBlock(), 5.0);
    // Already lit although no frame has run: the drops alone start smelting and change the look.
    EXPECT_EQ(looks.BlockAt({}, Index(0, 0, 0), {}), BlockType::FurnaceLit);
    // The first stone is due at 1000 + 5 = 1005, so 1004.9 is just short of it and 1005.2 just
    // past. By 1015.2 the stones due at 1005, 1010 and 1015 are done, which leaves 10 - 3 = 7.
    RunUntil(1004.9);
    EXPECT_EQ(Count(forge.output), 0);
    RunUntil(1005.2);
    EXPECT_EQ(Count(forge.output), 1);
    RunUntil(1015.2);
    EXPECT_EQ(Count(forge.output), 3);
    EXPECT_EQ(Count(forge.input), 7);
    EXPECT_EQ(forge.output->blockType, BlockType::StoneTiles);
}

TEST_F(FurnaceTest, OpenedAfterTwentyThreeSecondsThreeItemsAreDoneAtOnce) {
    FurnaceData& forge =
        Furnace(0, MakeStack(ItemType::Block, 3, BlockType::Stone), MakeStack(ItemType::Coal, 5));
    // With no furnace open and no Update called, the 23 s go by unprocessed until OpenFurnace
    // catches up with them.
    furnaces.currentForgeIndex = -1;
    now += 23.0;
    ASSERT_TRUE(furnaces.OpenFurnace(CellOf(0)));
    EXPECT_EQ(Count(forge.output), 3);
    EXPECT_FALSE(forge.input.has_value());
    EXPECT_FALSE(forge.Smelting());
    // The three stones end after 5, 10 and 15 s. The checked time stays at the end of the third,
    // 23 - 15 = 8 s before now, and is not pulled up to now when the input runs out.
    EXPECT_DOUBLE_EQ(forge.lastSmeltingTimeChecked, now - 8.0);
    EXPECT_EQ(looks.BlockAt({}, Index(0, 0, 0), {}), BlockType::Furnace);
}

TEST_F(FurnaceTest, TheLastItemMayCarryTheOutputPastItsMaximum) {
    ItemData bars = MakeStack(ItemType::IronBar, 63);
    FurnaceData& forge = Furnace(0, MakeStack(ItemType::Block, 5, BlockType::Iron),
                                 MakeStack(ItemType::OakStick, 10), bars);
    ASSERT_TRUE(forge.Smelting());
    // Iron over a stick takes 5 / 1 = 5 s, so 20 s would do for four blocks. Only one is smelted:
    // at 63 bars it may still go ahead, its two bars make 65, and then smelting stops with 4
    // blocks left.
    RunUntil(now + 20.0);
    EXPECT_EQ(Count(forge.output), 65);
    EXPECT_EQ(Count(forge.input), 4);
    EXPECT_FALSE(forge.Smelting());
}

TEST_F(FurnaceTest, AnotherInputStopsSmeltingAndDoesNotConvertEvenAfterReloading) {
    FurnaceData& forge =
        Furnace(0, MakeStack(ItemType::Block, 10, BlockType::Stone), MakeStack(ItemType::Coal, 5));
    RunUntil(now + 5.2);
    ASSERT_EQ(Count(forge.output), 1);
    // The stone is swapped for wood while tiles wait in the output.
    forge.input = MakeStack(ItemType::Block, 10, BlockType::OakWood);
    // The input was overwritten without ItemDropped, so the manager can only notice in Update.
    // Wood makes Coal, which can't join the StoneTiles in the output, so nothing is converted.
    RunUntil(now + 30.0);
    EXPECT_FALSE(forge.Smelting());
    // A regular drop starts nothing either while the tiles are still in the output. The count
    // stays at 10, so this drop is not added to the wood already there.
    furnaces.ItemDropped(Grid::Input, MakeStack(ItemType::Block, 10, BlockType::OakWood));
    EXPECT_FALSE(forge.Smelting());
    RunUntil(now + 30.0);
    EXPECT_EQ(Count(forge.output), 1);
    EXPECT_EQ(forge.output->blockType, BlockType::StoneTiles);
    EXPECT_EQ(Count(forge.input), 10);

    furnaces.SaveAll();
    FurnaceManager reloaded(database);
    Configure(reloaded);
    reloaded.LoadData();
    ASSERT_EQ(reloaded.data.size(), 1u);
    EXPECT_FALSE(reloaded.data[0].Smelting());
    // An hour would be enough for all ten pieces of wood, so catching up on opening has to respect
    // the occupied output as well.
    now += 3600.0;
    ASSERT_TRUE(reloaded.OpenFurnace(CellOf(0)));
    reloaded.Update();
    EXPECT_EQ(Count(reloaded.data[0].output), 1);
    EXPECT_EQ(Count(reloaded.data[0].input), 10);
    // The local manager is destroyed at the end of this test, so the shared instance must point at
    // the fixture's manager again.
    FurnaceManager::Instance = &furnaces;
}

TEST_F(FurnaceTest, NoFuelBurnsAfterSmeltingStopped) {
    FurnaceData& forge = Furnace(0, MakeStack(ItemType::Block, 2, BlockType::Stone),
                                 MakeStack(ItemType::OakStick, 10));
    // Two items of ten seconds each; each stick lasts five.
    RunUntil(now + 300.0);
    // Stone over sticks takes 10 s, so both are done after 20 s. The remaining 280 s must not cost
    // any more fuel.
    EXPECT_EQ(Count(forge.output), 2);
    EXPECT_FALSE(forge.Smelting());
    EXPECT_FALSE(forge.burningFuel);
    // Three sticks burnt while smelting, the fourth burning at the stop.
    EXPECT_EQ(Count(forge.fuel), 6);
}

TEST_F(FurnaceTest, AWeekAwayIsCaughtUpAtOnce) {
    FurnaceData& forge =
        Furnace(0, MakeStack(ItemType::Block, 64, BlockType::Stone), MakeStack(ItemType::Coal, 64));
    // Nothing is open during the jump, so opening has to work off a week at once. The input runs
    // out long before the time does.
    furnaces.currentForgeIndex = -1;
    now += 7.0 * 24 * 3600;
    ASSERT_TRUE(furnaces.OpenFurnace(CellOf(0)));
    furnaces.Update();
    EXPECT_EQ(Count(forge.output), 64);
    EXPECT_FALSE(forge.input.has_value());
    EXPECT_FALSE(forge.burningFuel);
    // 64 items of 5 s are 320 s: four coals of 80 s.
    EXPECT_EQ(Count(forge.fuel), 60);

    // The fuel limits smelting too: three sticks are fifteen seconds, one item.
    FurnaceData& short_ = Furnace(1, MakeStack(ItemType::Block, 64, BlockType::Stone),
                                  MakeStack(ItemType::OakStick, 3));
    furnaces.currentForgeIndex = -1;
    now += 7.0 * 24 * 3600;
    ASSERT_TRUE(furnaces.OpenFurnace(CellOf(1)));
    furnaces.Update();
    // The sticks leave 5 s of heat after the first stone, half of what a second one needs. That
    // heat is spent without giving any output.
    EXPECT_EQ(Count(short_.output), 1);
    EXPECT_FALSE(short_.fuel.has_value());
    EXPECT_FALSE(short_.Smelting());
}

TEST_F(FurnaceTest, TheLastFuelItemStopsSmeltingAndEmptiesTheFuelCell) {
    FurnaceData& forge = Furnace(0, MakeStack(ItemType::Block, 10, BlockType::Stone),
                                 MakeStack(ItemType::OakStick, 1));
    // The stick lasts 5 s but a stone needs 10, so the fire goes out halfway. All ten stones
    // remain, because an input item is only used up when its output is made.
    RunUntil(now + 6.0);
    EXPECT_FALSE(forge.fuel.has_value());
    EXPECT_FALSE(forge.Smelting());
    EXPECT_FALSE(forge.burningFuel);
    EXPECT_EQ(Count(forge.input), 10);
}

TEST_F(FurnaceTest, StoredProgressComesBackInHundredths) {
    Furnace(0, MakeStack(ItemType::Block, 10, BlockType::Stone), MakeStack(ItemType::Coal, 5));
    // Overwrites the progress that setting up the furnace has already stored, without an explicit
    // save. 250 stands for 2.5 s into the current stone, 1234 for 12.34 s into the current coal.
    saving.SetInt("furnace0smeltingTime", 250);
    saving.SetInt("furnace0burningTime", 1234);
    FurnaceManager reloaded(database);
    Configure(reloaded);
    reloaded.LoadData();
    ASSERT_EQ(reloaded.data.size(), 1u);
    EXPECT_TRUE(reloaded.data[0].Smelting());
    // Loading turns the elapsed time back into a moment on the clock by subtracting it from now,
    // so smelting goes on from where it was.
    EXPECT_DOUBLE_EQ(reloaded.data[0].lastSmeltingTimeChecked, now - 2.5);
    EXPECT_DOUBLE_EQ(reloaded.data[0].lastBurningTimeChecked, now - 12.34);
    EXPECT_EQ(reloaded.currentForgeIndex, -1);
    now += 1.0;
    // One more second makes 2.5 + 1.0 = 3.5 s, stored as 350. No Update has run, so saving must
    // take the progress from the clock itself.
    reloaded.SaveData(0);
    EXPECT_EQ(saving.GetInt("furnace0smeltingTime"), 350);
    FurnaceManager::Instance = &furnaces;
}

TEST_F(FurnaceTest, HostileStoredFurnacesAreReadSafely) {
    // Furnace 0 has an ordinary cell, but each of its stacks is spoiled in one field: an input
    // type of -1, a fuel block type of 900 and a negative output count. The stacks must load as
    // empty while the furnace itself is kept.
    saving.SetIndex("furnace0", Index(1, 2, 3));
    saving.SetIndex("furnaceChunk0", Index(0, 0, 0));
    saving.SetIndex("furnaceRegion0", Index(0, 0, 0));
    saving.SetInt("furnace0inputType", -1);
    saving.SetInt("furnace0inputSubType", 0);
    saving.SetInt("furnace0inputCount", 5);
    saving.SetInt("furnace0heatItemType", static_cast<int32_t>(ItemType::Coal));
    saving.SetInt("furnace0heatBlockType", 900);
    saving.SetInt("furnace0heatSourceCount", 5);
    saving.SetInt("furnace0outputType", static_cast<int32_t>(ItemType::Block));
    saving.SetInt("furnace0outputSubType", static_cast<int32_t>(BlockType::StoneTiles));
    saving.SetInt("furnace0outputCount", -2000000000);
    // Furnace 1 has usable item types but a cell, a fuel count and times far out of range. It must
    // still load and count as smelting.
    saving.SetIndex("furnace1", Index(-2000000000, 7, 2000000000));
    saving.SetIndex("furnaceChunk1", Index(2000000000, 0, 0));
    saving.SetInt("furnace1inputType", static_cast<int32_t>(ItemType::Block));
    saving.SetInt("furnace1inputSubType", static_cast<int32_t>(BlockType::Stone));
    saving.SetInt("furnace1inputCount", 3);
    saving.SetInt("furnace1smeltingTime", 2000000000);
    saving.SetInt("furnace1heatItemType", static_cast<int32_t>(ItemType::Coal));
    saving.SetInt("furnace1heatBlockType", 0);
    saving.SetInt("furnace1heatSourceCount", 2000000000);
    saving.SetInt("furnace1burningTime", -2000000000);
    Engine::LogCapture log;
    furnaces.LoadData();
    ASSERT_EQ(furnaces.data.size(), 2u);
    EXPECT_FALSE(furnaces.data[0].input.has_value());
    EXPECT_FALSE(furnaces.data[0].fuel.has_value());
    EXPECT_FALSE(furnaces.data[0].output.has_value());
    EXPECT_FALSE(furnaces.data[0].Smelting());
    EXPECT_TRUE(furnaces.data[1].Smelting());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 4u);
    // A cell outside the world is never written.
    EXPECT_EQ(looks.written.count({2000000000, 0, 0}), 0u);
    ASSERT_TRUE(furnaces.OpenFurnace(furnaces.data[1].cell));
    // Ten million seconds on top of the stored progress still yield no more than the three stones
    // in the input.
    now += 1e7;
    furnaces.Update();
    EXPECT_EQ(Count(furnaces.data[1].output), 3);
}

TEST_F(FurnaceTest, BadRecipesAndFuelsAreRefused) {
    Delvemark::SmeltingData noTime;
    noTime.itemType = ItemType::Coal;
    noTime.outputType = ItemType::IronBar;
    noTime.smeltingTime = 0.0f;
    // Each recipe copies the one before, mends its fault and adds another, so the field under test
    // goes from a time of 0 to an output count of 0 to an output of None.
    Delvemark::SmeltingData noOutput = noTime;
    noOutput.smeltingTime = 1.0f;
    noOutput.outputCount = 0;
    Delvemark::SmeltingData nothingMade = noOutput;
    nothingMade.outputCount = 1;
    nothingMade.outputType = ItemType::None;
    Delvemark::HeatSourceData noEfficiency;
    noEfficiency.smeltingEfficiency = 0.0f;
    Delvemark::HeatSourceData noBurning;
    noBurning.burningTime = -1.0f;
    Engine::LogCapture log;
    EXPECT_FALSE(furnaces.AddSmeltingData(noTime));
    EXPECT_FALSE(furnaces.AddSmeltingData(noOutput));
    EXPECT_FALSE(furnaces.AddSmeltingData(nothingMade));
    EXPECT_FALSE(furnaces.AddHeatSource(noEfficiency));
    EXPECT_FALSE(furnaces.AddHeatSource(noBurning));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 5u);
}

TEST_F(FurnaceTest, DeletingAFurnaceDropsItsStacksAndNumbersTheRestDown) {
    std::vector<std::tuple<ItemType, int32_t, glm::vec3>> drops;
    database.dropItem = [&](ItemType type, BlockType, int32_t count, const glm::vec3& at) {
        drops.emplace_back(type, count, at);
    };
    // A constant 0.75 makes the scatter of the drops predictable: it selects the plus side and a
    // shift of 0.75 / 2 = 0.375 on x and z, while y stays as given.
    database.randomValue = [] { return 0.75f; };
    Furnace(0, std::nullopt, std::nullopt);
    Furnace(1, MakeStack(ItemType::Block, 4, BlockType::Stone), MakeStack(ItemType::Coal, 3));
    Furnace(2, std::nullopt, MakeStack(ItemType::OakStick, 7));
    // Long enough for one stone in furnace 1, but furnace 2 was opened last and is the current
    // one, so furnace 1 is not brought up to date and has no output.
    RunUntil(now + 5.2);
    ASSERT_EQ(furnaces.currentForgeIndex, 2);

    // Its output has nothing yet: only the input and the fuel drop.
    furnaces.DeleteFurnace(CellOf(1), {10, 20, 30});
    ASSERT_EQ(drops.size(), 2u);
    for (const auto& [type, count, at] : drops) {
        EXPECT_EQ(at, glm::vec3(10.375f, 20, 30.375f));
    }
    ASSERT_EQ(furnaces.data.size(), 2u);
    // Furnace 2 becomes number 1, and the open index has to follow it or it would point past the
    // end.
    EXPECT_EQ(furnaces.currentForgeIndex, 1);
    EXPECT_EQ(furnaces.CurrentForge()->cell, CellOf(2));
    EXPECT_EQ(saving.GetIndex("furnaceChunk1"), Index(2, 0, 0));
    EXPECT_EQ(saving.GetInt("furnace1heatSourceCount"), 7);
    // The deleted furnace had an input and the one that takes over its number has none. A key left
    // behind would give that furnace stone on the next load.
    EXPECT_FALSE(saving.HasKey("furnace1inputType"));
    EXPECT_FALSE(saving.HasIndex("furnace2"));
    EXPECT_FALSE(saving.HasKey("furnace2heatItemType"));

    // This time the open furnace itself goes, which leaves none open.
    furnaces.DeleteFurnace(CellOf(2), {});
    EXPECT_EQ(furnaces.currentForgeIndex, -1);
    FurnaceManager reloaded(database);
    Configure(reloaded);
    reloaded.LoadData();
    ASSERT_EQ(reloaded.data.size(), 1u);
    EXPECT_EQ(reloaded.data[0].cell, CellOf(0));
    FurnaceManager::Instance = &furnaces;
}

TEST_F(FurnaceTest, TheLookIsWrittenOnceTheChunkIsThere) {
    Furnace(0, MakeStack(ItemType::Block, 10, BlockType::Stone), MakeStack(ItemType::Coal, 5));
    // Stores the furnace, then the look written during setup is forgotten, so a look found later
    // can only come from the second manager.
    furnaces.SaveAll();
    looks.written.clear();
    looks.available = false;
    FurnaceManager reloaded(database);
    Configure(reloaded);
    reloaded.LoadData();
    // The refused write must stay pending: this Update achieves nothing, and the next one tries
    // again once the chunk is there. The furnace need not be open for that.
    reloaded.Update();
    EXPECT_TRUE(looks.written.empty());
    looks.available = true;
    reloaded.Update();
    EXPECT_EQ(looks.BlockAt({}, Index(0, 0, 0), {}), BlockType::FurnaceLit);
    FurnaceManager::Instance = &furnaces;
}

TEST_F(FurnaceTest, StacksMoveBetweenTheInventoryAndTheFurnace) {
    furnaces.RegisterFurnace(CellOf(0), true);
    // Registering the same cell again must not add a second furnace.
    furnaces.RegisterFurnace(CellOf(0), true);
    ASSERT_EQ(furnaces.data.size(), 1u);
    ASSERT_TRUE(furnaces.OpenFurnace(CellOf(0)));
    const StackAddress stone =
        database.AddItem(InventoryType::Main, ItemType::Block, BlockType::Stone, 3, true);
    const StackAddress coal =
        database.AddItem(InventoryType::Main, ItemType::Coal, BlockType::Uncalculated, 2, true);
    ASSERT_TRUE(furnaces.PutFromInventory(Grid::Input, stone));
    ASSERT_TRUE(furnaces.PutFromInventory(Grid::Fuel, coal));
    EXPECT_EQ(database.Stack(stone), nullptr);
    EXPECT_TRUE(furnaces.CurrentForge()->Smelting());
    // Three stones at 5 s each are done after 15 s, so the whole result is ready to be taken in
    // one go.
    RunUntil(now + 16.0);
    const StackAddress tiles = furnaces.TakeToInventory(Grid::Output);
    ASSERT_NE(database.Stack(tiles), nullptr);
    EXPECT_EQ(database.Stack(tiles)->blockType, BlockType::StoneTiles);
    EXPECT_EQ(database.Stack(tiles)->count, 3);
    // Taking everything leaves a cell without a stack, not a stack with a count of 0.
    EXPECT_EQ(furnaces.Stack({InventoryType::FurnaceOutput, 0}), nullptr);
}

}  // namespace
