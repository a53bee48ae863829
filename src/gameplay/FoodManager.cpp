/*
 * Finds an item's food by using its kind as a table index, with a default manager standing in when
 * no instance exists.
 */
#include "gameplay/FoodManager.h"

#include "items/ItemData.h"

namespace Delvemark {

const Food* FoodManager::GetFood(const ItemData* item) const {
    if (item == nullptr) {
        return nullptr;
    }
    const auto slot = static_cast<size_t>(item->type);
    // The pointer goes into the vector, so resizing the table invalidates it.
    return slot < foodBaseValues.size() ? &foodBaseValues[slot] : nullptr;
}

const FoodManager& FoodManager::Current() {
    static const FoodManager defaults;
    return Instance != nullptr ? *Instance : defaults;
}

}  // namespace Delvemark
