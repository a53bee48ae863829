#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "items/ItemData.h"

namespace Delvemark {

class BlockInfo;

// What the behaviours of blocks reach beyond the world: this frame's mouse
// buttons, the real-time clock, the player (its hit, its position, its click
// delays), the selected quick-bar item and the placing of it, the last ray
// hit of the camera, and the screens and containers a block opens. The game
// wires the real ones; tests plug in recording fakes. The screens and
// containers do nothing until their owners are built.
//
// Main thread only.
class BlockEventHands {
public:
    virtual ~BlockEventHands() = default;

    virtual double Now() const = 0;  // real-time seconds
    virtual bool ButtonDown(int button) const = 0;
    virtual bool ButtonUp(int button) const = 0;
    virtual bool ButtonHeld(int button) const = 0;

    virtual float ClickingDelay() const = 0;
    virtual float HoldingDelay() const = 0;
    virtual glm::vec3 PlayerPosition() const = 0;
    virtual void BlockClicked(BlockInfo& block) = 0;

    // The stack in the selected quick-bar slot; none for an empty slot.
    virtual const ItemData* CurrentItem() const = 0;
    // HUDScreen.PlaceBlock: the selected item into that cell.
    virtual void PlaceBlock(BlockInfo& block) = 0;

    // The camera's last ray hit, in world space.
    virtual glm::vec3 LastHitPoint() const = 0;
    virtual glm::vec3 LastHitNormal() const = 0;
    // Moves the selection box; scale is its size on each axis.
    virtual void ShowSelection(const glm::vec3& position, const glm::vec3& scale) = 0;

    // Screens and containers.
    virtual bool ScreenOpen() const { return false; }
    virtual void OpenCraftingScreen() {}
    virtual void CloseScreen() {}
    virtual void OpenChest(BlockInfo&) {}
    virtual void RegisterChest(BlockInfo&) {}
    // What the chest at that cell holds; deleting forgets it.
    virtual std::vector<ItemData> ChestContents(const BlockInfo&) const { return {}; }
    virtual void DeleteChest(BlockInfo&) {}
    virtual void OpenFurnace(BlockInfo&) {}
    virtual void RegisterFurnace(BlockInfo&) {}
    virtual void DeleteFurnace(BlockInfo&) {}
};

}  // namespace Delvemark
