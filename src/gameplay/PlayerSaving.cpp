/*
 * Moves the player's state between memory and a keyed save store. Writing tests the vectors first
 * and leaves a key untouched when its vector is unusable, while the statistics go in unchecked and
 * are filtered on reading. Reading returns each statistic as an optional, so a caller can tell a
 * saved 0 from no usable value.
 */
#include "gameplay/PlayerSaving.h"

#include <cmath>

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "engine/Log.h"
#include "persistence/Saving.h"

namespace Delvemark {
namespace {

bool IsFinite(const glm::vec3& value) {
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

glm::vec3 AsFloats(const Index& index) {
    return {static_cast<float>(index.x), static_cast<float>(index.y), static_cast<float>(index.z)};
}

// A missing key returns none silently; only a stored value that is infinite or not a number is
// logged.
std::optional<float> ReadStatistic(Saving& saving, std::string_view key) {
    if (!saving.HasKey(key)) {
        return std::nullopt;
    }
    const float value = saving.GetFloat(key);
    if (!std::isfinite(value)) {
        Engine::Log::Warning(
            fmt::format("The saved {} is not a number; the player starts with the default", key));
        return std::nullopt;
    }
    return value;
}

}  // namespace

void WritePlayerState(Saving& saving, const PlayerSaveState& state) {
    // One test guards all three keys, so a new region and chunk are not stored beside an older
    // position.
    if (IsFinite(state.position)) {
        saving.SetVector3(PlayerSaveKeys::PositionTag, state.position);
        saving.SetVector3(PlayerSaveKeys::RegionTag, AsFloats(state.region));
        saving.SetVector3(PlayerSaveKeys::ChunkTag, AsFloats(state.chunk));
    } else {
        Engine::Log::Error("The player's position is not a number; its place is not saved");
    }
    // A zero vector is finite but has no heading, so its length is tested too. A forward of (0, 0,
    // 1) is stored as (0, 0, 1000).
    if (IsFinite(state.forward) && glm::length(state.forward) > 0.0f) {
        saving.SetVector3(PlayerSaveKeys::DirectionTag, state.forward * 1000.0f);
    } else {
        Engine::Log::Error("The player's facing is not a direction; it is not saved");
    }
    saving.SetFloat(PlayerSaveKeys::HealthTag, state.health);
    saving.SetFloat(PlayerSaveKeys::ArmourTag, state.armour);
    saving.SetFloat(PlayerSaveKeys::HungerTag, state.hunger);
    saving.SetInt(PlayerSaveKeys::FlyingTag, state.flying ? 1 : 0);
}

SavedPlayerStats ReadPlayerStats(Saving& saving) {
    SavedPlayerStats stats;
    stats.health = ReadStatistic(saving, PlayerSaveKeys::HealthTag);
    stats.armour = ReadStatistic(saving, PlayerSaveKeys::ArmourTag);
    stats.hunger = ReadStatistic(saving, PlayerSaveKeys::HungerTag);
    // Only exactly 1 means flying; a missing key or another number reads as false, without a log
    // entry.
    stats.flying =
        saving.HasKey(PlayerSaveKeys::FlyingTag) && saving.GetInt(PlayerSaveKeys::FlyingTag) == 1;
    return stats;
}

}  // namespace Delvemark
