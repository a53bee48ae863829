#include "persistence/GameData.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "persistence/Saving.h"
#include "persistence/SlotServices.h"

namespace Delvemark {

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

    if (store.HasKey("playerPosition")) {
        playerStartingPosition = store.GetVector3("playerPosition");
    } else {
        newSaveFile = true;
    }
    if (store.HasKey("playerDirection")) {
        playerStartingDirection = store.GetVector3("playerDirection") / 1000.0f;
    }
    if (store.HasKey("playerRegion")) {
        playerStartingRegion = Index(store.GetVector3("playerRegion"));
    }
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
    if (saving != nullptr && saving->HasKey("playerChunk")) {
        playerStartingChunk = Index(saving->GetVector3("playerChunk"));
    } else {
        playerStartingChunk = Index(regionSize / 2, groundLevelChunkY, regionSize / 2);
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
