#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "items/ItemDatabase.h"

namespace Delvemark {

class Saving;

// The items of one open world: the catalogue and the player's inventories.
// Made when the world opens, before the chunk manager (whose drops it takes),
// and saved with the player's keys.
struct WorldItems {
    WorldItems();

    ItemDatabase database;
    // Where the player is, for dropped items to fly to.
    std::function<glm::vec3()> playerPosition;

    // A new world gets the starting lists; a stored one reads its stacks.
    void Start(Saving& saving, bool newWorld);
    void Save(Saving& saving);
};

}  // namespace Delvemark
