#pragma once

#include <cstdint>

#include "engine/SingletonComponent.h"

namespace Delvemark {

enum class FoodType : int32_t { None = 0, Fruits = 1, Meat = 2, Last = 3 };

// A meal as the player's fullness sees it: how much it fills, and for how
// long afterwards fullness cannot drop. The buffs a meal grants join with
// the buff manager.
struct Food {
    FoodType type = FoodType::None;
    float hungerDropValue = -1.0f;
    float timeWithoutHunger = -1.0f;

    Food() = default;
    explicit Food(FoodType type) : type(type), hungerDropValue(1.0f), timeWithoutHunger(5.0f) {}
};

// What the player's activities cost in fullness (added to it, so costs are
// negative). Foods per item kind and buffs join this with eating.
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

    // The scene's, or the values above when the scene has none.
    static const FoodManager& Current();
};

}  // namespace Delvemark
