/*
 * Turns a typed name into an item kind and puts a stack of that kind into the inventories. The
 * name is folded to one spelling and looked up among the item definitions first and the block
 * names second. The kind found then steers the search for a slot, and a name that matches nothing
 * ends the work before any slot is touched.
 */
#include "app/ItemGiving.h"

#include <cctype>

#include <fmt/format.h>

#include "engine/Log.h"
#include "items/ItemDatabase.h"

namespace Delvemark::App {

namespace {

// "Stone_Pickaxe" and "stone pickaxe" both become "stonepickaxe". The cast to unsigned char is
// needed because tolower is undefined for negative char values.
std::string Folded(std::string_view name) {
    std::string folded;
    for (const char c : name) {
        if (c != ' ' && c != '_') {
            folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return folded;
}

}  // namespace

std::optional<ItemKind> ItemKindNamed(const ItemDatabase& items, std::string_view name) {
    const std::string wanted = Folded(name);
    // A name of spaces and underscores alone folds to nothing and must not match a definition
    // whose own name is empty.
    if (wanted.empty()) {
        return std::nullopt;
    }
    for (const ItemData& definition : items.items) {
        if (definition.type != Enums::ItemType::None && definition.type != Enums::ItemType::Block &&
            Folded(definition.name) == wanted) {
            return ItemKind{definition.type, BlockType::Uncalculated};
        }
    }
    for (int32_t value = 0; value < BlockTypeCount; value++) {
        const auto type = static_cast<BlockType>(value);
        if (Folded(BlockTypeName(type)) == wanted &&
            items.IsKnownItem(Enums::ItemType::Block, type)) {
            return ItemKind{Enums::ItemType::Block, type};
        }
    }
    return std::nullopt;
}

bool GiveItems(ItemDatabase& items, std::string_view name, int32_t count) {
    const std::optional<ItemKind> kind = ItemKindNamed(items, name);
    if (!kind) {
        Engine::Log::Error(fmt::format("There is no item or block called \"{}\" to give", name));
        return false;
    }
    // Into a quick-bar stack of the kind with room, else an empty quick-bar
    // slot, so the given items are at hand; the inventory's own rule after that.
    for (const std::optional<ItemData>& slot : items.quickbarInventory) {
        // The whole count has to fit: a stack with 10 free places is passed over for a count of 12
        // instead of being topped up.
        if (slot && !slot->IsEmpty() && slot->SameKind(kind->type, kind->blockType) &&
            slot->FreeSlots() >= count) {
            return items.GetItem(InventoryType::QuickBar, kind->type, kind->blockType, count,
                                 false) >= 0;
        }
    }
    for (size_t i = 0; i < items.quickbarInventory.size(); i++) {
        const std::optional<ItemData>& slot = items.quickbarInventory[i];
        if (!slot || slot->IsEmpty()) {
            const ItemData stack(items.Definition(kind->type), kind->blockType, count);
            return items.PutStack({InventoryType::QuickBar, static_cast<int32_t>(i)}, stack);
        }
    }
    return items.GetItem(InventoryType::None, kind->type, kind->blockType, count, false) >= 0;
}

std::string StackName(const ItemData& stack) {
    if (stack.type == Enums::ItemType::Block) {
        return BlockTypeName(stack.blockType);
    }
    return stack.name;
}

}  // namespace Delvemark::App
