#pragma once

#include "gameplay/BlockEvents.h"

namespace Delvemark {

// A door: its panel sits at one edge of its cell, its upper half is a
// CheckNeighbour cell that points down at it, and button 1 swings it open or
// shut, a quarter turn each way. Of its cell data only the direction is
// saved, so a reopened world shows it closed.
class Door : public BlockEvents {
public:
    static constexpr float DoorWidth = 0.11f;
    // How far the panel sits from the cell's centre.
    static constexpr float PanelOffset = 0.39f;

    void OnBlockPlace(const Block& block, BlockInfo& blockInfo) override;
    void OnMouseDown(int mouseButton, BlockInfo& blockInfo) override;
    // The upper half goes with the door: left behind, it would keep anything
    // from being placed into its cell.
    void OnBlockDestroy(BlockInfo& blockInfo, const Block& block) override;

    // The panel's offset for a door facing that way; none for Top and Bottom.
    static glm::vec3 OffsetFor(Direction direction);
    // Where a door facing `direction` turns when it opens (or, open, closes).
    static Direction Swung(Direction direction, bool open);
};

// A ladder: stepping into its cell makes the player climb.
class Ladder : public BlockEvents {
public:
    void OnBlockEnter(BlockOccupant& occupant, BlockInfo& blockInfo) override;
};

}  // namespace Delvemark
