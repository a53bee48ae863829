#include "app/WorldItems.h"

#include "content/ItemCatalogue.h"
#include "items/Item.h"
#include "persistence/GameData.h"
#include "persistence/Saving.h"

namespace Delvemark {

WorldItems::WorldItems() {
    Content::FillItemDatabase(database);
    database.randomValue = [] {
        return static_cast<float>(GameData::mainThreadRandom.NextDouble());
    };
    database.dropItem = [this](Enums::ItemType type, BlockType blockType, int32_t count,
                               const glm::vec3& position) {
        Item& item = Item::Spawn(database, type, blockType, count, position);
        item.playerPosition = playerPosition;
    };
}

void WorldItems::Start(Saving& saving, bool newWorld) {
    database.store = &saving;
    database.StartWorld(newWorld);
}

void WorldItems::Save(Saving& saving) {
    database.Save(saving);
}

}  // namespace Delvemark
