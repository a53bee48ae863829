#include "app/WorldItems.h"

#include "content/ItemCatalogue.h"
#include "persistence/GameData.h"
#include "persistence/Saving.h"

namespace Delvemark {

WorldItems::WorldItems() {
    Content::FillItemDatabase(database);
    database.randomValue = [] {
        return static_cast<float>(GameData::mainThreadRandom.NextDouble());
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
