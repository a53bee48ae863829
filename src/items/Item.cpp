/*
 * Takes a dropped stack from the world into the inventory. Spawn sets up an inactive object and
 * initialises it, which activates it and, for blocks, starts a timer. The timer or the distance
 * test in Update leads to PickUpNow, whose flag lets only the first through; after the flight
 * RegisterPickedUp hands the stack over and destroys the object.
 */
#include "items/Item.h"

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "items/ItemDatabase.h"

namespace Delvemark {

using Enums::ItemType;

void Item::Initialise(BlockType blockType, int32_t itemCount) {
    type = ItemType::Block;
    subType = blockType;
    count = itemCount;
    gameObject().SetActive(true);
    // With a delay of 0 or less no timer starts, and the block waits for the player like other
    // items.
    if (pickUpDelay > 0.0f) {
        Invoke([this] { PickUpNow(); }, pickUpDelay);
    }
}

void Item::Initialise(ItemType itemType, int32_t itemCount) {
    Initialise(itemType, BlockType::Uncalculated, itemCount);
}

void Item::Initialise(ItemType itemType, BlockType blockType, int32_t itemCount) {
    type = itemType;
    subType = blockType;
    count = itemCount;
    if (itemType == ItemType::Block) {
        Initialise(blockType, itemCount);
        return;
    }
    // Other items wait for the player, but they lie in the world as well.
    gameObject().SetActive(true);
}

void Item::Update() {
    if (pickedUp || !playerPosition) {
        return;
    }
    const glm::vec3 offset = playerPosition() - transform().position();
    // Compared squared to avoid a root: 2.25 means a distance of 1.5, and exactly 1.5 is still too
    // far.
    if (glm::dot(offset, offset) < pickUpDistanceSquared) {
        PickUpNow();
    }
}

void Item::OnDestroy() {
    if (database != nullptr) {
        database->ForgetDrop(*this);
    }
}

// With both links cleared, Update returns early and OnDestroy no longer calls the database.
void Item::Detach() {
    database = nullptr;
    playerPosition = nullptr;
    StopAllRoutines();
}

void Item::PickUpNow() {
    if (pickedUp) {
        return;
    }
    pickedUp = true;
    Invoke([this] { RegisterPickedUp(); }, flightSeconds);
}

void Item::RegisterPickedUp() {
    collected = true;
    if (database != nullptr) {
        database->GetItem(InventoryType::None, type, subType, count, false);
    }
    Engine::Destroy(gameObject());
}

Item& Item::Spawn(ItemDatabase& database, ItemType type, BlockType blockType, int32_t count,
                  const glm::vec3& position) {
    Engine::GameObject& object = Engine::GameObject::Create("Dropped Item");
    // Like a copy of the dropped-item template, it lies inactive until it
    // is initialised.
    object.SetActive(false);
    object.transform().SetPosition(position);
    Item& item = object.AddComponent<Item>();
    item.database = &database;
    // The database link and the distance are set before Initialise makes the object active.
    database.RememberDrop(item);
    item.pickUpDistanceSquared = database.pickUpDistanceSquared;
    item.Initialise(type, blockType, count);
    return item;
}

}  // namespace Delvemark
