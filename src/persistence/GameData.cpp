/*
 * Settles what a world opens with: its seed and the place where the player starts. Start picks the
 * slot, initialises the store, lets ChooseWorldSeed reconcile the seed in the store with the one
 * in the world's folder, and then reads the saved place. FinishLoadingData and
 * KeepStartInsideWorld need the world's dimensions and are separate calls: the first sets the
 * starting chunk, the second checks the whole start and so has to follow it. The flag newSaveFile
 * links the steps; while it is set, saved values are not used for the start.
 */
#include "persistence/GameData.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "engine/Log.h"
#include "framework/BrenMaths.h"
#include "persistence/SavePaths.h"
#include "persistence/Saving.h"
#include "persistence/SlotServices.h"
#include "persistence/WorldRange.h"
#include "persistence/WorldSeedFile.h"
#include "world/RegionIndexing.h"

namespace Delvemark {

// Points at the object started last and does not own it.
GameData* GameData::Instance = nullptr;

namespace {

constexpr std::string_view PositionKey = "playerPosition";
constexpr std::string_view DirectionKey = "playerDirection";
constexpr std::string_view RegionKey = "playerRegion";
constexpr std::string_view ChunkKey = "playerChunk";

// A saved 3-vector; none when the key is absent or its array is damaged
// (which the store has logged).
std::optional<glm::vec3> SavedVector(Saving& store, std::string_view key) {
    if (!store.HasKey(key)) {
        return std::nullopt;
    }
    const std::vector<float> values = store.GetFloatArray(key);
    // A longer array is accepted, and the numbers after the third are ignored.
    if (values.size() < 3) {
        return std::nullopt;
    }
    return glm::vec3(values[0], values[1], values[2]);
}

bool AllFinite(const glm::vec3& value) {
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

// The store's own seed, when its line can be trusted.
std::optional<int32_t> StoredSeed(const Saving& store) {
    // Looked up in the map itself, so that an absent seed stays distinct from every number a seed
    // can be.
    const auto found = store.Maps().intValues.find(GameData::WorldSeedTag);
    if (found == store.Maps().intValues.end() ||
        store.FileCondition().check.untrustedKeys.contains(GameData::WorldSeedTag)) {
        return std::nullopt;
    }
    return found->second;
}

// What is wrong with the store as far as the seed goes, for messages.
std::string StoreSeedProblem(const Saving& store) {
    const SaveFileCondition& condition = store.FileCondition();
    const std::string file = store.SaveFilePath().string();
    switch (condition.found) {
        case SaveFileCondition::Found::Missing:
        case SaveFileCondition::Found::NotRead:
            return fmt::format("The save file {} is missing", file);
        case SaveFileCondition::Found::Unreadable:
            return fmt::format("The save file {} cannot be read ({})", file, condition.failure);
        case SaveFileCondition::Found::Damaged:
            return fmt::format(
                "The save file {} is damaged ({}){}", file, condition.check.Summary(),
                condition.damagedCopy ? "; a copy is kept as " + condition.damagedCopy->string()
                                      : std::string());
        case SaveFileCondition::Found::Intact:
            // Both callers ask only after StoredSeed gave nothing, so an intact file ends in the
            // message below: it was read but has no usable seed.
            break;
    }
    return fmt::format("The save file {} holds no seed", file);
}

}  // namespace

GameData::~GameData() {
    // Another GameData may have been started since and taken the pointer over; then it is left
    // alone.
    if (Instance == this) {
        Instance = nullptr;
    }
}

bool GameData::Start(Saving& store, PreferenceStore& preferences) {
    Instance = this;
    saving = &store;
    Saving::Instance = &store;
    // Start may be called again after a refusal, and the old reason must not outlast a successful
    // start.
    refusal.clear();

    saveFileNumber = preferences.GetInt(Saving::CurrentSaveFile, 0);
    // Slot -1 is the shared file about all worlds; it is never a world of its own.
    if (saveFileNumber < 0) {
        Engine::Log::Warning(fmt::format(
            "The preference CurrentSaveFile names slot {}, which is no world; opening slot 0",
            saveFileNumber));
        saveFileNumber = 0;
    }
    store.SetSaveFileNumber(saveFileNumber);
    store.Initialise();
    // Decided before the player's place is read, so a refused world returns with the player's
    // start fields untouched. The reason is then in refusal.
    if (!ChooseWorldSeed(store)) {
        return false;
    }

    ReadPlayerStart(store);
    return true;
}

bool GameData::ChooseWorldSeed(Saving& store) {
    const SlotPaths paths = SlotPaths::For(store.DataFolder(), saveFileNumber);
    const std::optional<int32_t> storedSeed = StoredSeed(store);
    const WorldSeedFile::Reading seedFile = WorldSeedFile::Read(paths.worldFolder);
    const std::string seedFilePath = WorldSeedFile::PathIn(paths.worldFolder).string();

    // The file in the world's folder has the last word. If it gives 7 and the store gives 9, the
    // world gets 7, a warning is logged, and the store is set to 7 below.
    if (seedFile.outcome == WorldSeedFile::Reading::Outcome::Read) {
        worldSeed = seedFile.seed;
        if (storedSeed && *storedSeed != worldSeed) {
            Engine::Log::Warning(fmt::format(
                "The save file {} gives world {} the seed {}, but the world was created with the "
                "seed {} ({}); the world keeps its own seed",
                store.SaveFilePath().string(), saveFileNumber, *storedSeed, worldSeed,
                seedFilePath));
        } else if (!storedSeed) {
            Engine::Log::Warning(fmt::format("{}; world {} keeps its seed {}, read from {}",
                                             StoreSeedProblem(store), saveFileNumber, worldSeed,
                                             seedFilePath));
        }
        // Reached whether the store's seed differed, was absent or already matched, so afterwards
        // the store agrees with the folder in each case.
        store.SetInt(WorldSeedTag, worldSeed);
        return true;
    }
    // The folder's file is missing or damaged here, so the store is the only source left.
    if (storedSeed) {
        worldSeed = *storedSeed;
        // Made for worlds from before the second place existed, and made
        // again when it was damaged.
        WorldSeedFile::Write(paths.worldFolder, worldSeed);
        return true;
    }
    // Only a world with nothing on disk is new and may take the default seed.
    const SaveFileCondition::Found found = store.FileCondition().found;
    // One trace is enough to count as an existing world. Giving such a world the default would
    // write a seed that it may not have been created with into both places. An intact store
    // without a seed is not a trace by itself, so a slot that has only that still takes the
    // default.
    const bool worldOnDisk = paths.HoldsRegionFiles() ||
                             found == SaveFileCondition::Found::Damaged ||
                             found == SaveFileCondition::Found::Unreadable ||
                             seedFile.outcome == WorldSeedFile::Reading::Outcome::Damaged;
    if (worldOnDisk) {
        // The last argument is worded to run on into "the seed kept in the world's folder", so the
        // format text and both of its variants have to be changed together.
        refusal = fmt::format(
            "World {} cannot be opened: its seed is not known. {}, and {} the seed kept in the "
            "world's folder. Nothing was changed",
            saveFileNumber, StoreSeedProblem(store),
            seedFile.outcome == WorldSeedFile::Reading::Outcome::Damaged
                ? fmt::format("{} is damaged, which held", seedFilePath)
                : fmt::format("there is no {} with", seedFilePath));
        Engine::Log::Error(refusal);
        return false;
    }
    worldSeed = DefaultWorldSeed;
    // The seed goes to both places, so that later either one can stand in when the other is lost.
    store.SetInt(WorldSeedTag, DefaultWorldSeed);
    WorldSeedFile::Write(paths.worldFolder, worldSeed);
    return true;
}

void GameData::FinishLoadingData(int32_t regionSize, int32_t groundLevelChunkY) {
    // Relies on Start having run: a saved chunk counts only when ReadPlayerStart accepted the
    // position, which clears newSaveFile. That method has also checked that the saved chunk is
    // finite, so it can be converted to an Index here.
    const std::optional<glm::vec3> chunk =
        saving != nullptr && !newSaveFile ? SavedVector(*saving, ChunkKey) : std::nullopt;
    if (chunk) {
        playerStartingChunk = Index(*chunk);
    } else {
        // The middle column of the region: with a region size of 16 the player starts in chunk 8
        // on both horizontal axes.
        playerStartingChunk = Index(regionSize / 2, groundLevelChunkY, regionSize / 2);
    }
}

void GameData::StartAtTheWorldsStart(int32_t regionSize, int32_t groundLevelChunkY) {
    // Set along with the fields below, so that nothing of a rejected save survives and a later
    // FinishLoadingData does not take up its chunk again.
    newSaveFile = true;
    playerStartingPosition = glm::vec3(0.0f);
    playerStartingDirection = glm::vec3(0.0f);
    playerStartingRegion = Index(0, 0, 0);
    playerStartingChunk = Index(regionSize / 2, groundLevelChunkY, regionSize / 2);
}

void GameData::KeepStartInsideWorld(int32_t chunkWidth, int32_t chunkHeight, int32_t regionSize,
                                    int32_t groundLevelChunkY) {
    const std::string file =
        saving != nullptr ? saving->SaveFilePath().string() : std::string("(no save file)");
    if (!newSaveFile) {
        // A reference to the field itself, so each message has to be built before the field is
        // changed.
        const glm::vec3& p = playerStartingPosition;
        // The height is tested here only for being finite, because clamping cannot repair a NaN. A
        // finite height outside the range costs less: it is pulled back below, and the player
        // keeps the horizontal place.
        if (!WorldRange::HorizontallyInside(p) || !std::isfinite(p.y)) {
            Engine::Log::Warning(fmt::format(
                "The saved player position ({}, {}, {}) in save file {} lies outside the world "
                "({}); the player starts at the world's start",
                p.x, p.y, p.z, file, WorldRange::Describe()));
            StartAtTheWorldsStart(regionSize, groundLevelChunkY);
            return;
        }
        if (!WorldRange::VerticallyInside(p.y)) {
            const float clamped = std::clamp(p.y, WorldRange::LowestY, WorldRange::HighestY);
            Engine::Log::Warning(fmt::format(
                "The saved player height {} in save file {} lies outside the world ({}); the "
                "player starts at {}",
                p.y, file, WorldRange::Describe(), clamped));
            playerStartingPosition.y = clamped;
        }
        if (!AllFinite(playerStartingDirection)) {
            playerStartingDirection = glm::vec3(0.0f);
        }
    }
    const Index& region = playerStartingRegion;
    const Index& chunk = playerStartingChunk;
    // The chunk must be one of its region's own, 0 to regionSize - 1, before its first block is
    // worked out. The absolute value applies the same limit on both sides of zero.
    const auto columnFits = [&](int32_t regionCoordinate, int32_t chunkCoordinate) {
        return chunkCoordinate >= 0 && chunkCoordinate < regionSize &&
               std::abs(
                   FirstBlockOfChunk(regionCoordinate, chunkCoordinate, regionSize, chunkWidth)) <=
                   static_cast<int64_t>(WorldRange::HorizontalLimit);
    };
    // Widened before multiplying, so that a huge chunk row from a damaged file cannot overflow.
    const int64_t rowBottom = int64_t{chunk.y} * chunkHeight;
    // It is enough that the row overlaps the allowed heights. With a chunk height of 16, row 2
    // spans 32 to 48, so it fits if LowestY is at most 48 and HighestY at least 32.
    const bool rowFits = rowBottom + chunkHeight >= static_cast<int64_t>(WorldRange::LowestY) &&
                         rowBottom <= static_cast<int64_t>(WorldRange::HighestY);
    if (columnFits(region.x, chunk.x) && columnFits(region.z, chunk.z) && rowFits) {
        return;
    }
    if (newSaveFile) {
        Engine::Log::Warning(fmt::format(
            "The saved player region {} and chunk {} in save file {} lie outside the world ({}); "
            "the player starts at the world's start",
            region.ToString(), chunk.ToString(), file, WorldRange::Describe()));
        StartAtTheWorldsStart(regionSize, groundLevelChunkY);
        return;
    }
    Engine::Log::Warning(fmt::format(
        "The saved player region {} and chunk {} in save file {} lie outside the world ({}); "
        "they are worked out from the player's position instead",
        region.ToString(), chunk.ToString(), file, WorldRange::Describe()));
    // Only a saved position gets this far, and it has passed the checks above or been clamped by
    // them, so region and chunk can be derived from it.
    PlaceStartAt(playerStartingPosition, playerStartingDirection, chunkWidth, chunkHeight,
                 regionSize);
}

void GameData::PlaceStartAt(const glm::vec3& position, const glm::vec3& direction,
                            int32_t chunkWidth, int32_t chunkHeight, int32_t regionSize) {
    // The given place now counts as a saved one. FinishLoadingData sets the starting chunk in
    // every case, so calling it after this method would replace the chunk stored below.
    newSaveFile = false;
    playerStartingPosition = position;
    playerStartingDirection = direction;
    const Index block(position);
    // The horizontal axes need rounding down: with a chunk width of 16, block -1 lies in chunk -1,
    // where plain division would give 0.
    Index chunk(BrennixFramework::BrenMaths::FloorDivide(block.x, chunkWidth),
                block.y / chunkHeight,
                BrennixFramework::BrenMaths::FloorDivide(block.z, chunkWidth));
    playerStartingRegion = ChunkIndexToRegion(Index(0, 0, 0), chunk, regionSize);
    playerStartingChunk = chunk;
}

// The file may be damaged or edited: a place that is not a number (or a
// region or chunk that is not) is no place, and the player starts afresh; a
// facing that is not a number or has no length is no facing.
void GameData::ReadPlayerStart(Saving& store) {
    // Assumed until the saved place has proved usable, so the early returns below leave a fresh
    // start behind.
    newSaveFile = true;
    const std::string file = store.SaveFilePath().string();
    const std::optional<glm::vec3> position = SavedVector(store, PositionKey);
    if (!position) {
        // Having none of the three is the ordinary state of a new world and is not worth a
        // message; a chunk or region alone points to a lost position.
        if (store.HasKey(ChunkKey) || store.HasKey(RegionKey)) {
            Engine::Log::Warning(fmt::format(
                "World {}: the save file {} holds a chunk or region of the player but no "
                "position; the player starts at the world's start",
                saveFileNumber, file));
        }
        return;
    }
    // A missing region or chunk counts as zero and does not reject the position. The chunk is read
    // only for the check below; FinishLoadingData fetches it again and stores it.
    const glm::vec3 region = SavedVector(store, RegionKey).value_or(glm::vec3(0.0f));
    const glm::vec3 chunk = SavedVector(store, ChunkKey).value_or(glm::vec3(0.0f));
    // Tested before the conversion to Index, because turning a NaN or an infinity into an integer
    // is undefined in C++.
    if (!AllFinite(*position) || !AllFinite(region) || !AllFinite(chunk)) {
        Engine::Log::Warning(fmt::format(
            "World {}: the saved player place in save file {} is not a number; the player "
            "starts afresh",
            saveFileNumber, file));
        return;
    }
    newSaveFile = false;
    playerStartingPosition = *position;
    playerStartingRegion = Index(region);
    if (const auto saved = SavedVector(store, DirectionKey)) {
        // The facing is stored in thousandths, so a saved (0, 0, 1000) becomes (0, 0, 1).
        const glm::vec3 direction = *saved / 1000.0f;
        // A bad facing costs only the facing: the position accepted above stands and newSaveFile
        // stays false.
        if (AllFinite(direction) && glm::length(direction) > 0.0f) {
            playerStartingDirection = direction;
        } else {
            Engine::Log::Warning(fmt::format(
                "World {}: the saved player direction in save file {} is unusable; the player "
                "faces ahead",
                saveFileNumber, file));
        }
    }
}

}  // namespace Delvemark
