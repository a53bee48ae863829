#include "app/WorldItems.h"

#include "content/ItemCatalogue.h"
#include "framework/Random.h"
#include "items/Item.h"
#include "persistence/GameData.h"
#include "persistence/Saving.h"

namespace Delvemark {

WorldItems::WorldItems() {
    Content::FillItemDatabase(database);
    // The scatter of drops, drawn on the main thread only.
    database.randomValue = [] {
        static BrennixFramework::Random scatter(0);
        return static_cast<float>(scatter.NextDouble());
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
