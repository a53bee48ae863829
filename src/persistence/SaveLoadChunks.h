#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "persistence/ChunkRecord.h"
#include "world/ChunkServices.h"

namespace Delvemark {

class Chunk;
class HerdSpawning;
class RegionData;

// Turns a chunk into its record (block runs, direction runs, herds) and files it
// with RegionData, and applies a record to a freshly created chunk. Load runs on
// the generation worker, Save on the main thread; each has its own scratch
// record under its own lock.
class SaveLoadChunks : public ChunkStorage {
public:
    static SaveLoadChunks* Instance;

    // herds may be none while nothing spawns animals; saved herds are then kept
    // in the record but not recreated.
    explicit SaveLoadChunks(RegionData& regionData, HerdSpawning* herds = nullptr);
    ~SaveLoadChunks() override;
    SaveLoadChunks(const SaveLoadChunks&) = delete;
    SaveLoadChunks& operator=(const SaveLoadChunks&) = delete;

    void Start() { Instance = this; }

    // Builds the chunk's record and files it under its region (main thread).
    void Save(Chunk& chunk) override;
    // True when a record for the chunk existed, passed every check and was
    // applied. A damaged record is reported and the chunk is generated from the
    // seed instead: nothing of it is applied (generation worker).
    bool Load(Chunk& chunk) override;

private:
    void SaveBlockData(const Chunk& chunk);
    void SaveDirectionData(const Chunk& chunk);
    void SaveHerdData(const Chunk& chunk);
    void SaveCurrentData(const Chunk& chunk);
    bool LoadBlockData(Chunk& chunk, bool ignoreHerds);
    void LoadHerdData(Chunk& chunk);

    RegionData& regionData;
    HerdSpawning* herds;

    std::mutex saveLock;
    std::vector<int32_t> saveData;
    std::mutex loadLock;
    std::vector<int32_t> loadData;
    DecodedChunkRecord decoded;
};

}  // namespace Delvemark
