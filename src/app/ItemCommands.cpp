/*
 * Checks item steps given as words, runs them on the game's item managers and reports each result
 * as JSON. CheckItemCommand tests word counts and numbers; RunItemCommand and its helpers then
 * index the words and dereference parsed values without testing again, so they must only get steps
 * that passed. Items are named by kind, and FindInInventory turns a name into the address of a
 * stack, which the managers then move or reference. A step that can't be done still returns its
 * result, with an "error" text or a false flag in it.
 */
#include "app/ItemCommands.h"

#include <charconv>
#include <functional>

#include <fmt/format.h>

#include "app/ItemGiving.h"
#include "items/ChestManager.h"
#include "items/Crafting.h"
#include "items/FurnaceManager.h"
#include "items/ItemDatabase.h"
#include "items/ItemNames.h"
#include "items/Stacks.h"

namespace Delvemark::App {

namespace {

using Grid = FurnaceManager::GridType;

constexpr std::string_view Summary =
    "inventory, quickbar SLOT ITEM, craft, grid CELL ITEM, grid clear, take, furnace [put "
    "input|fuel ITEM | take "
    "input|fuel|output | close], chest [put SLOT ITEM | take SLOT | close]";

// The number must fill the word: "12" gives 12, but "12a" stops at the letter and gives none. An
// empty word, a leading plus sign or a value too large for 32 bits gives none too; a minus sign is
// accepted.
std::optional<int32_t> Whole(std::string_view word) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// Knows all three cells, though CheckItemCommand lets "put" name just input and fuel.
std::optional<Grid> FurnaceCell(std::string_view word) {
    if (word == "input") {
        return Grid::Input;
    }
    if (word == "fuel") {
        return Grid::Fuel;
    }
    if (word == "output") {
        return Grid::Output;
    }
    return std::nullopt;
}

// A missing stack becomes JSON null rather than an empty object, which DescribeAt and AllStacks
// rely on to tell the two apart.
nlohmann::json Describe(const ItemData* stack) {
    if (stack == nullptr) {
        return nullptr;
    }
    // The item type of a block stack says only that it is a block, so its name comes from the
    // block type.
    return {{"item", stack->type == Enums::ItemType::Block ? BlockTypeName(stack->blockType)
                                                           : ItemTypeName(stack->type)},
            {"count", stack->count}};
}

nlohmann::json DescribeAt(const StackAddress& address) {
    nlohmann::json stack = Describe(FindStack(address));
    // Writing a key into a JSON null would turn it into an object, and an empty place would then
    // look like a stack.
    if (stack.is_object()) {
        stack["place"] = InventoryTypeName(address.type);
        // Counts from 0, so the quick bar's slot 1 is reported as index 0.
        stack["index"] = address.index;
    }
    return stack;
}

// The stack of that kind to take from: the quick bar first, then the main
// inventory, as a player reaches for it; `uses` says how many items of a
// stack are already spoken for (the crafting grid's cells), so a stack
// is passed over once it has none left.
std::optional<StackAddress> FindInInventory(
    const std::string& name, const std::function<int32_t(const StackAddress&)>& uses = nullptr) {
    const ItemDatabase* items = ItemDatabase::Instance;
    // An unknown name and a missing database both end as none, just like an item the player
    // doesn't have.
    const auto kind = items != nullptr ? ItemKindNamed(*items, name) : std::nullopt;
    if (!kind) {
        return std::nullopt;
    }
    for (const InventoryType type : {InventoryType::QuickBar, InventoryType::Main}) {
        const auto& list =
            type == InventoryType::QuickBar ? items->quickbarInventory : items->inventory;
        for (size_t i = 0; i < list.size(); i++) {
            const StackAddress address{type, static_cast<int32_t>(i)};
            // The order matters: the entry is tested before it is dereferenced, and `uses` is
            // asked last, only for stacks of the right kind.
            if (list[i] && !list[i]->IsEmpty() && list[i]->SameKind(kind->type, kind->blockType) &&
                (!uses || list[i]->count > uses(address))) {
                return address;
            }
        }
    }
    return std::nullopt;
}

// Keeps the fields already in the result, so a failed step still carries its name and line.
nlohmann::json Failed(nlohmann::json result, const std::string& why) {
    result["error"] = why;
    return result;
}

// Handles craft, grid and take. Unless it fails early, each ends with the state of the grid and
// its output after the step.
nlohmann::json RunCrafting(const std::vector<std::string>& words, nlohmann::json result) {
    Crafting* crafting = Crafting::Instance;
    if (crafting == nullptr) {
        return Failed(std::move(result), "there is no crafting grid");
    }
    if (words[0] == "craft") {
        crafting->Show(false);
    } else if (words[0] == "grid" && words[1] == "clear") {
        // Must be tested before the numbered form, where "clear" would parse to none and then be
        // dereferenced.
        crafting->ClearGrid();
    } else if (words[0] == "grid") {
        const int32_t cell = *Whole(words[1]);
        // Grid cells refer to a source stack, so its count alone doesn't show what is spoken for.
        // With a stack of 2 and two cells pointing to it, 2 > 2 fails and the search moves on to
        // the next stack.
        const auto source = FindInInventory(words[2], [crafting](const StackAddress& address) {
            int32_t cells = 0;
            for (const auto& reference : crafting->craftingGridData) {
                cells += reference && reference->source == address ? 1 : 0;
            }
            return cells;
        });
        result["cell"] = cell;
        // The address is dereferenced only if one was found. A refusal by PlaceInGrid shows as
        // "placed" false without an error; a missing item gets both.
        result["placed"] = source && crafting->PlaceInGrid(cell, *source);
        if (!source) {
            return Failed(std::move(result), fmt::format("no {} in the inventory", words[2]));
        }
    } else if (words[0] == "take") {
        const StackAddress made = crafting->TakeOutput();
        // Describes the whole stack at the returned address, so its count may include items that
        // were there before.
        result["made"] = DescribeAt(made);
    }
    result["fullGrid"] = crafting->FullGrid();
    result["output"] =
        Describe(crafting->craftingOutputData ? &*crafting->craftingOutputData : nullptr);
    return result;
}

// A bare "furnace" matches none of the branches and only reports.
nlohmann::json RunFurnace(const std::vector<std::string>& words, nlohmann::json result) {
    FurnaceManager* furnaces = FurnaceManager::Instance;
    FurnaceData* forge = furnaces != nullptr ? furnaces->CurrentForge() : nullptr;
    if (forge == nullptr) {
        return Failed(std::move(result), "no furnace was opened");
    }
    if (words.size() > 1 && words[1] == "put") {
        const auto source = FindInInventory(words[3]);
        // A missing item and a refused put share one error text, so the message doesn't tell them
        // apart.
        if (!source || !furnaces->PutFromInventory(*FurnaceCell(words[2]), *source)) {
            return Failed(std::move(result), fmt::format("no {} in the inventory", words[3]));
        }
    } else if (words.size() > 1 && words[1] == "take") {
        result["taken"] = DescribeAt(furnaces->TakeToInventory(*FurnaceCell(words[2])));
    } else if (words.size() > 1 && words[1] == "close") {
        furnaces->CloseGUI();
    }
    forge = furnaces->CurrentForge();
    result["smelting"] = forge->Smelting();
    result["burning"] = forge->burningFuel;
    // Each cell is optional: an empty one is passed as a null pointer and reported as JSON null.
    result["input"] = Describe(forge->input ? &*forge->input : nullptr);
    result["fuel"] = Describe(forge->fuel ? &*forge->fuel : nullptr);
    result["output"] = Describe(forge->output ? &*forge->output : nullptr);
    return result;
}

// As with the furnace, a bare "chest" changes nothing and lists the slots.
nlohmann::json RunChest(const std::vector<std::string>& words, nlohmann::json result) {
    ChestManager* chests = ChestManager::Instance;
    ChestData* chest = chests != nullptr ? chests->CurrentChest() : nullptr;
    if (chest == nullptr) {
        return Failed(std::move(result), "no chest is open");
    }
    if (words.size() > 1 && words[1] == "put") {
        const auto source = FindInInventory(words[3]);
        // The slot number is passed on unchanged, counting from 0 as in the list below, unlike the
        // quick bar's, which counts from 1.
        if (!source || !chests->PutFromInventory(*Whole(words[2]), *source)) {
            return Failed(std::move(result),
                          fmt::format("no {} in the inventory, or no slot {}", words[3], words[2]));
        }
    } else if (words.size() > 1 && words[1] == "take") {
        result["taken"] = DescribeAt(chests->TakeToInventory(*Whole(words[2])));
    } else if (words.size() > 1 && words[1] == "close") {
        // Saved first, while the chest is still the current one.
        chests->SaveCurrentChest();
        chests->CloseChest();
    }
    nlohmann::json slots = nlohmann::json::array();
    for (size_t i = 0; i < chest->contents.size(); i++) {
        // Each slot adds an entry, null when there is no stack, so positions in the array match
        // slot numbers.
        slots.push_back(Describe(chests->Stack({InventoryType::Chest, static_cast<int32_t>(i)})));
    }
    result["slots"] = std::move(slots);
    return result;
}

}  // namespace

// A new verb needs a branch in CheckItemCommand as well, and one in RunItemCommand, which sends
// any verb it doesn't name to RunCrafting.
bool IsItemCommand(std::string_view verb) {
    return verb == "inventory" || verb == "quickbar" || verb == "craft" || verb == "grid" ||
           verb == "take" || verb == "furnace" || verb == "chest";
}

// Returns none when the step is well formed and the error text otherwise. It looks only at the
// words, not at the game's state, so a step that passes can still fail when run.
std::optional<std::string> CheckItemCommand(const std::vector<std::string_view>& words) {
    // An empty list gives an empty verb, which matches no branch and is reported as an error.
    const std::string_view verb = words.empty() ? std::string_view() : words[0];
    const size_t n = words.size();
    bool sound = false;
    if (verb == "inventory" || verb == "craft" || verb == "take") {
        sound = n == 1;
    } else if (verb == "quickbar") {
        // The count is tested first, so words[1] is read only when it exists. Slots start at 1,
        // with no upper limit checked here.
        sound = n == 3 && Whole(words[1]) && *Whole(words[1]) >= 1;
    } else if (verb == "grid") {
        // Cells run from 0 to 8: "8" passes and "9" doesn't.
        sound = (n == 2 && words[1] == "clear") ||
                (n == 3 && Whole(words[1]) && *Whole(words[1]) >= 0 && *Whole(words[1]) < 9);
    } else if (verb == "furnace") {
        sound = n == 1 || (n == 2 && words[1] == "close") ||
                (n == 3 && words[1] == "take" && FurnaceCell(words[2])) ||
                (n == 4 && words[1] == "put" && (words[2] == "input" || words[2] == "fuel"));
    } else if (verb == "chest") {
        // Any whole number passes as a slot, since the size of the chest isn't known here.
        sound = n == 1 || (n == 2 && words[1] == "close") ||
                (n == 3 && words[1] == "take" && Whole(words[2])) ||
                (n == 4 && words[1] == "put" && Whole(words[2]));
    }
    if (sound) {
        return std::nullopt;
    }
    return fmt::format("\"{}\" is not an item step (item steps: {})", verb, Summary);
}

nlohmann::json RunItemCommand(const std::vector<std::string>& words, int line) {
    nlohmann::json result = {{"step", words[0]}, {"line", line}};
    if (words[0] == "inventory") {
        result["stacks"] = AllStacks();
        return result;
    }
    if (words[0] == "quickbar") {
        ItemDatabase* items = ItemDatabase::Instance;
        const auto source = FindInInventory(words[2]);
        // Slot 3 in the step is index 2 in the list.
        const StackAddress slot{InventoryType::QuickBar, *Whole(words[1]) - 1};
        result["moved"] = items != nullptr && source && items->MoveStack(*source, slot);
        // Read after the move, so it shows what the slot holds now, whether or not anything moved.
        result["slot"] = DescribeAt(slot);
        return result;
    }
    if (words[0] == "furnace") {
        return RunFurnace(words, std::move(result));
    }
    if (words[0] == "chest") {
        return RunChest(words, std::move(result));
    }
    // What remains is craft, grid and take.
    return RunCrafting(words, std::move(result));
}

nlohmann::json AllStacks() {
    nlohmann::json stacks = nlohmann::json::array();
    const auto add = [&stacks](InventoryType type, size_t count) {
        for (size_t i = 0; i < count; i++) {
            nlohmann::json stack = DescribeAt({type, static_cast<int32_t>(i)});
            // Empty places are left out; the place and index in each entry still say where a stack
            // lies.
            if (!stack.is_null()) {
                stacks.push_back(std::move(stack));
            }
        }
    };
    if (const ItemDatabase* items = ItemDatabase::Instance) {
        add(InventoryType::QuickBar, items->quickbarInventory.size());
        add(InventoryType::Main, items->inventory.size());
    }
    add(InventoryType::CraftingGrid, Crafting::CellCount);
    add(InventoryType::CraftingOutput, 1);
    for (const InventoryType type :
         {InventoryType::FurnaceInput, InventoryType::FurnaceFuel, InventoryType::FurnaceOutput}) {
        add(type, 1);
    }
    // The number of slots comes from the open chest itself, so without one there is nothing to
    // count.
    if (ChestManager::Instance != nullptr && ChestManager::Instance->CurrentChest() != nullptr) {
        add(InventoryType::Chest, ChestManager::Instance->CurrentChest()->contents.size());
    }
    return stacks;
}

std::string ItemCommandSummary() {
    return std::string(Summary);
}

}  // namespace Delvemark::App
