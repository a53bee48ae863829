/*
 * Draws stacks as coloured tiles and turns pointer events on cells into moves of stacks. A map
 * holds what each cell stands for; the event handlers look it up when they run, so a cell can be
 * bound again without wiring it again. A drop goes first to the overload for bindings, which
 * handles places in an inventory view, and from there to the overload for addresses, which hands
 * the work to the crafting model or to StackMoves. Tiles are only pictures, so after a successful
 * drop `changed` is called to let the owner redraw.
 */
#include "screens/ItemIcons.h"

#include <fmt/format.h>
#include <glm/common.hpp>

#include "engine/ui/UiNode.h"
#include "items/Crafting.h"
#include "items/ItemData.h"
#include "items/ItemDatabase.h"
#include "screens/ScreenWidgets.h"
#include "screens/StackMoves.h"
#include "screens/StackPlaces.h"

namespace Delvemark::Screens {
namespace {

// A colour of its own for every item and block type, stable from run to run.
Engine::Color TileColour(const ItemData& stack) {
    // Both types go into the hash, so blocks that share an item type can still differ in colour.
    // The arithmetic is unsigned and wraps on overflow by definition.
    uint32_t hash = static_cast<uint32_t>(stack.type) * 2654435761u ^
                    static_cast<uint32_t>(stack.blockType) * 40503u;
    // Folds higher bits into the low ones, which the first channel reads.
    hash ^= hash >> 13;
    const auto channel = [&hash](int shift) {
        // Maps a byte to the range 0.3 to 0.9: 0 gives 0.3 and 255 gives 0.9. The tile is never
        // very dark, which keeps the nearly black name on it readable.
        return 0.3f + 0.6f * static_cast<float>((hash >> shift) & 0xFFu) / 255.0f;
    };
    return Engine::Color(channel(0), channel(8), channel(16), 1.0f);
}

// Takes the first character of up to three words, split at spaces: Iron Ore Block becomes IOB and
// Stone becomes S. An empty name gives an empty label.
std::string ShortName(const ItemData& stack) {
    std::string letters;
    bool wordStart = true;
    for (const char c : stack.name) {
        if (c == ' ') {
            wordStart = true;
        } else if (wordStart && letters.size() < 3) {
            letters += c;
            wordStart = false;
        }
    }
    return letters;
}

// Finds the cell's tile or builds it on first use. ShowStackInCell looks the children up by the
// names Icon, Name and Count and uses them without a check, so the names must match in both
// places.
Engine::UiNode& TileOf(Engine::UiNode& cell) {
    if (Engine::UiNode* icon = cell.FindChild("Icon")) {
        return *icon;
    }
    Engine::UiNode& icon = cell.AddChild("Icon");
    icon.rect.Stretch();
    // On a stretched node this makes the tile 12 units smaller than its cell each way, so a 72
    // unit cell holds a 60 unit tile.
    icon.rect.sizeDelta = glm::vec2(-12.0f);
    // Neither the tile nor its labels take the pointer, so events reach the cell, which has the
    // handlers.
    icon.raycastTarget = false;
    icon.image = Engine::UiImage{};
    Engine::UiNode& name = icon.AddChild("Name");
    name.rect.Stretch();
    name.raycastTarget = false;
    name.text = Engine::UiText{"", Engine::Color(0.05f, 0.05f, 0.05f, 1.0f), 1.6f, glm::vec2(0.5f)};
    Engine::UiNode& count = icon.AddChild("Count");
    count.rect.Stretch();
    count.raycastTarget = false;
    count.text = Engine::UiText{"", Widgets::TextColour, 1.4f, glm::vec2(1.0f, 0.0f)};
    return icon;
}

}  // namespace

std::string CountLabel(int32_t count) {
    return count == 1 ? std::string() : fmt::format("x{}", count);
}

void ShowStackInCell(Engine::UiNode& cell, const ItemData* stack) {
    if (stack == nullptr || stack->IsEmpty()) {
        // The tile is hidden and kept for the next stack. A cell that never showed one does not
        // get one here.
        if (Engine::UiNode* icon = cell.FindChild("Icon")) {
            icon->SetActive(false);
        }
        return;
    }
    Engine::UiNode& icon = TileOf(cell);
    icon.SetActive(true);
    icon.image->color = TileColour(*stack);
    icon.FindChild("Name")->text->text = ShortName(*stack);
    icon.FindChild("Count")->text->text = CountLabel(stack->count);
}

ItemDragAndDrop::ItemDragAndDrop(StackPlaces& places, ItemDatabase* items, Crafting* crafting)
    : places(places), items(items), crafting(crafting) {}

// The test for an existing binding has to come before the assignment, because operator[] inserts
// the entry. The view stays -1, which marks a cell outside the inventory views.
void ItemDragAndDrop::BindCell(Engine::UiNode& cell, StackAddress address) {
    const bool wired = cells.contains(&cell);
    cells[&cell] = CellBinding{address};
    if (!wired) {
        WireEvents(cell);
    }
}

void ItemDragAndDrop::BindViewCell(Engine::UiNode& cell, int32_t view, int32_t viewCell,
                                   int32_t stackIndex) {
    const bool wired = cells.contains(&cell);
    cells[&cell] = CellBinding{{InventoryType::Main, stackIndex}, view, viewCell};
    if (!wired) {
        WireEvents(cell);
    }
}

// The handlers hold this object and the cell by reference, so both must exist for as long as the
// cell can receive events.
void ItemDragAndDrop::WireEvents(Engine::UiNode& cell) {
    cell.events.beginDrag = [this, &cell](const Engine::UiPointerEvent& event) {
        BeginDrag(cell, event);
    };
    cell.events.drag = [this](const Engine::UiPointerEvent& event) {
        if (floating != nullptr) {
            // Converts the pointer's movement to the units of the layer: a delta of 10 at a scale
            // of 2 moves the tile by 5.
            floating->rect.anchoredPosition += event.delta / floating->Parent()->WorldScale();
        }
    };
    cell.events.endDrag = [this](const Engine::UiPointerEvent&) { EndDrag(); };
    cell.events.drop = [this, &cell](const Engine::UiPointerEvent& event) {
        const CellBinding* from = event.dragged != nullptr ? BindingOf(*event.dragged) : nullptr;
        const CellBinding* to = BindingOf(cell);
        if (from == nullptr || to == nullptr) {
            return;
        }
        // Copies: the change may bind the cells afresh.
        const CellBinding source = *from;
        const CellBinding target = *to;
        if (Drop(source, target, event.button == Engine::PointerButton::Right) && changed) {
            changed();
        }
    };
    // A click on the crafting output takes it, as a drag to the inventory does.
    cell.events.click = [this, &cell](const Engine::UiPointerEvent&) {
        const CellBinding* binding = BindingOf(cell);
        // The order of the tests matters: TakeOutput acts on the items, so it may run only for the
        // output cell. It comes before the test of `changed`, so the output is taken even when no
        // callback is set.
        if (binding != nullptr && binding->address.type == InventoryType::CraftingOutput &&
            crafting != nullptr && crafting->TakeOutput().type != InventoryType::None && changed) {
            changed();
        }
    };
}

// The handlers stay on the node but find no binding and do nothing. A cell should be forgotten
// before its node is destroyed: the map is keyed by address, and a new node at the same address
// would count as wired already and get no handlers.
void ItemDragAndDrop::ForgetCell(const Engine::UiNode& cell) {
    cells.erase(&cell);
}

const StackAddress* ItemDragAndDrop::AddressOf(const Engine::UiNode& cell) const {
    const CellBinding* binding = BindingOf(cell);
    return binding != nullptr ? &binding->address : nullptr;
}

// The pointer leads into the map. It holds until the cell is forgotten, but binding the cell again
// changes what it points to.
const ItemDragAndDrop::CellBinding* ItemDragAndDrop::BindingOf(const Engine::UiNode& cell) const {
    const auto found = cells.find(&cell);
    return found != cells.end() ? &found->second : nullptr;
}

bool ItemDragAndDrop::Drop(const CellBinding& from, const CellBinding& to, bool rightButton) {
    // Only cells bound with BindViewCell have a view of 0 or more; all others are settled by
    // address alone.
    if (to.view >= 0 && items != nullptr) {
        return DropOnViewCell(from, to, rightButton);
    }
    return Drop(from.address, to.address, rightButton);
}

// A cell of the inventory screen: onto a stack it merges or trades as
// anywhere; onto an empty cell a main stack only changes its cell in the
// view, and a stack from elsewhere becomes a new main stack there.
bool ItemDragAndDrop::DropOnViewCell(const CellBinding& from, const CellBinding& to,
                                     bool rightButton) {
    // Stores the target cell in a main stack's entry for this view. It does not look for another
    // stack there: the next rebuild moves the later one in the list forward to a free cell.
    const auto setCell = [this, &to](int32_t index) {
        ItemData* stack = items->Stack({InventoryType::Main, index});
        if (stack == nullptr) {
            return;
        }
        if (stack->gridIndex.size() <= static_cast<size_t>(to.view)) {
            stack->gridIndex.resize(static_cast<size_t>(to.view) + 1, -1);
        }
        stack->gridIndex[static_cast<size_t>(to.view)] = to.viewCell;
        items->StackChanged({InventoryType::Main, index});
    };
    const bool fromMain = from.address.type == InventoryType::Main;
    if (to.address.index >= 0) {
        const ItemData* moving = StackOf(from.address);
        const ItemData* there = items->Stack(to.address);
        // The right button, a stack of the same kind or a source outside the main inventory skips
        // this branch and is handled by address below.
        if (fromMain && !rightButton && moving != nullptr && there != nullptr &&
            !there->SameKind(moving->type, moving->blockType)) {
            // Two main stacks of different kinds trade cells, not contents.
            const int32_t fromCell = from.viewCell;
            // Within one view, a stack from cell 2 dropped on a stack in cell 7 stores 7, and the
            // other one then gets 2. Their positions in the inventory list do not change. The
            // other stack is fetched again because setCell has reported a change in between.
            setCell(from.address.index);
            if (ItemData* other = items->Stack(to.address); other != nullptr && fromCell >= 0) {
                other->gridIndex[static_cast<size_t>(to.view)] = fromCell;
                items->StackChanged(to.address);
            }
            return true;
        }
        return Drop(from.address, to.address, rightButton);
    }
    const ItemData* moving = StackOf(from.address);
    if (moving == nullptr) {
        return false;
    }
    // The stack keeps its index in the list, so anything that refers to it by address still finds
    // it.
    if (fromMain && !rightButton) {
        setCell(from.address.index);
        return true;
    }
    // The index -1 is never used: a drag out of the grid only drops the reference, and the output
    // is placed by TakeOutput.
    if (from.address.type == InventoryType::CraftingGrid ||
        from.address.type == InventoryType::CraftingOutput) {
        return Drop(from.address, StackAddress{InventoryType::Main, -1}, rightButton);
    }
    // A new main stack in the first hole (or at the end), placed in this cell.
    int32_t hole = static_cast<int32_t>(items->inventory.size());
    // Half of a main stack, dragged with the right button, also comes here. With five slots of
    // which number 2 is empty the hole is 2; with none empty it is 5, one past the end.
    for (size_t i = 0; i < items->inventory.size(); i++) {
        if (!items->inventory[i] || items->inventory[i]->IsEmpty()) {
            hole = static_cast<int32_t>(i);
            break;
        }
    }
    // The cell is set only after the move succeeded, since until then there is no new stack at
    // that index.
    if (!Drop(from.address, StackAddress{InventoryType::Main, hole}, rightButton)) {
        return false;
    }
    setCell(hole);
    return true;
}

// Crafting cells are resolved through the crafting model and all other addresses through the
// registered places. The result is null for an empty cell.
const ItemData* ItemDragAndDrop::StackOf(const StackAddress& address) const {
    if (address.type == InventoryType::CraftingGrid) {
        return crafting != nullptr ? crafting->CellStack(address.index) : nullptr;
    }
    if (address.type == InventoryType::CraftingOutput) {
        return crafting != nullptr && crafting->craftingOutputData ? &*crafting->craftingOutputData
                                                                   : nullptr;
    }
    return places.Stack(address);
}

bool ItemDragAndDrop::Drop(const StackAddress& from, const StackAddress& to, bool rightButton) {
    const bool fromGrid = from.type == InventoryType::CraftingGrid;
    const bool toGrid = to.type == InventoryType::CraftingGrid;
    if (crafting != nullptr && (fromGrid || toGrid)) {
        // Crafting cells only refer to stacks of the inventories.
        if (fromGrid && toGrid) {
            // Copied before the removal, which clears the cell it is read from. Dropping a
            // reference on its own cell thus puts it back, and an empty source cell gives false.
            const std::optional<Crafting::GridReference> moved =
                crafting->craftingGridData[static_cast<size_t>(from.index)];
            crafting->RemoveFromGrid(from.index);
            return moved && crafting->PlaceInGrid(to.index, moved->source);
        }
        if (fromGrid) {
            // Wherever it is dropped outside the grid, only the reference goes; the stack itself
            // never left its inventory.
            crafting->RemoveFromGrid(from.index);
            return true;
        }
        // The grid can refer only to stacks of the main inventory and the quick bar, so every
        // other source, the crafting output included, is turned down.
        if (from.type != InventoryType::Main && from.type != InventoryType::QuickBar) {
            return false;
        }
        return crafting->PlaceInGrid(to.index, from);
    }
    if (from.type == InventoryType::CraftingOutput) {
        // The index of the target is ignored, as TakeOutput picks the place itself. A returned
        // type of None means that nothing was taken.
        return crafting != nullptr &&
               (to.type == InventoryType::Main || to.type == InventoryType::QuickBar) &&
               crafting->TakeOutput().type != InventoryType::None;
    }
    const ItemData* stack = places.Stack(from);
    if (stack == nullptr) {
        return false;
    }
    StackMoves moves(places);
    // The right button asks for an explicit part of the count; without an amount the choice is
    // left to Move.
    const std::optional<int32_t> amount =
        rightButton ? std::optional<int32_t>(StackMoves::SplitHalf(stack->count)) : std::nullopt;
    const MoveOutcome outcome = moves.Move(from, to, amount);
    return outcome != MoveOutcome::Nothing && outcome != MoveOutcome::Refused;
}

void ItemDragAndDrop::BeginDrag(Engine::UiNode& cell, const Engine::UiPointerEvent& event) {
    // Ends an earlier drag first, so there is at most one floating tile.
    EndDrag();
    const StackAddress* address = AddressOf(cell);
    const ItemData* stack = address != nullptr ? StackOf(*address) : nullptr;
    if (stack == nullptr || dragLayer == nullptr) {
        return;
    }
    floating = &dragLayer->AddChild("Dragged");
    floating->raycastTarget = false;
    floating->rect.SetAnchor(glm::vec2(0.0f));
    // The lower bound avoids a division by zero when the layer is scaled down to nothing. Pointer
    // x 300 on a layer that starts at 100 with scale 2 becomes (300 - 100) / 2 = 100.
    const glm::vec2 scale = glm::max(dragLayer->WorldScale(), glm::vec2(1e-6f));
    floating->rect.anchoredPosition = (event.position - dragLayer->WorldRect().min) / scale;
    floating->rect.sizeDelta = cell.WorldRect().Size() / scale;
    // A picture taken at the start of the drag. The stack stays where it is until the drop, and
    // the picture does not follow changes to it.
    ShowStackInCell(*floating, stack);
}

// Does nothing when no drag is going on, so BeginDrag can call it every time. The pointer is
// cleared before the node is destroyed, so it never refers to a tile that is gone.
void ItemDragAndDrop::EndDrag() {
    if (floating != nullptr && dragLayer != nullptr) {
        Engine::UiNode* doomed = floating;
        floating = nullptr;
        dragLayer->DestroyChild(*doomed);
    }
}

}  // namespace Delvemark::Screens
