/*
 * Passes a newly placed sapling or seed to the tree or crop manager to grow, after the base class
 * has handled the placement; without that manager the block is placed but no growth is requested.
 */
#include "gameplay/GrowingBlocks.h"

#include "gameplay/CropManager.h"
#include "gameplay/TreeManager.h"

namespace Delvemark::GameItems {

void Sapling::OnBlockPlace(const Block& block, BlockInfo& blockInfo) {
    BlockEvents::OnBlockPlace(block, blockInfo);
    if (TreeManager::Instance != nullptr) {
        TreeManager::Instance->Grow(blockInfo);
    }
}

void Seed::OnBlockPlace(const Block& block, BlockInfo& blockInfo) {
    BlockEvents::OnBlockPlace(block, blockInfo);
    if (CropManager::Instance != nullptr) {
        CropManager::Instance->Grow(blockInfo);
    }
}

}  // namespace Delvemark::GameItems
