// The loaders of the inventories, furnaces and chests, fed with arbitrary
// save files: whatever the store holds, loading, catching up, opening and
// saving again must stay inside the tables and the slots.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "content/BlockCatalogue.h"
#include "content/ItemCatalogue.h"
#include "content/SmeltingCatalogue.h"
#include "engine/Log.h"
#include "items/ChestManager.h"
#include "items/FurnaceManager.h"
#include "items/ItemDatabase.h"
#include "items/RecipeText.h"
#include "persistence/SaveFileText.h"
#include "persistence/Saving.h"
#include "world/BlockDatabase.h"

using namespace Delvemark;

namespace {

// The entry point keeps one static instance, so loading the catalogues is paid for once and the
// managers carry their state from one input to the next. `items` is declared before `furnaces` and
// `chests` because both are constructed from it.
struct Loaders {
    Loaders() : saving(std::filesystem::temp_directory_path() / "delvemark-fuzz-items") {
        Engine::Log::SetConsoleEnabled(false);
        FillBlockDatabase(blocks);
        blocks.Start();
        Content::FillItemDatabase(items);
        items.store = &saving;
        furnaces.store = &saving;
        // The lambda holds `this` and reads `now` at each call, so the object must stay where it
        // was built, and moving the fake time only takes an assignment.
        furnaces.clock = [this] { return now; };
        Content::FillFurnaceManager(furnaces);
        chests.store = &saving;
        chests.chestCapacityBlockTypes = {BlockType::OakChest, BlockType::StoneChest};
        chests.chestCapacities = {27, 27};
    }

    Saving saving;
    BlockDatabase blocks;
    ItemDatabase items;
    FurnaceManager furnaces{items};
    ChestManager chests{items};
    double now = 100.0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Loaders loaders;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The text is parsed into separate maps first. Only the int and string entries are then copied
    // into the store that the managers read.
    SaveStoreMaps maps;
    SaveFileText::Read(text, maps, "fuzz.sav");
    Saving& saving = loaders.saving;
    saving.SetSaveFileNumber(0);
    for (const auto& [key, value] : maps.intValues) {
        saving.SetInt(key, value);
    }
    for (const auto& [key, value] : maps.stringValues) {
        saving.SetString(key, value);
    }

    loaders.items.StartWorld(false);
    loaders.items.AddItem(InventoryType::None, Enums::ItemType::Coal, BlockType::Uncalculated, 3,
                          false);
    loaders.items.Save();

    // The furnace loop below pushes this time forward, and the struct outlives the input, so each
    // run has to start from the same moment again.
    loaders.now = 100.0;
    loaders.furnaces.LoadData();
    // Eight furnaces at most, which bounds the work for one input. The size is read again on each
    // pass, so the index stays valid if the list shrinks.
    for (size_t i = 0; i < loaders.furnaces.data.size() && i < 8; i++) {
        loaders.furnaces.OpenFurnace(loaders.furnaces.data[i].cell);
        // The jump comes between opening and updating, so the update faces a huge gap to catch up
        // on. After eight furnaces the time stands at 8,000,100.
        loaders.now += 1e6;
        loaders.furnaces.Update();
    }
    loaders.furnaces.SaveAll();
    // An input may leave no furnaces at all, and `front()` needs at least one element.
    if (!loaders.furnaces.data.empty()) {
        loaders.furnaces.DeleteFurnace(loaders.furnaces.data.front().cell, {});
    }

    loaders.chests.LoadData();
    for (size_t i = 0; i < loaders.chests.chestsData.size() && i < 8; i++) {
        loaders.chests.OpenChest(loaders.chests.chestsData[i].cell);
        // Passes an empty value for slot 0, so the save that follows comes after a change to the
        // open chest.
        loaders.chests.ItemChanged(0, std::nullopt);
        loaders.chests.SaveCurrentChest();
    }
    if (!loaders.chests.chestsData.empty()) {
        loaders.chests.DeleteChest(loaders.chests.chestsData.front().cell);
    }

    // Recipe text is read by the same kind of line reader.
    ParseRecipeText(text, "fuzz");
    return 0;
}
