#include "app/WorldItems.h"

#include <random>

#include "content/ItemCatalogue.h"
#include "items/Item.h"
#include "persistence/GameData.h"
#include "persistence/Saving.h"

namespace Delvemark {

BrennixFramework::Random& MainThreadRandom() {
    static BrennixFramework::Random random(static_cast<int32_t>(std::random_device{}()));
    return random;
}

WorldItems::WorldItems() {
    Content::FillItemDatabase(database);
    database.randomValue = [] { return static_cast<float>(MainThreadRandom().NextDouble()); };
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
