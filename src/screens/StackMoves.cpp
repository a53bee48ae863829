/*
 * Moves stacks between inventory cells and packs the main inventory. Move looks up both owners
 * through StackPlaces, then fills, merges into or swaps with the target cell. The target is
 * written first and the source reduced afterwards, so a refused write leaves the source whole.
 * CombineExcessItems does not go through the stores: it changes the item database's list directly
 * and reports each change to it.
 */
#include "screens/StackMoves.h"

#include <algorithm>

#include "items/ItemDatabase.h"
#include "screens/StackPlaces.h"

namespace Delvemark::Screens {

// Expects a cell that Move has already found to hold a stack, as neither pointer is checked. The
// stack is looked up again instead of relying on the pointer Move read before its Put.
void StackMoves::Take(const StackAddress& from, int32_t amount) {
    StackStore* store = places.For(from.type);
    ItemData* stack = store->Stack(from.index);
    stack->count -= amount;
    if (stack->count <= 0) {
        store->Clear(from.index);
    } else {
        store->Changed(from.index);
    }
}

MoveOutcome StackMoves::Move(const StackAddress& from, const StackAddress& to,
                             std::optional<int32_t> amount) {
    if (from == to) {
        return MoveOutcome::Nothing;
    }
    StackStore* source = places.For(from.type);
    StackStore* target = places.For(to.type);
    ItemData* moving = source != nullptr ? source->Stack(from.index) : nullptr;
    if (moving == nullptr || target == nullptr || moving->IsEmpty()) {
        return MoveOutcome::Refused;
    }
    // No amount means the whole stack, and other amounts are clamped to it: of 5 items, asking for
    // 9 gives 5 and asking for -1 gives 0, which is refused below.
    const int32_t count = std::clamp(amount.value_or(moving->count), 0, moving->count);
    if (count == 0 || !target->Accepts(to.index, *moving)) {
        return MoveOutcome::Refused;
    }
    const bool whole = count == moving->count;
    ItemData* there = target->Stack(to.index);

    if (there == nullptr || there->IsEmpty()) {
        ItemData placed = *moving;
        placed.count = count;
        placed.visuals = nullptr;
        if (!whole) {
            placed.stackId = 0;  // a new stack, not the one it was split from
        }
        if (!target->Put(to.index, placed)) {
            return MoveOutcome::Refused;
        }
        Take(from, count);
        return MoveOutcome::Moved;
    }
    if (there->SameKind(moving->type, moving->blockType)) {
        // All or nothing: with a maximum of 64, 60 and 4 merge, while 60 and 5 are refused rather
        // than merged in part.
        if (there->count + count > there->maxStackCount) {
            return MoveOutcome::Refused;
        }
        there->count += count;
        target->Changed(to.index);
        Take(from, count);
        return MoveOutcome::Merged;
    }
    // Another kind: only whole stacks trade places, and only when each
    // cell takes the other's stack.
    if (!whole || !source->Accepts(from.index, *there)) {
        return MoveOutcome::Refused;
    }
    // Both stacks are copied before either Put, because the pointers lead into cells that the Puts
    // replace.
    ItemData arriving = *moving;
    ItemData leaving = *there;
    arriving.visuals = nullptr;
    leaving.visuals = nullptr;
    if (!target->Put(to.index, arriving)) {
        return MoveOutcome::Refused;
    }
    if (!source->Put(from.index, leaving)) {
        // Put back what was there; the source still holds its own stack.
        target->Put(to.index, leaving);
        return MoveOutcome::Refused;
    }
    return MoveOutcome::Swapped;
}

void CombineExcessItems(ItemDatabase& items) {
    for (size_t i = 0; i < items.inventory.size(); i++) {
        std::optional<ItemData>& receiving = items.inventory[i];
        if (!receiving || receiving->IsEmpty()) {
            continue;
        }
        for (size_t j = i + 1; j < items.inventory.size() && receiving->FreeSlots() > 0; j++) {
            std::optional<ItemData>& giving = items.inventory[j];
            if (!giving || giving->IsEmpty() ||
                !receiving->SameKind(giving->type, giving->blockType)) {
                continue;
            }
            // With 4 free slots and 10 items to give, 4 move and 6 stay; the outer loop reaches
            // those 6 later as a receiver.
            const int32_t moved = std::min(receiving->FreeSlots(), giving->count);
            receiving->count += moved;
            giving->count -= moved;
            items.StackChanged({InventoryType::Main, static_cast<int32_t>(i)});
            if (giving->count <= 0) {
                items.DeleteSaveData(static_cast<int32_t>(j), InventoryType::Main);
            } else {
                items.StackChanged({InventoryType::Main, static_cast<int32_t>(j)});
            }
        }
    }
}

}  // namespace Delvemark::Screens
