#pragma once

#include "items/ItemDatabase.h"

namespace Delvemark {

class Saving;

// The items of one open world: the catalogue and the player's inventories.
// Made when the world opens, before the chunk manager (whose drops it takes),
// and saved with the player's keys.
struct WorldItems {
    WorldItems();

    ItemDatabase database;

    // A new world gets the starting lists; a stored one reads its stacks.
    void Start(Saving& saving, bool newWorld);
    void Save(Saving& saving);
};

}  // namespace Delvemark
