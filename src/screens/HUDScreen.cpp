/*
 * Turns wheel and number key input into a quick bar selection and keeps the player's held tool in
 * step with it. The selection itself lives in the item database; this class remembers only what
 * the slot held at the last tool check. Update compares that record with the present state each
 * frame, while selecting and placing refresh it at once.
 */
#include "screens/HUDScreen.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/KeyCode.h"
#include "gameplay/BlockEvents.h"
#include "gameplay/CropManager.h"
#include "gameplay/Player.h"
#include "gameplay/Tools.h"
#include "items/ItemDatabase.h"
#include "world/Block.h"
#include "world/BlockInfo.h"

namespace Delvemark::Screens {

namespace {

constexpr int32_t NumberKeys = 9;

Engine::KeyCode NumberKey(int32_t slot) {
    // Counts on the number keys having consecutive codes: slot 0 gives Alpha1 and slot 8 the code
    // eight after it.
    return static_cast<Engine::KeyCode>(static_cast<int32_t>(Engine::KeyCode::Alpha1) + slot);
}

}  // namespace

const ItemData* HUDScreen::GetCurrentItem() const {
    if (items == nullptr) {
        return nullptr;
    }
    const ItemData* stack = items->SelectedStack();
    return stack != nullptr && !stack->IsEmpty() ? stack : nullptr;
}

int32_t HUDScreen::SelectedSlot() const {
    return items != nullptr ? items->SelectedQuickBarSlot() : 0;
}

void HUDScreen::Select(int32_t slot) {
    if (items == nullptr) {
        return;
    }
    items->SelectQuickBarSlot(slot);
    MoveQuickBarBorder();
}

void HUDScreen::Update() {
    if (items == nullptr) {
        return;
    }
    if (!screenOpen && !BlockEvents::clickingDisabled) {
        const float wheel = Engine::Input::GetAxis("Mouse ScrollWheel");
        // Scrolling up moves towards lower slots. No limit is applied here: from slot 0 it asks
        // for slot -1, and the item database decides what that means.
        if (wheel > 0.0f) {
            Select(SelectedSlot() - 1);
        } else if (wheel < 0.0f) {
            Select(SelectedSlot() + 1);
        }
        // A bar of five slots answers only the first five keys; slots past the ninth have no key.
        const int32_t keys = std::min(NumberKeys, items->quickBarSize);
        for (int32_t slot = 0; slot < keys; slot++) {
            if (Engine::Input::GetKeyDown(NumberKey(slot))) {
                Select(slot);
            }
        }
    }
    // This stands outside the input test so that items moved while a screen is open still change
    // the held tool. The record starts out empty, which forces a check on the first update.
    if (!checked || !(*checked == HeldNow())) {
        CheckForTools();
    }
}

void HUDScreen::MoveQuickBarBorder() {
    CheckForTools();
}

HUDScreen::Held HUDScreen::HeldNow() const {
    // The stack's count is left out on purpose of the comparison: going from 5 blocks to 4 needs
    // no new tool check, but using up the last one does.
    Held held;
    held.slot = SelectedSlot();
    if (const ItemData* item = GetCurrentItem()) {
        held.type = item->type;
        held.blockType = item->blockType;
    }
    return held;
}

void HUDScreen::CheckForTools() {
    checked = HeldNow();
    if (player == nullptr) {
        return;
    }
    const ItemData* item = GetCurrentItem();
    // A named local, because the reference below may bind to it and must stay valid through the
    // SetCurrentTool call.
    const Tools bareHand;
    const Tools& tool = ToolManager::Instance == nullptr ? bareHand
                        : item != nullptr                ? ToolManager::Instance->GetTool(item)
                                                         : ToolManager::Instance->GetTool(nullptr);
    player->SetCurrentTool(tool, item);
}

// Does not test items itself; PlaceBlock calls it only after GetCurrentItem found a stack, which
// needs items to be set.
void HUDScreen::TakeOne() {
    const StackAddress selected{InventoryType::QuickBar, SelectedSlot()};
    items->RemoveItems(selected, 1);
}

bool HUDScreen::PlaceBlock(BlockInfo& blockInfo) {
    const ItemData* item = GetCurrentItem();
    if (item == nullptr || !blockInfo.chunk) {
        return false;
    }
    const Block& here = blockInfo.GetBlock();
    if (item->type == Enums::ItemType::BucketOfWater) {
        // In each branch the world changes first and the item is spent only on success, so a
        // refused placement costs nothing.
        if (!here.PlaceBlock(blockInfo, BlockType::PlayerPlacedWater)) {
            return false;
        }
        // The stack is fetched again because GetCurrentItem gives only a const one. It is changed
        // in place, so the database has to be told.
        const StackAddress selected{InventoryType::QuickBar, SelectedSlot()};
        if (ItemData* bucket = items->Stack(selected)) {
            bucket->ChangeType(Enums::ItemType::Bucket);
            items->StackChanged(selected);
        }
        CheckForTools();
        return true;
    }
    if (item->type == Enums::ItemType::Block) {
        if (!here.PlaceBlock(blockInfo, item->blockType)) {
            return false;
        }
        TakeOne();
        CheckForTools();
        return true;
    }
    if (item->group == Enums::ItemGroups::Seeds && CropManager::Instance != nullptr) {
        if (!CropManager::Instance->PlaceSeeds(*item, blockInfo)) {
            return false;
        }
        TakeOne();
        CheckForTools();
        return true;
    }
    return false;
}

}  // namespace Delvemark::Screens
