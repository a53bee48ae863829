/*
 * Builds, copies and compares stacks and turns them into stored values. SetData fills a stack from
 * a catalogue definition, while Clone and Copy carry over only part of one, so the choice decides
 * which fields survive. Save writes under the stack's number, and the grid cells pass through
 * JoinGridIndex on the way out; SplitGridIndex reads such text back. Super-groups, renaming and
 * deletion go through the shared ItemDatabase instance and are skipped when there is none.
 */
#include "items/ItemData.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "framework/BrenStrings.h"
#include "items/ItemDatabase.h"
#include "items/NumberedKey.h"
#include "persistence/Saving.h"
#include "world/BlockDatabase.h"

namespace Delvemark {

using Enums::ItemType;

ItemData::ItemData(const ItemData& definition, BlockType subType, int32_t count) {
    SetData(definition, subType, count);
}

// Grid cells, icon and stack id are left alone, so reusing a stack keeps its place and identity.
// For blocks the maximum and tooltip still come from the definition, not from the block type.
void ItemData::SetData(const ItemData& definition, BlockType subType, int32_t newCount) {
    blockType = subType;
    type = definition.type;
    if (type == ItemType::Block) {
        group = BlockDatabase::Find(subType).groupType;
        name = BrennixFramework::BrenStrings::PadCamelCases(BlockTypeName(subType), " ", 1);
    } else {
        name = definition.name;
        group = definition.group;
    }
    maxStackCount = definition.maxStackCount;
    tooltip = definition.tooltip;
    count = newCount;
}

// The clone's stack id is 0, so it does not pass for the original stack.
ItemData ItemData::Clone() const {
    ItemData clone;
    clone.count = count;
    clone.type = type;
    clone.blockType = blockType;
    clone.maxStackCount = maxStackCount;
    clone.group = group;
    return clone;
}

// Name, group, maximum and tooltip keep their old values, so after copying another kind they still
// describe the previous one.
void ItemData::Copy(const ItemData& data) {
    type = data.type;
    blockType = data.blockType;
    count = data.count;
}

void ItemData::ChangeType(ItemType newType) {
    type = newType;
    // A poured bucket of water is an empty bucket by its name too, wherever
    // the stack is shown or reported; its cells and its group stay.
    if (type != ItemType::Block && ItemDatabase::Instance != nullptr) {
        const ItemData& definition = ItemDatabase::Instance->Definition(type);
        name = definition.name;
        tooltip = definition.tooltip;
    }
}

Enums::SuperGroups ItemData::superGroup() const {
    if (group == Enums::ItemGroups::None || ItemDatabase::Instance == nullptr) {
        return Enums::SuperGroups::None;
    }
    return ItemDatabase::Instance->SuperGroupOf(group);
}

bool ItemData::SameKind(ItemType otherType, BlockType otherBlockType) const {
    // Block types are ignored for other kinds: two stacks of one non-block type match even if
    // their block types differ.
    return type == otherType && (type != ItemType::Block || blockType == otherBlockType);
}

void ItemData::Save(Saving& store, int32_t index, bool onQuickBar) const {
    if (onQuickBar) {
        store.SetInt(NumberedKey(QuickBarCountTag, index), count);
        store.SetInt(NumberedKey(QuickBarTypeTag, index), static_cast<int32_t>(type));
        store.SetInt(NumberedKey(QuickBarSubTypeTag, index), static_cast<int32_t>(blockType));
        return;
    }
    store.SetInt(NumberedKey(CountTag, index), count);
    store.SetInt(NumberedKey(TypeTag, index), static_cast<int32_t>(type));
    store.SetInt(NumberedKey(SubTypeTag, index), static_cast<int32_t>(blockType));
    // A stored value cannot hold a comma (the save file splits its lines at
    // the last one), so the cells are stored apart by spaces.
    std::string cells = JoinGridIndex(gridIndex);
    // SplitGridIndex accepts either separator, so the stored form needs no conversion back.
    std::replace(cells.begin(), cells.end(), ',', ' ');
    store.SetString(NumberedKey(GridIndexTag, index), cells);
}

// The place comes wholly from the arguments; this stack's own fields play no part.
void ItemData::DeleteSaveData(int32_t index, InventoryType inventoryType) const {
    if (ItemDatabase::Instance != nullptr) {
        ItemDatabase::Instance->DeleteSaveData(index, inventoryType);
    }
}

std::string ItemData::JoinGridIndex(const std::vector<int32_t>& cells) {
    std::string text;
    for (size_t i = 0; i < cells.size(); i++) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(cells[i]);
    }
    return text;
}

std::vector<int32_t> ItemData::SplitGridIndex(std::string_view text, int32_t limit) {
    // One entry per view: the all-items view and one per group.
    constexpr size_t maxViews = static_cast<size_t>(Enums::ItemGroups::Last);
    std::vector<int32_t> cells;
    size_t start = 0;
    // The cap bounds the result however long the text is; pieces past it are ignored.
    while (cells.size() < maxViews) {
        const size_t comma = text.find_first_of(", ", start);
        const std::string_view piece = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        int32_t value = -1;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The whole piece must be a number, so "12x" gives -1, as does one too large for an int.
        // The limit is exclusive: "3,0,12" with limit 12 gives {3, 0, -1}. A bad piece still takes
        // its entry, which keeps later views at their own positions.
        if (error != std::errc() || end != piece.data() + piece.size() || value < -1 ||
            value >= limit) {
            value = -1;
        }
        cells.push_back(value);
        if (comma == std::string_view::npos) {
            break;
        }
        // Each separator ends a piece, so "3, 0" holds an empty one and gives {3, -1, 0}. After a
        // trailing separator start equals the text's length, which substr allows, and a last -1 is
        // added.
        start = comma + 1;
    }
    return cells;
}

}  // namespace Delvemark
