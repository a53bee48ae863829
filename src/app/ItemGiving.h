#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "world/BlockType.h"
#include "world/ItemEnums.h"

namespace Delvemark {
class ItemDatabase;
struct ItemData;
}  // namespace Delvemark

namespace Delvemark::App {

struct ItemKind {
    Enums::ItemType type = Enums::ItemType::None;
    BlockType blockType = BlockType::Uncalculated;
};

// The kind a name means, ignoring case and spaces: an item's name
// ("StonePickaxe", "stone pickaxe") or else a block's ("Stone" is a stone
// block). None for a name that is neither.
std::optional<ItemKind> ItemKindNamed(const ItemDatabase& items, std::string_view name);

// The debug command: puts count items of that kind into the inventory: a
// quick-bar stack of the kind with room, else the first empty quick-bar
// slot, else the inventory. False, logged, for an unknown name.
bool GiveItems(ItemDatabase& items, std::string_view name, int32_t count);

// A stack as reports name it: the block's name for a block, the item's otherwise.
std::string StackName(const ItemData& stack);

}  // namespace Delvemark::App
