#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "items/InventoryType.h"
#include "world/BlockType.h"
#include "world/ItemEnums.h"

namespace Delvemark {

class InventoryUIItem;
class Saving;

// One stack of items: a kind, for blocks the block kind, a count, and copies
// of the kind's definition values (name, group, maximum, tooltip). The same
// record serves as a definition in the item catalogue.
struct ItemData {
    // Save-key prefixes; the stack's number follows directly ("count3").
    static constexpr std::string_view CountTag = "count";
    static constexpr std::string_view TypeTag = "type";
    static constexpr std::string_view SubTypeTag = "subType";
    static constexpr std::string_view GridIndexTag = "gridIndex";
    static constexpr std::string_view QuickBarCountTag = "quickbarcount";
    static constexpr std::string_view QuickBarTypeTag = "quickbartype";
    static constexpr std::string_view QuickBarSubTypeTag = "quickbarsubType";
    static constexpr std::string_view ItemCountTag = "itemCount";

    Enums::ItemGroups group = Enums::ItemGroups::None;
    Enums::ItemType type = Enums::ItemType::None;
    std::string name;
    // Every placeable block is the item kind Block with its block kind here;
    // other kinds keep Uncalculated.
    BlockType blockType = BlockType::Uncalculated;
    // The stack's cell in the inventory screen's views: entry 0 in the
    // all-items view, entry g in the section of group g; -1 not placed yet.
    std::vector<int32_t> gridIndex;
    int32_t maxStackCount = 64;
    int32_t count = 0;
    std::string tooltip;
    // The icon showing this stack, owned by the screens; may be absent.
    InventoryUIItem* visuals = nullptr;
    // Who this stack is, whatever cell it sits in now: a place that is
    // emptied and filled again holds another stack with another id. Given by
    // the item database when a stack is made; 0 for definitions.
    uint64_t stackId = 0;

    ItemData() = default;
    explicit ItemData(int32_t count) : count(count) {}
    // A stack of `definition`'s kind (SetData) with no grid cells yet.
    ItemData(const ItemData& definition, BlockType subType, int32_t count);

    // Takes the kind of `definition`: for Block the group is the block
    // definition's and the name is the block type's, spaced at its capitals
    // ("Stone Brick Mossy"); for other kinds both come from the definition.
    // Then the maximum and tooltip, and count.
    void SetData(const ItemData& definition, BlockType subType, int32_t count);
    // Count, type, block type, maximum and group; no name, tooltip, cells or icon.
    ItemData Clone() const;
    // Type, block type and count.
    void Copy(const ItemData& data);
    void ChangeType(Enums::ItemType newType);

    // None for the group None, else the database's super-group of the group.
    Enums::SuperGroups superGroup() const;
    int32_t FreeSlots() const { return maxStackCount - count; }
    // Nothing to hold: no kind, or no items.
    bool IsEmpty() const { return type == Enums::ItemType::None || count <= 0; }
    // The same kind: type, and for blocks the block type.
    bool SameKind(Enums::ItemType otherType, BlockType otherBlockType) const;

    // Writes count, type and block type under the quick-bar or main keys of
    // `index`; a main stack also writes its grid cells, apart by spaces.
    void Save(Saving& store, int32_t index, bool onQuickBar) const;
    // Removes the stored data of the stack at that place and empties the
    // place (the item database's DeleteSaveData).
    void DeleteSaveData(int32_t index, InventoryType inventoryType) const;

    // "3,0,12" from {3, 0, 12}; "" from none.
    static std::string JoinGridIndex(const std::vector<int32_t>& cells);
    // Every piece between commas or spaces as a decimal int; an empty or unreadable
    // piece, or one outside `limit`, gives -1, so "" gives {-1}.
    static std::vector<int32_t> SplitGridIndex(std::string_view text, int32_t limit);
};

}  // namespace Delvemark
