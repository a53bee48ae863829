#include "persistence/GameData.h"

#include <cmath>

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "engine/Log.h"
#include "persistence/Saving.h"
#include "persistence/SlotServices.h"

namespace Delvemark {
namespace {

bool IsFinite(const glm::vec3& value) {
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

}  // namespace

GameData* GameData::Instance = nullptr;
BrennixFramework::Random GameData::threadedRandom;
BrennixFramework::Random GameData::mainThreadRandom;

GameData::~GameData() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void GameData::Start(Saving& store, PreferenceStore& preferences) {
    Instance = this;
    saving = &store;
    Saving::Instance = &store;

    saveFileNumber = preferences.GetInt(Saving::CurrentSaveFile, 0);
    // Slot -1 is the shared file about all worlds; it is never a world of its own.
    if (saveFileNumber < 0) {
        Engine::Log::Warning(fmt::format(
            "The preference CurrentSaveFile names slot {}, which is no world; opening slot 0",
            saveFileNumber));
        saveFileNumber = 0;
    }
    store.SetSaveFileNumber(saveFileNumber);

    ReadPlayerStart(store);
    if (store.HasKey(WorldSeedTag)) {
        worldSeed = store.GetInt(WorldSeedTag);
    } else {
        worldSeed = DefaultWorldSeed;
        store.SetInt(WorldSeedTag, DefaultWorldSeed);
    }
    threadedRandom.Reseed(worldSeed);
    mainThreadRandom.Reseed(worldSeed);
}

void GameData::FinishLoadingData(int32_t regionSize, int32_t groundLevelChunkY) {
    if (!newSaveFile && saving != nullptr && saving->HasKey("playerChunk")) {
        playerStartingChunk = Index(saving->GetVector3("playerChunk"));
    } else {
        playerStartingChunk = Index(regionSize / 2, groundLevelChunkY, regionSize / 2);
    }
}

// The file may be damaged or edited: a place that is not a number (or a
// region or chunk that is not) is no place, and the player starts afresh; a
// facing that is not a number or has no length is no facing.
void GameData::ReadPlayerStart(Saving& store) {
    newSaveFile = true;
    if (!store.HasKey("playerPosition")) {
        return;
    }
    const glm::vec3 position = store.GetVector3("playerPosition");
    const glm::vec3 region = store.GetVector3("playerRegion", glm::vec3(0.0f));
    const glm::vec3 chunk = store.GetVector3("playerChunk", glm::vec3(0.0f));
    if (!IsFinite(position) || !IsFinite(region) || !IsFinite(chunk)) {
        Engine::Log::Warning(fmt::format(
            "World {}: the saved player place is not a number; the player starts afresh",
            saveFileNumber));
        return;
    }
    newSaveFile = false;
    playerStartingPosition = position;
    playerStartingRegion = Index(region);
    if (store.HasKey("playerDirection")) {
        const glm::vec3 direction = store.GetVector3("playerDirection") / 1000.0f;
        if (IsFinite(direction) && glm::length(direction) > 0.0f) {
            playerStartingDirection = direction;
        } else {
            Engine::Log::Warning(fmt::format(
                "World {}: the saved player direction is unusable; the player faces ahead",
                saveFileNumber));
        }
    }
}

int32_t GameData::FeatureSeed(int32_t worldSeed, int32_t x, int32_t y, int32_t z,
                              int32_t individualSeed) {
    const auto s = static_cast<uint32_t>(worldSeed);
    const uint32_t inner = static_cast<uint32_t>(y) +
                           static_cast<uint32_t>(z) * static_cast<uint32_t>(individualSeed) +
                           static_cast<uint32_t>(x) * s;
    return static_cast<int32_t>(s * inner);
}

void GameData::ChangeRandomSeed(int32_t x, int32_t y, int32_t z, int32_t individualSeed) const {
    threadedRandom.Reseed(FeatureSeed(worldSeed, x, y, z, individualSeed));
}

}  // namespace Delvemark
