/*
 * Carries a chunk to and from its saved record. Saving appends blocks, directions and herds to one
 * scratch vector and then hands it to RegionData, so the private save steps depend on the order in
 * which Save calls them. Loading copies the record out, decodes and checks all of it, and only
 * then changes the chunk. Each direction has its own lock and scratch data, so here neither waits
 * for the other.
 */
#include "persistence/SaveLoadChunks.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/Log.h"
#include "persistence/HerdSpawning.h"
#include "persistence/RegionData.h"
#include "world/Chunk.h"

namespace Delvemark {

SaveLoadChunks* SaveLoadChunks::Instance = nullptr;

SaveLoadChunks::SaveLoadChunks(RegionData& regionData, HerdSpawning* herds)
    : regionData(regionData), herds(herds) {}

SaveLoadChunks::~SaveLoadChunks() {
    // Another object may have called Start since, and its registration must survive this one's
    // end.
    if (Instance == this) {
        Instance = nullptr;
    }
}

// The lock spans all four steps because they build up the same saveData; a second save in between
// would mix two chunks into one record.
void SaveLoadChunks::Save(Chunk& chunk) {
    std::lock_guard lock(saveLock);
    SaveBlockData(chunk);
    SaveDirectionData(chunk);
    SaveHerdData(chunk);
    SaveCurrentData(chunk);
}

void SaveLoadChunks::SaveBlockData(const Chunk& chunk) {
    ChunkRecord::Begin(saveData, chunk.chunkIndex);
    ChunkRecord::AppendRuns(saveData, static_cast<size_t>(chunk.BlockCount()), [&](size_t i) {
        return static_cast<int32_t>(chunk.GetBlockTypeSimple(static_cast<int32_t>(i)));
    });
    // Closes the block runs before the direction runs are appended to the same vector.
    ChunkRecord::FinishBlockRuns(saveData);
}

void SaveLoadChunks::SaveDirectionData(const Chunk& chunk) {
    ChunkRecord::AppendRuns(saveData, static_cast<size_t>(chunk.BlockCount()), [&](size_t i) {
        return static_cast<int32_t>(chunk.GetBlockDirection(static_cast<int32_t>(i)));
    });
    ChunkRecord::FinishDirectionRuns(saveData);
}

void SaveLoadChunks::SaveHerdData(const Chunk& chunk) {
    // Collected before anything is appended, so AppendHerds receives only the herds that passed
    // the filters.
    std::vector<HerdRecord> kept;
    for (const auto& herd : chunk.Herds()) {
        if (!herd || !herd->IsAlive() || herd->MemberCount() <= 0) {
            continue;
        }
        // A herd the loader would refuse would cost the whole chunk its record.
        const int32_t animalType = herd->AnimalType();
        if (animalType < ChunkRecord::FirstAnimalType || animalType > ChunkRecord::LastAnimalType) {
            Engine::Log::Warning(fmt::format("A herd of animal type {} in chunk {} is not saved",
                                             animalType, chunk.chunkIndex.ToString()));
            continue;
        }
        // A herd above the member limit is saved with the limit instead of being dropped.
        kept.push_back({animalType, std::min(herd->MemberCount(), ChunkRecord::MaxHerdMembers),
                        Index(herd->LocalPosition())});
    }
    ChunkRecord::AppendHerds(saveData, kept);
}

void SaveLoadChunks::SaveCurrentData(const Chunk& chunk) {
    regionData.StoreRecord(chunk.regionIndex, chunk.chunkIndex, saveData);
}

// False covers both a chunk that was never saved and a record that was refused; only the second is
// logged here. The lock also guards decoded, which LoadBlockData fills and LoadHerdData reads.
bool SaveLoadChunks::Load(Chunk& chunk) {
    std::lock_guard lock(loadLock);
    if (!regionData.CopyRecord(chunk.regionIndex, chunk.chunkIndex, loadData)) {
        return false;
    }
    return LoadBlockData(chunk, false);
}

bool SaveLoadChunks::LoadBlockData(Chunk& chunk, bool ignoreHerds) {
    // Checked whole into scratch first: a record that fails half-way must not
    // leave the chunk with holes that count as loaded.
    const size_t cellCount = static_cast<size_t>(chunk.BlockCount());
    // A result that tests true is the failure, not the success.
    if (const auto failure = ChunkRecord::Decode(loadData, cellCount, decoded)) {
        const std::string where = regionData.Describe(chunk.regionIndex);
        Engine::Log::Error(fmt::format(
            "{} in {}", ChunkRecord::CorruptMessage(loadData, cellCount, *failure), where));
        Engine::Log::Error(
            fmt::format("{}; the chunk is generated afresh ({})", failure->reason, where));
        return false;
    }
    // A record can be well formed and still belong elsewhere, so its own coordinates are compared
    // before anything is applied.
    if (!(decoded.chunkIndex == chunk.chunkIndex)) {
        Engine::Log::Error(fmt::format(
            "The saved record for chunk {} holds chunk {}; the chunk is generated afresh ({})",
            chunk.chunkIndex.ToString(), decoded.chunkIndex.ToString(),
            regionData.Describe(chunk.regionIndex)));
        return false;
    }
    // Without overwriting, like terrain generation: blocks other chunks already
    // placed here (stray data) stay.
    for (size_t i = 0; i < cellCount; i++) {
        // Uncalculated cells carry no block to place, so the chunk's cell is left as it is.
        if (decoded.blocks[i] != static_cast<int32_t>(BlockType::Uncalculated)) {
            chunk.SetBlockSimple(static_cast<int32_t>(i), static_cast<BlockType>(decoded.blocks[i]),
                                 false);
        }
    }
    for (size_t i = 0; i < cellCount; i++) {
        // A saved direction of 0 is not applied; the cell keeps the one it has.
        if (decoded.directions[i] != 0) {
            chunk.SetBlockDirectionSimple(static_cast<int32_t>(i),
                                          static_cast<Direction>(decoded.directions[i]));
        }
    }
    // Herds come last, when the chunk's blocks and directions are in place.
    if (!ignoreHerds) {
        LoadHerdData(chunk);
    }
    return true;
}

void SaveLoadChunks::LoadHerdData(Chunk& chunk) {
    // The chunk still counts as loaded when there is nothing to create herds with.
    if (herds == nullptr) {
        return;
    }
    for (const HerdRecord& herd : decoded.herds) {
        // Runs with loadLock held, so Generate must not lead back into Load on this thread: a
        // std::mutex cannot be locked twice by its owner.
        herds->Generate(herd.position.x, herd.position.y, herd.position.z, chunk, herd.animalType,
                        herd.memberCount);
    }
}

}  // namespace Delvemark
