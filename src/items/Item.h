#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "world/BlockType.h"
#include "world/ItemEnums.h"

namespace Delvemark {

class ItemDatabase;

// A dropped stack lying in the world until the player picks it up: when the
// player comes close, or, for a dropped block, on its own after a delay. A
// pick-up flies the item to the player and then adds it to the inventory,
// once, whichever of the two started it.
class Item : public Engine::CloneableComponent<Item> {
public:
    Enums::ItemType type = Enums::ItemType::None;
    BlockType subType = BlockType::Uncalculated;
    int32_t count = 0;
    float pickUpDelay = 2.0f;
    float pickUpDistanceSquared = 2.25f;
    // How long the flight to the player lasts.
    float flightSeconds = 0.25f;
    ItemDatabase* database = nullptr;
    // Where the player is; without it only the delay picks blocks up.
    std::function<glm::vec3()> playerPosition;

    // A dropped block, collected on its own after pickUpDelay.
    void Initialise(BlockType blockType, int32_t itemCount);
    void Initialise(Enums::ItemType itemType, int32_t itemCount);
    // Every drop becomes active; only blocks start the delayed pick-up.
    void Initialise(Enums::ItemType itemType, BlockType blockType, int32_t itemCount);

    void Update() override;
    void OnDestroy() override;
    // The world's inventories are gone: the item stays where it lies.
    void Detach();
    // Starts the flight to the player; later calls do nothing.
    void PickUpNow();
    // End of the flight: the stack joins the inventory and the object goes.
    void RegisterPickedUp();
    bool PickedUp() const { return pickedUp; }
    bool Collected() const { return collected; }

    // A dropped-item object at the position, initialised with the stack.
    static Item& Spawn(ItemDatabase& database, Enums::ItemType type, BlockType blockType,
                       int32_t count, const glm::vec3& position);

private:
    // The collider's part: once off, neither the player's distance nor the
    // delay starts another pick-up.
    bool pickedUp = false;
    bool collected = false;
};

}  // namespace Delvemark
