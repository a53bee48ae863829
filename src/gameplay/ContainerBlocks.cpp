/*
 * Turns clicks on container blocks into calls on hands, which opens the screens and keeps the
 * contents. Placing a chest or furnace registers it there and destroying it deletes that entry, so
 * the two must stay paired. The bench registers nothing and instead watches the player's distance.
 * Clicks do nothing without hands or while clickingDisabled is set.
 */
#include "gameplay/ContainerBlocks.h"

#include <glm/geometric.hpp>

#include "gameplay/BlockEventHands.h"
#include "gameplay/BlockSounds.h"
#include "world/Block.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark::GameItems {

namespace {

// The open look of a chest kind; the same type for anything else.
BlockType Opened(BlockType type) {
    switch (type) {
        case BlockType::StoneChest:
            return BlockType::OpenedStoneChest;
        case BlockType::OakChest:
            return BlockType::OpenedOakChest;
        default:
            return type;
    }
}

}  // namespace

void Chest::OnMouseDown(int mouseButton, BlockInfo& blockInfo) {
    if (clickingDisabled || hands == nullptr || !blockInfo.chunk) {
        return;
    }
    if (mouseButton == 1) {
        hands->OpenChest(blockInfo);
        const BlockType type = blockInfo.GetBlockType();
        const BlockType opened = Opened(type);
        // A chest already in its opened form maps to itself, so it is neither swapped nor remeshed
        // again.
        if (opened != type) {
            // Read before the swap and written back after it, so the opened chest faces as the
            // closed one did.
            const Direction direction = blockInfo.GetDirection();
            blockInfo.SetBlock(opened, false, false);
            blockInfo.SetDirection(direction);
            blockInfo.chunk->RebuildMeshInstantly(blockInfo.index.y, false);
        }
        // Looked up after the swap, so a chest just opened plays the sound of its opened type.
        BlockSounds::Play(blockInfo.GetBlock().onInteractionSound, blockInfo.GetPosition());
    } else if (mouseButton == 0) {
        hands->BlockClicked(blockInfo);
    }
}

void Chest::OnLook(BlockInfo& blockInfo) {
    UpdateSelectedBlockVisuals(blockInfo);
}

void Chest::OnBlockPlace(const Block& block, BlockInfo& blockInfo) {
    BlockEvents::OnBlockPlace(block, blockInfo);
    if (hands != nullptr) {
        hands->RegisterChest(blockInfo);
    }
}

void Chest::OnBlockDestroy(BlockInfo& blockInfo, const Block& block) {
    BlockEvents::OnBlockDestroy(blockInfo, block);
    if (hands == nullptr || !blockInfo.chunk) {
        return;
    }
    PickUpSpawning& pickUps = *blockInfo.chunk->Manager().services.pickUps;
    const glm::vec3 at = blockInfo.worldIndex().ToVector3();
    // The contents have to be spawned before DeleteChest below drops the entry they are read from.
    // Empty slots have type None and spawn nothing.
    for (const ItemData& item : hands->ChestContents(blockInfo)) {
        if (item.type != Enums::ItemType::None) {
            pickUps.SpawnPickUp(item.type, item.blockType, item.count, at, true);
        }
    }
    hands->DeleteChest(blockInfo);
}

void CraftingBench::CheckEvents(BlockInfo& blockInfo) {
    BlockEvents::CheckEvents(blockInfo);
    if (hands == nullptr || !clickingDisabled) {
        return;
    }
    const glm::vec3 offset = blockInfo.GetPosition() - hands->PlayerPosition();
    // Both sides are squared, which saves a root: an offset of (2, 2, 1) gives 9 and keeps the
    // screen open, (3, 1, 0) gives 10 and closes it.
    if (glm::dot(offset, offset) > CloseGUIDistance) {
        hands->CloseScreen();
    }
}

void CraftingBench::OnMouseDown(int mouseButton, BlockInfo& blockInfo) {
    if (clickingDisabled || hands == nullptr) {
        return;
    }
    if (mouseButton == 1) {
        hands->OpenCraftingScreen();
        BlockSounds::Play(blockInfo.GetBlock().onInteractionSound, blockInfo.GetPosition());
    } else if (mouseButton == 0) {
        hands->BlockClicked(blockInfo);
    }
}

void Furnace::OnMouseDown(int mouseButton, BlockInfo& blockInfo) {
    if (clickingDisabled || hands == nullptr) {
        return;
    }
    if (mouseButton == 1) {
        hands->OpenFurnace(blockInfo);
    } else if (mouseButton == 0) {
        hands->BlockClicked(blockInfo);
    }
}

void Furnace::OnBlockPlace(const Block& block, BlockInfo& blockInfo) {
    BlockEvents::OnBlockPlace(block, blockInfo);
    if (hands != nullptr) {
        hands->RegisterFurnace(blockInfo);
    }
}

void Furnace::OnBlockDestroy(BlockInfo& blockInfo, const Block& block) {
    if (blockInfo.chunk) {
        // Has to precede the base call, which would otherwise still find the lit type in the cell.
        blockInfo.SetBlock(BlockType::Furnace, false, false);
    }
    BlockEvents::OnBlockDestroy(blockInfo, block);
    // Unlike the chest, the furnace's entry is deleted even when the block has no chunk.
    if (hands != nullptr) {
        hands->DeleteFurnace(blockInfo);
    }
}

}  // namespace Delvemark::GameItems
