/*
 * Supplies WorldTest, a test base that builds a real ChunkManager around fakes which the test
 * owns. The manager gets pointers to the fakes through ChunkServices; a test steers it by setting
 * their public fields and reads back what it asked of them from their records. Mesh builders are
 * made on demand by a factory, so they report to one shared log instead. A typical test spawns or
 * generates a chunk and then steps the manager's queues by hand.
 */
#pragma once

// A tiny world for chunk tests: 4 x 8 x 4 chunks, regions of 4 x 4 columns,
// the real block catalogue and recording fakes for every collaborator.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "content/BlockCatalogue.h"
#include "engine/Log.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/ChunkMeshManager.h"
#include "world/ChunkServices.h"

namespace Delvemark::Testing {

// The chunk size given to the manager below, named here for use in coordinates: chunk row 2 starts
// at y = 2 * 8 = 16.
constexpr int32_t W = 4;
constexpr int32_t H = 8;

// Fills every column up to groundRow (world y) with stone, sky above.
class FakeTerrain : public TerrainGeneration {
public:
    int32_t groundRow = -1;  // no blocks
    // Together with the terrain height this gives 4 + 12 = 16 as the top of the terrain, so chunk
    // row 2, which starts there, counts as sky.
    int32_t seaLevel = 4;
    int32_t maxTerrainHeight = 12;
    std::atomic<int32_t> generated{0};
    // Runs at the end of each generation, while the chunk is still generating.
    std::function<void(Chunk&)> whileGenerating;

    void GenerateTerrain(Chunk& chunk) override {
        generated += 1;
        for (int32_t y = 0; y < chunk.Height(); y++) {
            // indexY is the world y of the chunk's lowest row. With groundRow 3, a chunk at 0 gets
            // stone in rows 0 to 3 and air in 4 to 7, and one at 8 is air throughout.
            const bool ground = chunk.indexY + y <= groundRow;
            for (int32_t z = 0; z < chunk.Width(); z++) {
                for (int32_t x = 0; x < chunk.Width(); x++) {
                    // Air is written as well, so generating a chunk again clears what was in it.
                    chunk.SetBlockRaw(x, y, z, ground ? BlockType::Stone : BlockType::Air, false);
                }
            }
        }
        // Calling an empty std::function would throw, so the hook stays optional.
        if (whileGenerating) {
            whileGenerating(chunk);
        }
    }
    void CalculateBiomes(Chunk&) override {}
    int32_t SeaLevel() const override { return seaLevel; }
    int32_t MaxTerrainHeight() const override { return maxTerrainHeight; }
};

class FakeStorage : public ChunkStorage {
public:
    std::vector<Index> saved;
    // Reports nothing loaded even for a chunk listed in `saved`, since the fake notes the index of
    // a save and not its blocks.
    bool Load(Chunk&) override { return false; }
    void Save(Chunk& chunk) override { saved.push_back(chunk.chunkIndex); }
};

class FakePlayer : public PlayerPresence {
public:
    Direction facing = Direction::Right;
    // Mutable because the reads are counted inside a const method.
    mutable std::atomic<int32_t> facingReads{0};
    ToolType tool = ToolType::None;
    Direction GetDirectionFacing(bool) const override {
        facingReads += 1;
        return facing;
    }
    ToolType CurrentToolType() const override { return tool; }
    // Placed already unless a test sets a starting chunk and clears this.
    bool inStartingPosition = true;
    Index startingChunk = Index::Invalid;
    struct Placement {
        bool withChunk;
        Index at;
    };
    std::vector<Placement> placements;
    bool IsInStartingPosition() const override { return inStartingPosition; }
    void MoveToReadyPosition(const std::shared_ptr<Chunk>& chunk, const Index& at) override {
        // Notes whether there was a chunk but not the pointer, so the record does not keep a chunk
        // alive.
        placements.push_back({chunk != nullptr, at});
        // From here on the player counts as placed, so a caller that asks first will not place it
        // twice.
        inStartingPosition = true;
    }
    void CheckAndSpawnIntoWorld() override {}
    glm::vec3 Position() const override { return glm::vec3(0.0f); }
    Index StartingChunk() const override { return startingChunk; }
};

class FakeObjects : public BlockObjectSpawning {
public:
    std::mutex lock;
    std::vector<std::string> calls;
    void Record(const std::string& call) {
        std::lock_guard guard(lock);
        calls.push_back(call);
    }
    size_t Count(const std::string& prefix) {
        std::lock_guard guard(lock);
        // rfind from position 0 matches at the start alone. "DestroyObject" counts these calls for
        // whatever index, while "Destroy" would take in the light sources too.
        return static_cast<size_t>(
            std::count_if(calls.begin(), calls.end(),
                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    void DestroyLightSource(const Index& at) override {
        Record("DestroyLightSource " + at.ToString());
    }
    void DestroyObject(const Index& at) override { Record("DestroyObject " + at.ToString()); }
    void AddLight(const BlockInfo& info, const Block&) override {
        Record("AddLight " + info.worldIndex().ToString());
    }
    void DisableLightData(const Index& at, Chunk&, const Index&) override {
        Record("DisableLightData " + at.ToString());
    }
    void SpawnObject(const BlockInfo& info, const Block&) override {
        Record("SpawnObject " + info.worldIndex().ToString());
    }
};

class FakeWater : public WaterFlow {
public:
    std::vector<double> heights;
    int32_t expansions = 0;
    void SetWaterHeight(const BlockInfo&, double height, bool) override {
        heights.push_back(height);
    }
    void CheckIfCanExpand(const BlockInfo&) override { expansions += 1; }
    void UpdateNearbyWater(const Index&, BlockInfo&) override {}
};

class FakePickUps : public PickUpSpawning {
public:
    struct PickUp {
        Enums::ItemType type;
        BlockType blockType;
        int32_t count;
        bool scatter;
    };
    std::vector<PickUp> spawned;
    void SpawnPickUp(Enums::ItemType type, BlockType blockType, int32_t count, const glm::vec3&,
                     bool scatter) override {
        spawned.push_back({type, blockType, count, scatter});
    }
};

class FakeFallingBlocks : public FallingBlocksSpawning {
public:
    std::vector<FallingColumn> columns;
    void SpawnFallingColumn(const FallingColumn& column) override { columns.push_back(column); }
};

// A mesh builder that records what it was asked and can be told to fail.
class RecordingBuilder : public ChunkMeshManager {
public:
    // Shared by the builders the manager makes, so a test can steer and read them without reaching
    // them, and the record survives when the manager is replaced.
    struct Log {
        std::mutex lock;
        // The raw pointers serve to tell chunks apart and do not keep them alive.
        std::vector<std::pair<Chunk*, int32_t>> primes;
        std::atomic<int32_t> builds{0};
        std::atomic<bool> failCalculate{false};
        std::atomic<bool> failBuild{false};
        std::function<void()> afterCalculate;  // runs as a calculation ends
    };
    explicit RecordingBuilder(std::shared_ptr<Log> log) : log(std::move(log)) {}
    void PrimeInstantBuild(int32_t row) override {
        std::lock_guard guard(log->lock);
        log->primes.emplace_back(chunk.load(), row);
    }
    bool CalculateMesh() override {
        // A failed calculation also gives the builder back by clearing inUse; a failed build below
        // leaves that flag alone.
        if (log->failCalculate) {
            inUse = false;
            return false;
        }
        if (log->afterCalculate) {
            log->afterCalculate();
        }
        return true;
    }
    bool BuildMesh() override {
        // Returns before the counter, so `builds` holds successful builds and not attempts.
        if (log->failBuild) {
            return false;
        }
        log->builds += 1;
        return true;
    }
    std::shared_ptr<Log> log;
};

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        Engine::Log::SetConsoleEnabled(false);
        // The block data is ready before SetUp makes the manager, since the constructor runs
        // first.
        FillBlockDatabase(database);
        database.Start();
    }

    void SetUp() override { MakeManager(8); }

    // A test may call this again for another range. The old manager is destroyed before the new
    // one is built, while the fakes and the builder log keep what they have recorded.
    void MakeManager(int32_t range) {
        manager.reset();
        ChunkManagerSettings settings;
        settings.chunkWidth = W;
        settings.chunkHeight = H;
        settings.meshCount = 2;
        settings.regionSize = 4;
        settings.maxSpawnRange = range;
        ChunkServices services;
        services.terrain = &terrain;
        services.storage = &storage;
        services.player = &player;
        services.objects = &objects;
        services.water = &water;
        services.pickUps = &pickUps;
        services.fallingBlocks = &falling;
        // A fixed value, so that choices depending on chance come out the same in each run.
        services.randomValue = [] { return 0.5f; };
        // A lambda cannot capture a member by itself, so the pointer is copied first. The factory
        // then shares ownership of the log and holds no pointer to the test.
        auto log = builderLog;
        services.createMeshBuilder = [log](ChunkManager&,
                                           bool) -> std::unique_ptr<ChunkMeshManager> {
            return std::make_unique<RecordingBuilder>(log);
        };
        manager = std::make_unique<ChunkManager>(settings, services);
        manager->Start();
    }

    ~WorldTest() override {
        // Destroyed here, not with the other members, so that the manager is gone before the
        // database instance is cleared and before the fakes it points to disappear.
        manager.reset();
        BlockDatabase::Instance = nullptr;
    }

    std::shared_ptr<Chunk> Spawn(int32_t x, int32_t y, int32_t z, int32_t priority = 0) {
        return manager->SpawnChunk(Index(0, 0, 0), Index(x, y, z), priority);
    }

    // A chunk that has been through generation (with its strays replayed).
    std::shared_ptr<Chunk> Generated(int32_t x, int32_t y, int32_t z, int32_t priority = 0) {
        std::shared_ptr<Chunk> chunk = Spawn(x, y, z, priority);
        // Called directly and not through the queue, so the terrain is in place when this returns.
        manager->GenerateChunkTerrain(*chunk, priority);
        return chunk;
    }

    void DrainQueue(ChunkQueueKind kind) {
        // The work is done in the condition. Chunks that are not ready can be put back and taken
        // again, so the bound ends a loop that might otherwise go on for good.
        for (int i = 0; i < 10000 && manager->ProcessNext(kind).tookEntry; i++) {
        }
    }

    BlockDatabase database;
    FakeTerrain terrain;
    FakeStorage storage;
    FakePlayer player;
    FakeObjects objects;
    FakeWater water;
    FakePickUps pickUps;
    FakeFallingBlocks falling;
    // Created once per test and not in MakeManager, so its counts carry over from one manager to
    // the next.
    std::shared_ptr<RecordingBuilder::Log> builderLog = std::make_shared<RecordingBuilder::Log>();
    std::unique_ptr<ChunkManager> manager;
};

}  // namespace Delvemark::Testing
