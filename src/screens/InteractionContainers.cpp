/*
 * Connects block behaviours to the crafting screen and to the chest and furnace managers. Each
 * block is first turned into a stored cell, the key its record is found by; without a cell or a
 * manager the call does nothing. A successful opening is noted in one field, which CloseScreen
 * uses to choose what to close.
 */
#include "items/ChestManager.h"
#include "items/Crafting.h"
#include "items/FurnaceManager.h"
#include "screens/InteractionHands.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"

// The containers the block behaviours open, register and remove.
namespace Delvemark::Screens {

namespace {

// A block's cell as furnace and chest records name it; none without a chunk.
std::optional<StoredCell> CellOf(const BlockInfo& block) {
    // The region and chunk indices are read from the chunk, so a block without one has no key.
    if (!block.chunk) {
        return std::nullopt;
    }
    return StoredCell{block.chunk->regionIndex, block.chunk->chunkIndex, block.index};
}

}  // namespace

void InteractionHands::OpenCraftingScreen() {
    if (crafting != nullptr) {
        crafting->Show(true);
        open = Container::Crafting;
    }
}

void InteractionHands::CloseScreen() {
    switch (open) {
        case Container::Crafting:
            if (crafting != nullptr) {
                crafting->Hide();
            }
            break;
        case Container::Chest:
            if (chests != nullptr) {
                // Saving comes before closing, while the chest is still the current one.
                chests->SaveCurrentChest();
                chests->CloseChest();
            }
            break;
        case Container::Furnace:
            if (furnaces != nullptr) {
                furnaces->CloseGUI();
            }
            break;
        case Container::None:
            break;
    }
    // Cleared even if the manager is gone, so a repeated call closes nothing twice.
    open = Container::None;
}

void InteractionHands::OpenChest(BlockInfo& block) {
    const auto cell = CellOf(block);
    // The field changes only when the manager reports success; a failed opening leaves the earlier
    // value, so CloseScreen still matches what was open.
    if (chests != nullptr && cell && chests->OpenChest(*cell)) {
        open = Container::Chest;
    }
}

void InteractionHands::RegisterChest(BlockInfo& block) {
    if (const auto cell = CellOf(block); chests != nullptr && cell) {
        chests->RegisterChest(*cell, block.GetBlockType());
    }
}

// Returns copies, which stay valid after the chest's record is deleted. A chest without a record
// gives an empty list.
std::vector<ItemData> InteractionHands::ChestContents(const BlockInfo& block) const {
    std::vector<ItemData> contents;
    const auto cell = CellOf(block);
    const ChestData* chest = chests != nullptr && cell ? chests->GetContents(*cell) : nullptr;
    if (chest != nullptr) {
        for (const auto& slot : chest->contents) {
            // Gaps are dropped, so list positions are not slot numbers: stacks in slots 0 and 5
            // come back as entries 0 and 1.
            if (slot && !slot->IsEmpty()) {
                contents.push_back(*slot);
            }
        }
    }
    return contents;
}

void InteractionHands::DeleteChest(BlockInfo& block) {
    if (const auto cell = CellOf(block); chests != nullptr && cell) {
        chests->DeleteChest(*cell);
    }
}

void InteractionHands::OpenFurnace(BlockInfo& block) {
    const auto cell = CellOf(block);
    if (furnaces != nullptr && cell && furnaces->OpenFurnace(*cell)) {
        open = Container::Furnace;
    }
}

void InteractionHands::RegisterFurnace(BlockInfo& block) {
    if (const auto cell = CellOf(block); furnaces != nullptr && cell) {
        furnaces->RegisterFurnace(*cell, true);
    }
}

void InteractionHands::DeleteFurnace(BlockInfo& block) {
    if (const auto cell = CellOf(block); furnaces != nullptr && cell) {
        // Unlike a chest, a furnace is removed with its world position as well as its cell.
        furnaces->DeleteFurnace(*cell, block.worldIndex().ToVector3());
    }
}

}  // namespace Delvemark::Screens
