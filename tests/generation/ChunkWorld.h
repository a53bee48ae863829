#pragma once

// A tiny world of real chunks for generation tests: 4 x 8 x 4 chunks,
// regions of 4 x 4 columns, the real block catalogue, terrain given by a
// function, chunks that can come "from disk", and a recording herd queue.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "content/BlockCatalogue.h"
#include "engine/Log.h"
#include "generation/HerdRequests.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark::Testing {

constexpr int32_t W = 4;
constexpr int32_t H = 8;

using BlockAt = std::function<BlockType(int32_t worldX, int32_t worldY, int32_t worldZ)>;

// Fills every cell from a function of its world position (raw writes, as the
// terrain pass does), then runs `after` for the rest of a generation pass.
class ScriptedTerrain final : public TerrainGeneration {
public:
    BlockAt block = [](int32_t, int32_t, int32_t) { return BlockType::Air; };
    std::function<void(Chunk&)> after;
    int32_t seaLevel = 4;
    int32_t maxTerrainHeight = 12;

    void GenerateTerrain(Chunk& chunk) override {
        for (int32_t y = 0; y < chunk.Height(); y++) {
            for (int32_t z = 0; z < chunk.Width(); z++) {
                for (int32_t x = 0; x < chunk.Width(); x++) {
                    chunk.SetBlockRaw(x, y, z,
                                      block(chunk.indexX + x, chunk.indexY + y, chunk.indexZ + z),
                                      false);
                }
            }
        }
        chunk.MaxBlockHeight(chunk.Height() - 1);
        if (after) {
            after(chunk);
        }
    }
    void CalculateBiomes(Chunk&) override {}
    int32_t SeaLevel() const override { return seaLevel; }
    int32_t MaxTerrainHeight() const override { return maxTerrainHeight; }
};

// Chunks listed in `saved` load their blocks from `block` instead of generating.
class DiskStorage final : public ChunkStorage {
public:
    std::vector<Index> saved;
    BlockAt block = [](int32_t, int32_t, int32_t) { return BlockType::Air; };

    bool Load(Chunk& chunk) override {
        if (std::find(saved.begin(), saved.end(), chunk.chunkIndex) == saved.end()) {
            return false;
        }
        for (int32_t raw = 0; raw < chunk.BlockCount(); raw++) {
            const Index local = chunk.ConvertBlockIndex(raw);
            chunk.SetBlockSimple(
                raw, block(chunk.indexX + local.x, chunk.indexY + local.y, chunk.indexZ + local.z),
                true);
        }
        return true;
    }
    void Save(Chunk&) override {}
};

struct HerdRequest {
    int32_t x, y, z;
    Index chunk;
    AnimalTypes animal;
    int32_t size;
};

class RecordingHerds final : public Generators::HerdRequests {
public:
    std::vector<HerdRequest> requests;
    void Generate(int32_t x, int32_t y, int32_t z, Chunk& chunk, AnimalTypes animal,
                  int32_t herdSize) override {
        requests.push_back({x, y, z, chunk.chunkIndex, animal, herdSize});
    }
};

class ChunkWorld : public ::testing::Test {
protected:
    ChunkWorld() {
        Engine::Log::SetConsoleEnabled(false);
        FillBlockDatabase(database);
        database.Start();
        manager = MakeManager();
    }
    ~ChunkWorld() override {
        manager.reset();
        BlockDatabase::Instance = nullptr;
    }

    std::unique_ptr<ChunkManager> MakeManager() {
        ChunkManagerSettings settings;
        settings.chunkWidth = W;
        settings.chunkHeight = H;
        settings.meshCount = 2;
        settings.regionSize = 4;
        settings.maxSpawnRange = 8;
        ChunkServices services;
        services.terrain = &terrain;
        services.storage = &storage;
        auto made = std::make_unique<ChunkManager>(settings, services);
        made->Start();
        return made;
    }

    std::shared_ptr<Chunk> Spawn(int32_t x, int32_t y, int32_t z) {
        return manager->SpawnChunk(Index(0, 0, 0), Index(x, y, z), 0);
    }
    // Through the generation work item: strays replayed, then loaded or generated.
    std::shared_ptr<Chunk> Generated(int32_t x, int32_t y, int32_t z) {
        std::shared_ptr<Chunk> chunk = Spawn(x, y, z);
        manager->GenerateChunkTerrain(*chunk, 0);
        return chunk;
    }
    // As if the chunk had been lit and shown: not waiting in any queue.
    void Settle(Chunk& chunk) {
        chunk.pipeline.BeginLight();
        chunk.pipeline.MarkLit();
        manager->queues.chunksToLight.Clear();
    }
    size_t QueuedForLight(const Chunk& chunk) const {
        size_t count = 0;
        for (int32_t priority = 0; priority < manager->MaxSpawnRange(); priority++) {
            for (const auto& entry : manager->queues.chunksToLight.LiveEntries(priority)) {
                count += entry.get() == &chunk ? 1 : 0;
            }
        }
        return count;
    }

    BlockDatabase database;
    ScriptedTerrain terrain;
    DiskStorage storage;
    std::unique_ptr<ChunkManager> manager;
};

}  // namespace Delvemark::Testing
