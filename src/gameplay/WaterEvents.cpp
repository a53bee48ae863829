/*
 * Sends placement and clicks on water to the flow and the player's hands, and leaves what they do
 * not handle to BlockEvents. Placement runs the base handling first and then tells the flow.
 */
#include "gameplay/WaterEvents.h"

#include "gameplay/BlockEventHands.h"
#include "lighting/Water.h"
#include "world/BlockInfo.h"

namespace Delvemark {

namespace {

constexpr int HitButton = 0;
constexpr int PlaceButton = 1;

}  // namespace

void WaterEvents::OnBlockPlace(const Block& block, BlockInfo& blockInfo) {
    BlockEvents::OnBlockPlace(block, blockInfo);
    if (flow != nullptr) {
        flow->OnBlockPlace(block, blockInfo);
    }
}

void WaterEvents::OnMouseDown(int mouseButton, BlockInfo& blockInfo) {
    // Without both helpers, a chunk and clicking enabled, water reacts like an ordinary block.
    if (flow == nullptr || hands == nullptr || clickingDisabled || !blockInfo.chunk) {
        BlockEvents::OnMouseDown(mouseButton, blockInfo);
        return;
    }
    if (mouseButton == PlaceButton && blockInfo.GetBlockType() == BlockType::PlayerPlacedWater) {
        flow->Refill(blockInfo);
        hands->PlaceBlock(blockInfo);
        return;
    }
    const ItemData* held = hands->CurrentItem();
    if (mouseButton == HitButton && held != nullptr && held->type == Enums::ItemType::Bucket) {
        // The bucket fills only if the scoop succeeds, but the click is used up either way and
        // does not reach the base handling.
        if (flow->Scoop(blockInfo)) {
            hands->ChangeCurrentItem(Enums::ItemType::BucketOfWater);
        }
        return;
    }
    BlockEvents::OnMouseDown(mouseButton, blockInfo);
}

}  // namespace Delvemark
