#pragma once

#include <cstdint>
#include <vector>

#include "engine/SingletonComponent.h"
#include "gameplay/Buff.h"

namespace Delvemark {

class Player;

// Applies buffs, keeps them running for their duration and undoes them when
// they run out. The active entries are the base records themselves, so a
// buff's time left lives on its record. Buffs are never saved: a world opens
// without any and with every multiplier at 1. Main thread only.
class BuffManager : public Engine::SingletonComponent<BuffManager> {
public:
    // Indexed by BuffType.
    std::vector<Buff> buffBaseValues;
    std::vector<Buff*> activeBuffs;
    // Whose values the buffs change. Not owned.
    Player* player = nullptr;

    void Update() override;
    // The frame's countdown, last entry first.
    void Tick(float deltaTime);

    void ApplyBuff(BuffType type);
    // Restores the group's value and removes the entry at `index`.
    void FinishApplyingBuff(BuffGroup type, int32_t index);
    const Buff* ActiveBuff(BuffGroup group) const;

private:
    // The group's value while active, or its resting value of 1.
    void SetGroupValue(BuffGroup group, float value);
};

}  // namespace Delvemark
