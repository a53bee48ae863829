#pragma once

#include <cstdint>
#include <string>

namespace Delvemark {

// At most one buff of a group is active at a time.
enum class BuffGroup : int32_t {
    None = 0,
    StrengthBuffs = 1,
    UnderwaterBreathingBuffs = 2,
    JumpBuffs = 3,
    SpeedBuffs = 4,
    Last = 5,
};

// Indexes BuffManager::buffBaseValues.
enum class BuffType : int32_t {
    MinorWaterBreathing = 0,
    DoubleStrength = 1,
    BaseSuperJump = 2,
    Last = 3,
};

// A timed change of one of the player's values.
struct Buff {
    BuffGroup group = BuffGroup::None;
    std::string name;
    std::string description;
    float buffValue = 1.0f;
    float duration = 0.0f;
    float currentTime = 0.0f;  // seconds left

    Buff() = default;
    explicit Buff(BuffGroup group) : group(group) {}
    Buff(BuffGroup group, std::string name, std::string description, float value, float duration)
        : group(group),
          name(std::move(name)),
          description(std::move(description)),
          buffValue(value),
          duration(duration) {}

    // Group, description, value and duration.
    void Copy(const Buff& buff) {
        group = buff.group;
        description = buff.description;
        buffValue = buff.buffValue;
        duration = buff.duration;
    }
    // The full duration again, unless more than that is left.
    void Apply() {
        if (duration > currentTime) {
            currentTime = duration;
        }
    }
    // One frame less; true once the time went below 0 (exactly 0 lasts a frame more).
    bool HasBuffExpired(float deltaTime) {
        currentTime -= deltaTime;
        return currentTime < 0.0f;
    }
};

const char* BuffGroupName(BuffGroup group);

}  // namespace Delvemark
