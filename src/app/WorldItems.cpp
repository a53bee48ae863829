/*
 * Keeps the items, recipes, furnaces and chests of one open world together. The constructor fills
 * the tables, Start connects the save store and reads from it, and AttachChunks ties furnaces and
 * chests to the chunks. The drop functions capture this, so the struct must stay where it was
 * made.
 */
#include "app/WorldItems.h"

#include "content/CraftingRecipes.h"
#include "content/ItemCatalogue.h"
#include "content/SmeltingCatalogue.h"
#include "items/Item.h"
#include "persistence/Saving.h"
#include "world/ChunkManager.h"

namespace Delvemark {

WorldItems::WorldItems() {
    Content::FillItemDatabase(database);
    Content::LoadCraftingRecipes(recipes);
    Content::FillFurnaceManager(furnaces);
    // The slots of each chest block.
    chests.chestCapacityBlockTypes = {BlockType::OakChest, BlockType::StoneChest};
    chests.chestCapacities = {27, 27};
    database.randomValue = [this] { return static_cast<float>(dropRandom.NextDouble()); };
    // playerPosition and dressDrop are read at each drop, so they may be set after construction;
    // without dressDrop the item is left undressed.
    database.dropItem = [this](Enums::ItemType type, BlockType blockType, int32_t count,
                               const glm::vec3& position) {
        Item& item = Item::Spawn(database, type, blockType, count, position);
        item.playerPosition = playerPosition;
        if (dressDrop) {
            dressDrop(item);
        }
    };
}

void WorldItems::Start(Saving& saving, bool newWorld, int32_t worldSeed) {
    dropRandom.Reseed(worldSeed);
    // Each store is set before the call that loads from it.
    database.store = &saving;
    database.StartWorld(newWorld);
    furnaces.store = &saving;
    furnaces.LoadData();
    chests.store = &saving;
    chests.LoadData();
}

void WorldItems::AttachChunks(ChunkManager& manager) {
    looks = std::make_unique<ChunkBlockLooks>(manager);
    furnaces.looks = looks.get();
    furnaces.bounds.chunkWidth = manager.chunkWidth;
    furnaces.bounds.chunkHeight = manager.chunkHeight;
    furnaces.bounds.regionSize = manager.regionSize;
    chests.looks = looks.get();
    // Copied from the furnaces, so their bounds must be complete first.
    chests.bounds = furnaces.bounds;
}

void WorldItems::Update() {
    furnaces.Update();
}

void WorldItems::Save(Saving& saving) {
    database.Save(saving);
    furnaces.store = &saving;
    furnaces.SaveAll();
}

}  // namespace Delvemark
