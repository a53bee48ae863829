#pragma once

#include <cstdint>

namespace Delvemark::Screens {

// The player's counters shown by the statistics screen; 0 when the game
// starts and not saved. Each is counted where its event happens: the block
// interaction counts digs by sub-type and placements, the creatures their
// deaths, farming its harvests, eating its meals, the player its deaths. The
// events that exist in the game today count; the others stay 0 until their
// event does.
struct Statistics {
    static inline int32_t blocksChopped = 0;
    static inline int32_t blocksDug = 0;
    static inline int32_t blocksMined = 0;
    static inline int32_t blocksPlaced = 0;
    static inline int32_t enemiesKilled = 0;
    static inline int32_t timesDied = 0;
    static inline int32_t animalRaised = 0;
    static inline int32_t animalsKilled = 0;
    static inline int32_t cropsHarvested = 0;
    static inline int32_t foodEaten = 0;

    static void Reset();
};

}  // namespace Delvemark::Screens
