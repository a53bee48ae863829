/*
 * Places, swings and destroys doors, and sets an occupant climbing when it enters a ladder's cell.
 * A door covers two cells: its own, and a CheckNeighbour cell above whose direction is Bottom.
 * Placing writes that marker, and destroying clears it only after checking both its type and its
 * direction. The door cell's direction also picks the panel offset, so code that turns a door has
 * to set the two together.
 */
#include "gameplay/Door.h"

#include "gameplay/BlockSounds.h"
#include "world/Block.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"

namespace Delvemark {

glm::vec3 Door::OffsetFor(Direction direction) {
    switch (direction) {
        case Direction::Right:
            return {PanelOffset, 0.0f, 0.0f};
        case Direction::Left:
            return {-PanelOffset, 0.0f, 0.0f};
        case Direction::Front:
            return {0.0f, 0.0f, PanelOffset};
        case Direction::Back:
            return {0.0f, 0.0f, -PanelOffset};
        default:
            return glm::vec3(0.0f);
    }
}

// Opening and closing undo each other: a closed door facing Right opens to Front, and an open one
// facing Front closes to Right. A change to one case needs the matching change in its partner.
Direction Door::Swung(Direction direction, bool open) {
    switch (direction) {
        case Direction::Right:
            return open ? Direction::Back : Direction::Front;
        case Direction::Left:
            return open ? Direction::Front : Direction::Back;
        case Direction::Front:
            return open ? Direction::Right : Direction::Left;
        case Direction::Back:
            return open ? Direction::Left : Direction::Right;
        default:
            return direction;
    }
}

void Door::OnBlockPlace(const Block& block, BlockInfo& blockInfo) {
    BlockEvents::OnBlockPlace(block, blockInfo);
    if (!blockInfo.chunk) {
        return;
    }
    blockInfo.SetOffset(OffsetFor(blockInfo.GetDirection()));
    const Index& at = blockInfo.index;
    BlockInfo upper(Index(at.x, at.y + 1, at.z), blockInfo.chunk, true);
    // Without a chunk for the cell above, the door stands without its marker.
    if (!upper.chunk) {
        return;
    }
    upper.SetBlock(BlockType::CheckNeighbour, true, true);
    upper.SetDirection(Direction::Bottom);
}

void Door::OnMouseDown(int mouseButton, BlockInfo& blockInfo) {
    if (mouseButton != 1) {
        BlockEvents::OnMouseDown(mouseButton, blockInfo);
        return;
    }
    if (clickingDisabled || !blockInfo.chunk ||
        !blockInfo.chunk->Contains(blockInfo.index.x, blockInfo.index.y, blockInfo.index.z)) {
        return;
    }
    // State 1 means open. It is read before anything is written, because the turn depends on the
    // old state.
    const bool open = blockInfo.GetState() == 1;
    const Direction direction = blockInfo.GetDirection();
    const Direction swung = Swung(direction, open);
    if (swung != direction) {
        blockInfo.SetDirection(swung);
        blockInfo.SetOffset(OffsetFor(swung));
    }
    blockInfo.SetState(open ? 0 : 1);
    // The rebuild comes after direction, offset and state are all set, so the new mesh is built
    // from the finished swing.
    blockInfo.chunk->RebuildMeshInstantly(blockInfo.index.y, false);
    BlockSounds::Play(blockInfo.GetBlock().onInteractionSound, blockInfo.GetPosition());
}

void Door::OnBlockDestroy(BlockInfo& blockInfo, const Block& block) {
    BlockEvents::OnBlockDestroy(blockInfo, block);
    if (!blockInfo.chunk) {
        return;
    }
    const Index& at = blockInfo.index;
    BlockInfo upper(Index(at.x, at.y + 1, at.z), blockInfo.chunk, true);
    // A CheckNeighbour cell pointing another way does not belong to this door and stays.
    if (upper.chunk && upper.GetBlockTypeSimple() == BlockType::CheckNeighbour &&
        upper.GetDirection() == Direction::Bottom) {
        upper.SetBlock(BlockType::Air, true, true);
    }
}

void Ladder::OnBlockEnter(BlockOccupant& occupant, BlockInfo& blockInfo) {
    BlockEvents::OnBlockEnter(occupant, blockInfo);
    occupant.SetIsClimbing(true);
}

}  // namespace Delvemark
