/*
 * Turns looking at a block and this frame's mouse buttons into hits and placements, and handles
 * the effects of placing, destroying and entering a block. CheckEvents runs once per look: OnLook
 * moves the selection box and repeats held buttons, then each button goes to its down, up or hold
 * handler. The handlers act through the shared hands object and are paced by static timers, so the
 * delays carry over when the player turns to another type of block.
 */
#include "gameplay/BlockEvents.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "engine/Log.h"
#include "gameplay/BlockEventHands.h"
#include "gameplay/BlockSounds.h"
#include "gameplay/WorldBlock.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"

namespace Delvemark {

namespace {

constexpr int HitButton = 0;
constexpr int PlaceButton = 1;

double Now() {
    return BlockEvents::hands != nullptr ? BlockEvents::hands->Now() : 0.0;
}

// Reads hands unchecked, so callers must have tested it for null first.
bool HoldsPlaceableBlock() {
    const ItemData* item = BlockEvents::hands->CurrentItem();
    return item != nullptr && item->type == Enums::ItemType::Block;
}

bool HoldsLadder() {
    const ItemData* item = BlockEvents::hands->CurrentItem();
    return item != nullptr && item->type == Enums::ItemType::Block &&
           BlockDatabase::Find(item->blockType).eventType == BlockEventType::Ladder;
}

}  // namespace

void BlockEvents::ResetTimers() {
    lastTimePlaced = 0.0;
    lastTimeTriggeredClick = 0.0;
    placingTempTimer = 0.0;
    clickingTempTimer = 0.0;
    clickingDisabled = false;
}

bool BlockEvents::ReadyToPlaceAgain() {
    // Measures from the last refused placement, not the last successful one; OnMouseDown checks
    // that one through placingTempTimer.
    return hands != nullptr && hands->HoldingDelay() < Now() - lastTimePlaced;
}

bool BlockEvents::ReadyToClickAgain() {
    return hands != nullptr && hands->ClickingDelay() < Now() - lastTimeTriggeredClick;
}

void BlockEvents::CheckEvents(BlockInfo& blockInfo) {
    if (hands == nullptr) {
        return;
    }
    OnLook(blockInfo);
    for (int button = 0; button < 3; button++) {
        if (hands->ButtonDown(button)) {
            OnMouseDown(button, blockInfo);
            // Stamped for any button, even if the press was refused, so OnLook waits a full
            // ClickingDelay before it repeats a hit.
            lastTimeTriggeredClick = Now();
        } else if (hands->ButtonUp(button)) {
            OnMouseUp(button, blockInfo);
        } else if (hands->ButtonHeld(button)) {
            OnMouseHold(button, blockInfo);
        }
    }
}

void BlockEvents::OnLook(BlockInfo& blockInfo) {
    UpdateSelectedBlockVisuals(blockInfo);
    if (hands->ButtonHeld(PlaceButton) && HoldsPlaceableBlock() && ReadyToPlaceAgain()) {
        OnMouseDown(PlaceButton, blockInfo);
    }
    if (hands->ButtonHeld(HitButton) && ReadyToClickAgain()) {
        OnMouseDown(HitButton, blockInfo);
    }
}

void BlockEvents::OnMouseDown(int mouseButton, BlockInfo& blockInfo) {
    if (clickingDisabled || hands == nullptr) {
        return;
    }
    if (debugLogs) {
        Engine::Log::Info(fmt::format("Block Position: {}", blockInfo.index.ToString()));
    }
    const double now = Now();
    if (mouseButton == PlaceButton) {
        if (!(hands->HoldingDelay() < now - placingTempTimer)) {
            // With a delay of 0.25 and a block placed at 10.00, a held button is refused at 10.02
            // and stamps that time; OnLook then stays quiet until just after 10.27, when this test
            // passes as well.
            lastTimePlaced = now;
            return;
        }
        // A decoration gives up its own cell to the new block, so neither the hit face nor the
        // player's distance matters.
        if (blockInfo.GetBlock().isDecoration) {
            hands->PlaceBlock(blockInfo);
            placingTempTimer = now;
            return;
        }
        PlaceFromLook(blockInfo);
    } else if (mouseButton == HitButton) {
        // OnLook may already have hit in this frame; the elapsed time is then about 0, which fails
        // this test and prevents a double hit.
        if (hands->ClickingDelay() < now - clickingTempTimer) {
            hands->BlockClicked(blockInfo);
            clickingTempTimer = now;
            lastTimeTriggeredClick = now;
        }
    }
}

// The cell just outside the face that was hit, unless the player stands in
// it (ladders may be placed there: the player climbs them). The cell is
// found from the hit point in world space, so it lands in whichever chunk
// holds it, not in the chunk of the looked-at block.
void BlockEvents::PlaceFromLook(BlockInfo& blockInfo) {
    const double now = Now();
    // The hit point lies on the border between two cells; a quarter block along the normal moves
    // it clearly into the neighbour.
    const glm::vec3 outside = hands->LastHitPoint() + hands->LastHitNormal() * 0.25f;
    const glm::vec3 offset = outside - hands->PlayerPosition();
    // The squared distance is compared, so the limit is one block: an offset of (0.5, 0.5, 0.5)
    // gives 0.75 and is refused, (0.6, 0.6, 0.6) gives 1.08 and passes.
    if (!(glm::dot(offset, offset) > 1.0f) && !HoldsLadder()) {
        lastTimePlaced = now;
        return;
    }
    if (!blockInfo.chunk) {
        return;
    }
    std::optional<BlockInfo> target =
        WorldBlock{Index(outside)}.Resolve(blockInfo.chunk->Manager());
    // No timer is stamped when the cell can't be resolved, so a held button may try again on the
    // next frame.
    if (!target) {
        return;
    }
    hands->PlaceBlock(*target);
    placingTempTimer = now;
}

void BlockEvents::OnMouseUp(int, BlockInfo&) {}

void BlockEvents::OnMouseHold(int mouseButton, BlockInfo& blockInfo) {
    if (mouseButton != HitButton || clickingDisabled || hands == nullptr) {
        return;
    }
    const double now = Now();
    // Shares clickingTempTimer with OnMouseDown, so a hit made on either path delays the next one
    // on both.
    if (hands->HoldingDelay() < now - clickingTempTimer) {
        hands->BlockClicked(blockInfo);
        clickingTempTimer = now;
    }
}

void BlockEvents::UpdateSelectedBlockVisuals(const BlockInfo& blockInfo) {
    if (hands == nullptr || !blockInfo.chunk) {
        return;
    }
    glm::vec3 position = blockInfo.GetPosition();
    const glm::vec4 placement = blockInfo.chunk->GetDecorationOffsetAndScale(
        blockInfo.index.x, blockInfo.index.y, blockInfo.index.z);
    glm::vec3 scale(BlockSelectorScale);
    // All zeros mean a block without its own placement, which keeps the full-size box. Otherwise w
    // is the size: at w = 0.6 and y = 0 the centre moves by -0.5 + 0.3 = -0.2, so the smaller box
    // still stands on the cell's floor.
    if (placement != glm::vec4(0.0f)) {
        position += glm::vec3(placement.x, placement.y - 0.5f + placement.w * 0.5f, placement.z);
        scale = glm::vec3(placement.w) * BlockSelectorScale;
    }
    hands->ShowSelection(position, scale);
}

void BlockEvents::OnBlockPlace(const Block& block, BlockInfo& blockInfo) {
    BlockSounds::Play(block.onPlaceSound, blockInfo.GetPosition());
}

void BlockEvents::OnBlockDestroy(BlockInfo& blockInfo, const Block& block) {
    const glm::vec3 position = blockInfo.GetPosition();
    block.SpawnOnDestroy(position);
    if (blockInfo.chunk) {
        Chunk& chunk = *blockInfo.chunk;
        const Index& at = blockInfo.index;
        const Block& above = chunk.GetBlock(at.x, at.y + 1, at.z);
        // A decoration can't stay without the block beneath it, so it is removed too and spawns
        // its own drops one block higher.
        if (above.isDecoration) {
            // In the top row the decoration lies past the chunk's height: with a height of 16 and
            // y = 15, 16 >= 16 sets both flags.
            const bool outside = at.y + 1 >= chunk.Height();
            chunk.SetBlock(at.x, at.y + 1, at.z, BlockType::Air, outside, outside, true, false);
            above.SpawnOnDestroy(position + glm::vec3(0.0f, 1.0f, 0.0f));
        }
    }
    BlockSounds::Play(block.onDestroySound, position);
}

void BlockEvents::OnBlockChange(BlockInfo&) {}

// The top layer of a lake, with air above, does not start swimming. Cells
// above the ground that generation never touched are air too.
void BlockEvents::OnBlockEnter(BlockOccupant& occupant, BlockInfo& blockInfo) {
    if (!blockInfo.chunk || blockInfo.GetBlock().eventType != BlockEventType::Water) {
        return;
    }
    const Index& at = blockInfo.index;
    // Only ever switches swimming on; leaving the water has to be handled by someone else.
    if (!IsEmptyBlockType(blockInfo.chunk->GetBlockType(at.x, at.y + 1, at.z))) {
        occupant.SetIsSwimming(true);
    }
}

void BlockEvents::OnBlockStay(BlockOccupant&, BlockInfo&) {}

}  // namespace Delvemark
