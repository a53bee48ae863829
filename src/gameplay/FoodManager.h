#pragma once

#include <cstdint>
#include <vector>

#include "engine/SingletonComponent.h"
#include "gameplay/Buff.h"

namespace Delvemark {
struct ItemData;
}

namespace Delvemark {

enum class FoodType : int32_t { None = 0, Fruits = 1, Meat = 2, Last = 3 };

// A meal: how much it fills, for how long afterwards fullness cannot drop,
// and the buffs it grants.
struct Food {
    FoodType type = FoodType::None;
    float hungerDropValue = -1.0f;
    float timeWithoutHunger = -1.0f;
    std::vector<BuffType> buffTypes;

    Food() = default;
    explicit Food(FoodType type) : type(type), hungerDropValue(1.0f), timeWithoutHunger(5.0f) {}
    Food(FoodType type, float hungerDropValue, float timeWithoutHunger,
         std::vector<BuffType> buffTypes = {})
        : type(type),
          hungerDropValue(hungerDropValue),
          timeWithoutHunger(timeWithoutHunger),
          buffTypes(std::move(buffTypes)) {}

    // Type, fullness and grace period.
    void Copy(const Food& food) {
        type = food.type;
        hungerDropValue = food.hungerDropValue;
        timeWithoutHunger = food.timeWithoutHunger;
    }
};

// The food of every item kind, and what the player's activities cost in
// fullness (added to it, so costs are negative).
class FoodManager : public Engine::SingletonComponent<FoodManager> {
public:
    // Times the squared distance moved in a frame with movement input.
    float walkingDecrease = -0.1f;
    float sprintingDecrease = -0.1f;
    float swimmingDecrease = -0.01f;
    // Each jump.
    float jumpingDecrease = -0.05f;
    float sprintJumpingDecrease = -0.2f;
    // Each swing started with a tool in hand.
    float toolSwingingDecrease = -0.02f;
    float attackingDecrease = -0.1f;
    float getDamagedDecrease = -0.1f;

    // Indexed by item kind.
    std::vector<Food> foodBaseValues;

    // The item's food; none without an item or for a kind without a record.
    const Food* GetFood(const ItemData* item) const;

    // The scene's, or the values above when the scene has none.
    static const FoodManager& Current();
};

}  // namespace Delvemark
