#pragma once

#include <cstdint>
#include <optional>

#include "engine/SingletonComponent.h"
#include "items/ItemData.h"
#include "world/BlockType.h"

namespace Delvemark {
class BlockInfo;
class ItemDatabase;
class Player;
}  // namespace Delvemark

namespace Delvemark::Screens {

// The quick bar of the HUD: which slot is selected (the mouse wheel and the
// number keys choose it), the held tool that follows from it, and putting
// the selected item into the world (blocks, a bucket of water, seeds).
//
// The held tool is checked again whenever what the selected slot holds
// changes, whatever changed it (a stack used up, a bucket emptied, an item
// picked up into an empty slot).
//
// Main thread only.
class HUDScreen : public Engine::SingletonComponent<HUDScreen> {
public:
    // Not owned; nothing reacts without them.
    ItemDatabase* items = nullptr;
    Player* player = nullptr;
    // A screen is open: the quick bar does not react.
    bool screenOpen = false;

    void Update() override;

    // The selected slot's stack; none for an empty slot.
    const ItemData* GetCurrentItem() const;
    int32_t SelectedSlot() const;
    void Select(int32_t slot);
    // Puts the selected item into that cell; true when something was placed.
    bool PlaceBlock(BlockInfo& blockInfo);
    void MoveQuickBarBorder();
    void CheckForTools();

private:
    // What the selected slot held when the tools were last checked.
    struct Held {
        Enums::ItemType type = Enums::ItemType::None;
        BlockType blockType = BlockType::Uncalculated;
        int32_t slot = -1;
        bool operator==(const Held&) const = default;
    };
    Held HeldNow() const;
    void TakeOne();
    std::optional<Held> checked;
};

}  // namespace Delvemark::Screens
