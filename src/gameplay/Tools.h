#pragma once

#include <array>
#include <cstdint>

#include "engine/SingletonComponent.h"
#include "world/ItemEnums.h"
#include "world/ToolType.h"

namespace Delvemark {

struct ItemData;

// The category's name ("Pickaxe"); "Unknown" outside the enumeration.
const char* ToolTypeName(ToolType type);

// What an item is as a tool: its category and how hard it hits each way a
// block is worked. Tools do not wear out.
struct Tools {
    ToolType type = ToolType::None;
    int32_t maxDurability = 0;
    float attackingStrength = 1.0f;
    float miningStrength = 1.0f;
    float choppingStrength = 1.0f;
    float shovellingStrength = 1.0f;
    int32_t durability = 0;

    Tools() = default;
    explicit Tools(ToolType type) : type(type) {}
    // The definition values (not the durability left).
    void Copy(const Tools& tool);
    // How hard it hits a block worked that way; scooped blocks take 1.
    float StrengthFor(BlockSubType subType) const;
};

// The tool record of every item kind. Entry 0 (no item) is the bare hand,
// which hits with 1 every way; a tool hits harder in its own way of working
// (stone tools 2, iron ones 4) and like a hand otherwise.
class ToolManager : public Engine::SingletonComponent<ToolManager> {
public:
    ToolManager();

    std::array<Tools, static_cast<size_t>(Enums::ItemType::Last)> toolBaseValues;

    // The record of the item's kind; the bare hand without an item or for
    // a kind outside the table.
    const Tools& GetTool(const ItemData* item) const;
    const Tools& GetTool(Enums::ItemType type) const;
    // The categories by item kind, as the tables above are filled.
    static ToolType CategoryOf(Enums::ItemType type);
};

}  // namespace Delvemark
