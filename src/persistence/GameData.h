#pragma once

#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "framework/Random.h"
#include "world/Index.h"

namespace Delvemark {

class PreferenceStore;
class Saving;

// The open world's start values, read from its save slot when the game scene
// starts: which slot, the seed, and where the player left off.
class GameData {
public:
    static constexpr std::string_view WorldSeedTag = "worldSeed";
    // The seed of a world when nothing chose another one.
    static constexpr int32_t DefaultWorldSeed = 666;

    static GameData* Instance;
    // The generator of the world generation worker, reseeded per feature by
    // ChangeRandomSeed, and the main thread's own generator.
    static BrennixFramework::Random threadedRandom;
    static BrennixFramework::Random mainThreadRandom;

    GameData() = default;
    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // Component start: selects the slot named by the preference "CurrentSaveFile"
    // in the store, which becomes Saving::Instance, and reads the world's values.
    void Start(Saving& saving, PreferenceStore& preferences);
    // The starting chunk inside the starting region, once the region size and the
    // ground-level chunk row are known.
    void FinishLoadingData(int32_t regionSize, int32_t groundLevelChunkY);

    // threadedRandom = a generator seeded with s * (y + z * individualSeed + x * s),
    // s = worldSeed, in wrapping 32-bit arithmetic.
    void ChangeRandomSeed(int32_t x, int32_t y, int32_t z, int32_t individualSeed) const;
    static int32_t FeatureSeed(int32_t worldSeed, int32_t x, int32_t y, int32_t z,
                               int32_t individualSeed);

    int32_t saveFileNumber = 0;
    int32_t worldSeed = DefaultWorldSeed;
    bool newSaveFile = false;
    glm::vec3 playerStartingPosition{0.0f};
    glm::vec3 playerStartingDirection{0.0f};
    Index playerStartingRegion;
    Index playerStartingChunk;

private:
    // The player's place and facing, checked: newSaveFile when there is none.
    void ReadPlayerStart(Saving& store);

    Saving* saving = nullptr;
};

}  // namespace Delvemark
