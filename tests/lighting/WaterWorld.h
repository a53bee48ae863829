#pragma once

// A small flat world for water and block lights: 8 x 8 x 8 chunks, 2 x 2
// columns of them, stone up to world row 2 and air above, the real catalogue,
// the water manager and the water behaviour wired in as the world's water and
// water blocks' events, and optionally the block lights.

#include <memory>

#include "lighting/Water.h"
#include "lighting/WaterManager.h"
#include "world/WorldFixture.h"

namespace Delvemark::Testing {

class WaterBehaviours final : public BlockBehaviours {
public:
    explicit WaterBehaviours(Water& water) : water(water) {}
    BlockBehaviour* GetEventsForBlock(const Block& block) override {
        return block.eventType == BlockEventType::Water ? &water : nullptr;
    }
    Water& water;
};

class WaterWorld {
public:
    static constexpr int32_t Width = 8;
    static constexpr int32_t Ground = 2;  // highest stone row

    explicit WaterWorld(int32_t columns = 2, BlockObjectSpawning* objects = nullptr) {
        Engine::Log::SetConsoleEnabled(false);
        FillBlockDatabase(database);
        database.Start();
        heights.spawnNewWaterTime = 1.0f;
        terrain.groundRow = Ground;
        ChunkManagerSettings settings;
        settings.chunkWidth = Width;
        settings.chunkHeight = Width;
        settings.meshCount = 2;
        settings.regionSize = 8;
        settings.maxSpawnRange = 8;
        ChunkServices services;
        services.terrain = &terrain;
        services.water = &water;
        services.behaviours = &behaviours;
        services.player = &player;
        services.objects = objects;
        auto log = builderLog;
        services.createMeshBuilder = [log](ChunkManager&,
                                           bool) -> std::unique_ptr<ChunkMeshManager> {
            return std::make_unique<RecordingBuilder>(log);
        };
        manager = std::make_unique<ChunkManager>(settings, services);
        manager->Start();
        for (int32_t x = 0; x < columns; x++) {
            for (int32_t z = 0; z < columns; z++) {
                Generate(Index(x, 0, z));
            }
        }
    }
    std::shared_ptr<Chunk> Generate(const Index& chunkIndex) {
        std::shared_ptr<Chunk> chunk = manager->SpawnChunk(Index(0, 0, 0), chunkIndex, 0);
        manager->GenerateChunkTerrain(*chunk, 0);
        return chunk;
    }
    ~WaterWorld() {
        manager.reset();
        BlockDatabase::Instance = nullptr;
    }

    BlockInfo At(int32_t x, int32_t y, int32_t z) const {
        const std::shared_ptr<Chunk> chunk =
            manager->GetChunk(Index(0, 0, 0), Index(x / Width, y / Width, z / Width));
        return BlockInfo(Index(x % Width, y % Width, z % Width), chunk, false);
    }
    BlockType Type(int32_t x, int32_t y, int32_t z) const { return At(x, y, z).GetBlockType(); }
    double Height(int32_t x, int32_t y, int32_t z) const {
        return heights.GetWaterHeight(Index(x, y, z));
    }
    void Set(int32_t x, int32_t y, int32_t z, BlockType type) {
        BlockInfo info = At(x, y, z);
        info.chunk->SetBlock(info.index, type, false, false, true);
    }
    // A bucket emptied into the cell.
    void Pour(int32_t x, int32_t y, int32_t z) {
        BlockInfo info = At(x, y, z);
        BlockDatabase::Find(BlockType::PlayerPlacedWater)
            .PlaceBlock(info, BlockType::PlayerPlacedWater, true, true);
    }
    // One delay of the water's clock: every spread that was waiting runs.
    size_t Step() {
        clock += static_cast<double>(heights.spawnNewWaterTime);
        return water.RunDueSpreads(clock);
    }
    // Steps until nothing spreads any more; the number of steps.
    int32_t Settle(int32_t limit = 50) {
        int32_t steps = 0;
        while (water.PendingSpreads() > 0 && steps < limit) {
            Step();
            steps += 1;
        }
        return steps;
    }

    BlockDatabase database;
    FakeTerrain terrain;
    FakePlayer player;
    WaterManager heights;
    Water water{heights};
    WaterBehaviours behaviours{water};
    std::shared_ptr<RecordingBuilder::Log> builderLog = std::make_shared<RecordingBuilder::Log>();
    std::unique_ptr<ChunkManager> manager;
    double clock = 0.0;
};

}  // namespace Delvemark::Testing
