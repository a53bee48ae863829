#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "items/InventoryType.h"

namespace Engine {
class UiNode;
struct UiPointerEvent;
}  // namespace Engine

namespace Delvemark {
class Crafting;
class ItemDatabase;
struct ItemData;
}  // namespace Delvemark

namespace Delvemark::Screens {

class StackPlaces;

// The "x5" under an icon: nothing for a single item, the count otherwise (so 0 shows as x0).
std::string CountLabel(int32_t count);

// Shows a stack in a cell: a tile in the item's colour with its short name
// and count, or an empty cell. The tile ("Icon") is the cell's child and is
// reused; it is a picture of the stack, never its owner.
void ShowStackInCell(Engine::UiNode& cell, const ItemData* stack);

// The drag-and-drop icons of every item screen. Each cell stands for an
// address; dragging a stack from one cell to another moves it by the rules
// of StackMoves (the right button takes half of it), with the crafting grid
// and its output going through the crafting model. While a drag lasts, a
// copy of the tile follows the pointer on the drag layer.
class ItemDragAndDrop {
public:
    // A cell: the address of the stack it shows, and for a cell of the
    // inventory screen its view and its number there (the main inventory's
    // cells are places on the screen, not places in the list).
    struct CellBinding {
        StackAddress address;
        int32_t view = -1;
        int32_t viewCell = -1;
    };

    ItemDragAndDrop(StackPlaces& places, ItemDatabase* items, Crafting* crafting);

    // Makes `cell` a cell of that address.
    void BindCell(Engine::UiNode& cell, StackAddress address);
    // A cell of the inventory screen: view `view`, cell number `viewCell`,
    // showing the main stack `stackIndex` (-1: none).
    void BindViewCell(Engine::UiNode& cell, int32_t view, int32_t viewCell, int32_t stackIndex);
    void ForgetCell(const Engine::UiNode& cell);
    const StackAddress* AddressOf(const Engine::UiNode& cell) const;
    const CellBinding* BindingOf(const Engine::UiNode& cell) const;

    // The stack a cell shows now (the crafting cells: the stack they refer to).
    const ItemData* StackOf(const StackAddress& address) const;
    // A drop of the stack at `from` on `to`; true when something changed.
    bool Drop(const StackAddress& from, const StackAddress& to, bool rightButton);
    bool Drop(const CellBinding& from, const CellBinding& to, bool rightButton);

    // Where dragged tiles are drawn (the screen's top layer).
    Engine::UiNode* dragLayer = nullptr;
    // Called after a drop changed something.
    std::function<void()> changed;

private:
    void BeginDrag(Engine::UiNode& cell, const Engine::UiPointerEvent& event);
    void EndDrag();
    void WireEvents(Engine::UiNode& cell);
    bool DropOnViewCell(const CellBinding& from, const CellBinding& to, bool rightButton);

    StackPlaces& places;
    ItemDatabase* items;
    Crafting* crafting;
    std::unordered_map<const Engine::UiNode*, CellBinding> cells;
    Engine::UiNode* floating = nullptr;
};

}  // namespace Delvemark::Screens
