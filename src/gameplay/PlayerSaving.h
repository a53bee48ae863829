#pragma once

#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "world/Index.h"

namespace Delvemark {

class Saving;

// The player's keys in the world's save store.
struct PlayerSaveKeys {
    static constexpr std::string_view PositionTag = "playerPosition";
    static constexpr std::string_view DirectionTag = "playerDirection";
    static constexpr std::string_view RegionTag = "playerRegion";
    static constexpr std::string_view ChunkTag = "playerChunk";
    static constexpr std::string_view HealthTag = "playerHealth";
    static constexpr std::string_view ArmourTag = "playerArmour";
    static constexpr std::string_view HungerTag = "playerHunger";
    static constexpr std::string_view FlyingTag = "playerFlying";
};

// Everything the player writes.
struct PlayerSaveState {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    Index region;
    Index chunk;
    float health = 0.0f;
    float armour = 0.0f;
    float hunger = 0.0f;
    bool flying = false;
};

// Writes the eight keys; the direction is stored times 1000, the region and
// chunk as floats, flying as the integer 1 or 0. A place or facing that is
// not a number is not written (logged), so the next start does not read one.
void WritePlayerState(Saving& saving, const PlayerSaveState& state);

// The statistics as saved: none for a key that is missing or holds no
// number (logged). The player clamps what it reads to its limits.
struct SavedPlayerStats {
    std::optional<float> health;
    std::optional<float> armour;
    std::optional<float> hunger;
    bool flying = false;
};
SavedPlayerStats ReadPlayerStats(Saving& saving);

}  // namespace Delvemark
