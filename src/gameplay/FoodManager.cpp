#include "gameplay/FoodManager.h"

namespace Delvemark {

const FoodManager& FoodManager::Current() {
    static const FoodManager defaults;
    return Instance != nullptr ? *Instance : defaults;
}

}  // namespace Delvemark
