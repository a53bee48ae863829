#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "framework/Random.h"

#include <memory>

#include "items/BlockLooks.h"
#include "items/ChestManager.h"
#include "items/Crafting.h"
#include "items/CraftingDatabase.h"
#include "items/FurnaceManager.h"
#include "items/ItemDatabase.h"

namespace Delvemark {

class ChunkManager;
class Item;
class Saving;

// The items of one open world: the catalogue, the player's inventories and
// the crafting grid with its recipes, the furnaces and the chests.
// Made when the world opens, before the chunk manager (whose drops it takes),
// and saved with the player's keys.
struct WorldItems {
    WorldItems();

    ItemDatabase database;
    CraftingDatabase recipes;
    Crafting crafting{database, recipes};
    FurnaceManager furnaces{database};
    ChestManager chests{database};
    // Where the player is, for dropped items to fly to.
    std::function<glm::vec3()> playerPosition;
    // Scatters drops; reseeded from the world's seed when the world starts.
    BrennixFramework::Random dropRandom;
    // Gives a dropped item what draws it (the scene's models and materials).
    std::function<void(Item& item)> dressDrop;

    // A new world gets the starting lists; a stored one reads its stacks.
    void Start(Saving& saving, bool newWorld, int32_t worldSeed);
    // The chunks furnaces and chests show their looks in.
    void AttachChunks(ChunkManager& manager);
    // Every frame: the open furnace's clocks, looks still to write.
    void Update();
    void Save(Saving& saving);

private:
    std::unique_ptr<ChunkBlockLooks> looks;
};

}  // namespace Delvemark
