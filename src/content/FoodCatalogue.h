#pragma once

namespace Delvemark {
class BuffManager;
class FoodManager;
}  // namespace Delvemark

namespace Delvemark::Content {

// What each food fills and grants, and the buffs' values and durations.
void ConfigureFood(FoodManager& food, BuffManager& buffs);

}  // namespace Delvemark::Content
