#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "world/Index.h"
#include "world/WorldSeed.h"

namespace Delvemark {

class PreferenceStore;
class Saving;

// The open world's start values, read from its save slot when the game scene
// starts: which slot, the seed, and where the player left off.
class GameData {
public:
    static constexpr std::string_view WorldSeedTag = "worldSeed";
    // The seed of a world when nothing chose another one.
    static constexpr int32_t DefaultWorldSeed = WorldSeed::DefaultValue;

    static GameData* Instance;

    GameData() = default;
    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // Component start: selects the slot named by the preference "CurrentSaveFile"
    // in the store, which becomes Saving::Instance, and reads the world's values.
    //
    // The seed is never invented for a world that exists: it comes from the
    // store, or, when the store cannot be trusted about it, from the world's
    // seed file (WorldSeedFile), which is written when the world is first
    // opened. False, with the reason in `refusal` (logged), when neither
    // knows the seed of a world that has terrain or a save file on disk: the
    // world must then not be opened, and nothing has been written.
    bool Start(Saving& saving, PreferenceStore& preferences);
    // The starting chunk inside the starting region, once the region size and the
    // ground-level chunk row are known.
    void FinishLoadingData(int32_t regionSize, int32_t groundLevelChunkY);
    // Saved start values the world cannot hold (a position that is not a
    // number or lies beyond WorldRange, a region or chunk far outside it) are
    // replaced, with a log line: a height beyond the range is clamped, a
    // region and chunk that do not fit are worked out from the position, and
    // a position that does not fit gives way to the world's start.
    void KeepStartInsideWorld(int32_t chunkWidth, int32_t chunkHeight, int32_t regionSize,
                              int32_t groundLevelChunkY);
    // The start values of a player placed at `position` facing `direction`.
    void PlaceStartAt(const glm::vec3& position, const glm::vec3& direction, int32_t chunkWidth,
                      int32_t chunkHeight, int32_t regionSize);

    // The seed read or chosen by Start, as the generation takes it.
    WorldSeed Seed() const { return WorldSeed(worldSeed); }

    int32_t saveFileNumber = 0;
    int32_t worldSeed = DefaultWorldSeed;
    bool newSaveFile = false;
    glm::vec3 playerStartingPosition{0.0f};
    glm::vec3 playerStartingDirection{0.0f};
    Index playerStartingRegion;
    Index playerStartingChunk;
    // Why Start refused the world; empty when it opened.
    std::string refusal;

private:
    bool ChooseWorldSeed(Saving& store);
    void StartAtTheWorldsStart(int32_t regionSize, int32_t groundLevelChunkY);
    // The player's place and facing, checked: newSaveFile when there is none.
    void ReadPlayerStart(Saving& store);

    Saving* saving = nullptr;
};

}  // namespace Delvemark
