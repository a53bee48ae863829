/*
 * Turns a buff record into a changed player value and back again. ApplyBuff sets the group's value
 * and lists the record, Tick counts the listed records down, and FinishApplyingBuff resets the
 * value and removes the entry. The list holds pointers into buffBaseValues, so that vector must
 * not grow or be replaced while a buff is running.
 */
#include "gameplay/BuffManager.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Time.h"
#include "gameplay/Player.h"

namespace Delvemark {

const char* BuffGroupName(BuffGroup group) {
    switch (group) {
        case BuffGroup::StrengthBuffs:
            return "StrengthBuffs";
        case BuffGroup::UnderwaterBreathingBuffs:
            return "UnderwaterBreathingBuffs";
        case BuffGroup::JumpBuffs:
            return "JumpBuffs";
        case BuffGroup::SpeedBuffs:
            return "SpeedBuffs";
        default:
            return "None";
    }
}

void BuffManager::Update() {
    Tick(Engine::Time::deltaTime());
}

// Runs from the last entry to the first because an expired one is erased on the way. Erasing entry
// 1 of 3 moves entry 2 into its place, and that one has already been counted this frame.
void BuffManager::Tick(float deltaTime) {
    for (int32_t i = static_cast<int32_t>(activeBuffs.size()) - 1; i >= 0; i--) {
        Buff& buff = *activeBuffs[static_cast<size_t>(i)];
        if (buff.HasBuffExpired(deltaTime)) {
            FinishApplyingBuff(buff.group, i);
        }
    }
}

const Buff* BuffManager::ActiveBuff(BuffGroup group) const {
    for (const Buff* buff : activeBuffs) {
        if (buff->group == group) {
            return buff;
        }
    }
    return nullptr;
}

void BuffManager::SetGroupValue(BuffGroup group, float value) {
    if (player == nullptr) {
        return;
    }
    switch (group) {
        case BuffGroup::StrengthBuffs:
            player->strengthMultiplier = value;
            return;
        case BuffGroup::UnderwaterBreathingBuffs:
            // The air bar's maximum follows the breath time.
            player->stats.underWaterBreathingMultiplier = value;
            player->stats.bars.airSeconds = player->stats.BreathTime();
            return;
        case BuffGroup::JumpBuffs:
            if (player->motor != nullptr) {
                player->motor->SetJumpMultiplier(value);
            }
            return;
        case BuffGroup::SpeedBuffs:
            if (player->motor != nullptr) {
                player->motor->SetSpeedMultiplier(value);
            }
            return;
        default:
            return;
    }
}

void BuffManager::ApplyBuff(BuffType type) {
    const auto slot = static_cast<size_t>(type);
    // A negative type becomes a huge number in the cast, so this one check covers both ends.
    if (slot >= buffBaseValues.size()) {
        Engine::Log::Warning(
            fmt::format("Buff {} has no record; nothing happens", static_cast<int32_t>(type)));
        return;
    }
    Buff& base = buffBaseValues[slot];
    for (Buff*& active : activeBuffs) {
        if (active->group == base.group) {
            // The group's effect keeps the value it got when it became active.
            active = &base;
            // With 12 of 30 seconds left the time goes back to 30; it is not added up to 42.
            base.Apply();
            return;
        }
    }
    if (base.group == BuffGroup::None || base.group == BuffGroup::Last) {
        Engine::Log::Error(
            "Your buff has not been coded and does nothing! Double click here and add your logic "
            "to the Switch statement");
        return;
    }
    SetGroupValue(base.group, base.buffValue);
    activeBuffs.push_back(&base);
    base.Apply();
}

// The value is reset even when the index is out of range; only the removal depends on it.
void BuffManager::FinishApplyingBuff(BuffGroup type, int32_t index) {
    SetGroupValue(type, 1.0f);
    if (index >= 0 && static_cast<size_t>(index) < activeBuffs.size()) {
        activeBuffs.erase(activeBuffs.begin() + index);
    }
}

}  // namespace Delvemark
