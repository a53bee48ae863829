/*
 * Saves tiny chunks through SaveLoadChunks and RegionData and checks what comes back, both from
 * good records and from damaged ones. An OpenWorld wires the real storage and chunk manager to a
 * fake terrain and a fake herd spawner; opening a second one over the same folder plays the part
 * of a restart. GenerateBlocks on a spawned chunk first tries the stored record and falls back to
 * the terrain, so the terrain's counter tells which of the two happened. The fixture fills the
 * block database before a world is opened.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "TempDataFolder.h"
#include "content/BlockCatalogue.h"
#include "engine/Log.h"
#include "persistence/ChunkRecord.h"
#include "persistence/HerdSpawning.h"
#include "persistence/RegionData.h"
#include "persistence/SaveLoadChunks.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace {

using namespace Delvemark;
using Engine::LogCapture;
using Engine::LogLevel;

constexpr int32_t W = 4;
constexpr int32_t H = 8;
// 4 * 8 * 4 = 128 cells, the sum that the runs of blocks in a record have to reach.
constexpr size_t TinyChunkCells = W * H * W;

// Stone up to groundRow, air above; counts how often it ran.
class FakeTerrain : public TerrainGeneration {
public:
    // Highest row of stone. With 2, a chunk whose indexY is 0 has stone in rows 0 to 2 and air in
    // rows 3 to 7; tests that need a chunk of nothing but air set it to -100.
    int32_t groundRow = 2;
    // Stays 0 when the chunk came from its record and becomes 1 when the terrain had to make it.
    std::atomic<int32_t> generated{0};
    void GenerateTerrain(Chunk& chunk) override {
        generated++;
        for (int32_t y = 0; y < H; y++) {
            for (int32_t z = 0; z < W; z++) {
                for (int32_t x = 0; x < W; x++) {
                    chunk.SetBlockRaw(
                        x, y, z, chunk.indexY + y <= groundRow ? BlockType::Stone : BlockType::Air,
                        false);
                }
            }
        }
    }
    void CalculateBiomes(Chunk&) override {}
    int32_t SeaLevel() const override { return 4; }
    int32_t MaxTerrainHeight() const override { return 60; }
};

class FakeHerd : public ChunkHerd {
public:
    // A herd with alive false or with no members lets a test check that the saver leaves it out.
    FakeHerd(int32_t type, int32_t members, glm::vec3 position, bool alive = true)
        : type(type), members(members), position(position), alive(alive) {}
    void EnableAnimals() override {}
    bool IsAlive() const override { return alive; }
    int32_t AnimalType() const override { return type; }
    int32_t MemberCount() const override { return members; }
    glm::vec3 LocalPosition() const override { return position; }
    int32_t type;
    int32_t members;
    glm::vec3 position;
    bool alive;
};

class RecordingHerds : public HerdSpawning {
public:
    // Spawns nothing and only notes the request, so a test can compare the herds a loaded record
    // asked for, or see that a rejected record asked for none.
    void Generate(int32_t x, int32_t y, int32_t z, Chunk&, int32_t animalType,
                  int32_t herdSize) override {
        requests.push_back({animalType, herdSize, Index(x, y, z)});
    }
    std::vector<HerdRecord> requests;
};

// One world opened over the data folder: region data, the chunk loader and a
// tiny chunk manager whose chunks are 4 x 8 x 4, regions 4 x 4 columns.
struct OpenWorld {
    // saveLoad takes regionData by reference and the address of herds, and the manager gets
    // pointers to terrain and saveLoad. The order in which the members are declared matters for
    // this: the manager comes last, so it is built after the objects it uses and destroyed before
    // them.
    explicit OpenWorld(const std::filesystem::path& dataFolder) : saveLoad(regionData, &herds) {
        regionData.dataFolder = dataFolder;
        regionData.saveFileNumber = 0;
        regionData.regionSize = 4;
        ChunkManagerSettings settings;
        settings.chunkWidth = W;
        settings.chunkHeight = H;
        settings.regionSize = 4;
        ChunkServices services;
        services.terrain = &terrain;
        services.storage = &saveLoad;
        manager = std::make_unique<ChunkManager>(settings, services);
        manager->Start();
        // SaveRegions reaches the live chunks through this hook, which is why a test can call it
        // without saving a chunk itself. Chunks that do not need saving are passed over. The
        // lambda captures this, so an OpenWorld must stay where it was constructed.
        regionData.saveAllChunks = [this] {
            for (const auto& chunk : manager->AllChunks()) {
                if (chunk->pipeline.NeedsSaved()) {
                    saveLoad.Save(*chunk);
                }
            }
        };
    }

    // Puts the chunk in region 1,0,-1, so a negative region index is exercised too, then runs
    // GenerateBlocks, which loads or generates it.
    std::shared_ptr<Chunk> Generated(const Index& chunkIndex) {
        auto chunk = manager->SpawnChunk(Index(1, 0, -1), chunkIndex, 0);
        chunk->GenerateBlocks();
        return chunk;
    }

    FakeTerrain terrain;
    RecordingHerds herds;
    RegionData regionData;
    SaveLoadChunks saveLoad;
    std::unique_ptr<ChunkManager> manager;
};

class SaveLoadChunksTest : public ::testing::Test {
protected:
    SaveLoadChunksTest() {
        Engine::Log::SetConsoleEnabled(false);
        FillBlockDatabase(database);
        database.Start();
    }
    // Runs before the database member is destroyed, so the static pointer never outlives the
    // object.
    ~SaveLoadChunksTest() override { BlockDatabase::Instance = nullptr; }

    BlockDatabase database;
    TempDataFolder folder;
};

TEST_F(SaveLoadChunksTest, AChunkComesBackAsItWasSaved) {
    std::vector<BlockType> blocks(TinyChunkCells);
    std::vector<Direction> directions(TinyChunkCells);
    {
        OpenWorld world(folder.path);
        auto chunk = world.Generated(Index(2, 0, 3));
        EXPECT_EQ(world.terrain.generated, 1);
        // The edits go against the terrain in both directions, wood in an air row and air in a
        // stone row, so a chunk generated afresh could not pass for the saved one. The direction
        // is negative to check that its sign survives.
        chunk->SetBlock(1, 5, 1, BlockType::OakWood);
        chunk->SetBlockDirectionSimple(1, 5, 1, static_cast<Direction>(-3));
        chunk->SetBlock(0, 1, 0, BlockType::Air);
        // Positions are stored as whole cells, rounded to the nearest: 1.4, 5.0, 2.6 comes back as
        // 1, 5, 3. The next two herds, one dead and one without members, must not be written.
        chunk->AddHerd(std::make_shared<FakeHerd>(3, 4, glm::vec3(1.4f, 5.0f, 2.6f)));
        chunk->AddHerd(std::make_shared<FakeHerd>(2, 3, glm::vec3(0.0f), false));
        chunk->AddHerd(std::make_shared<FakeHerd>(2, 0, glm::vec3(0.0f)));
        for (int32_t i = 0; i < static_cast<int32_t>(TinyChunkCells); i++) {
            blocks[i] = chunk->GetBlockTypeSimple(i);
            directions[i] = chunk->GetBlockDirection(i);
        }
        ASSERT_TRUE(world.regionData.SaveRegions());
    }
    // The first world is closed by now, so whatever this one knows about the chunk was read from
    // the region files.
    OpenWorld world(folder.path);
    auto chunk = world.Generated(Index(2, 0, 3));
    EXPECT_EQ(world.terrain.generated, 0) << "generated instead of loaded";
    EXPECT_FALSE(chunk->pipeline.NeedsSaved());
    for (int32_t i = 0; i < static_cast<int32_t>(TinyChunkCells); i++) {
        ASSERT_EQ(chunk->GetBlockTypeSimple(i), blocks[i]) << i;
        ASSERT_EQ(chunk->GetBlockDirection(i), directions[i]) << i;
    }
    EXPECT_EQ(static_cast<int32_t>(chunk->GetBlockDirection(1, 5, 1)), -3);
    // Only the living herd with members was written.
    EXPECT_EQ(world.herds.requests, std::vector<HerdRecord>({{3, 4, Index(1, 5, 3)}}));
}

TEST_F(SaveLoadChunksTest, AnAirChunkIsTenInts) {
    OpenWorld world(folder.path);
    world.terrain.groundRow = -100;
    auto chunk = world.Generated(Index(0, 0, 0));
    world.saveLoad.Save(*chunk);
    std::vector<int32_t> record;
    ASSERT_TRUE(world.regionData.CopyRecord(Index(1, 0, -1), Index(0, 0, 0), record));
    // The chunk index takes three ints, then come the lengths of the block list and the direction
    // list, 2 and 2. One run of 128 cells of block 1 and one of 128 cells of direction 0 follow,
    // and the last 0 says there are no herds: 3 + 2 + 2 + 2 + 1 = 10.
    EXPECT_EQ(record, std::vector<int32_t>({0, 0, 0, 2, 2, 128, 1, 128, 0, 0}));
    EXPECT_EQ(world.regionData.ActiveRegions(), std::vector<Index>({Index(1, 0, -1)}));
}

TEST_F(SaveLoadChunksTest, ADamagedRecordIsReportedAndTheChunkGeneratedAfresh) {
    struct Case {
        const char* name;
        std::vector<int32_t> record;
        const char* message;
    };
    // Each record is well formed but for one thing. The first has a run of 100, which leaves 28 of
    // the 128 cells unfilled. In the second, two runs of 64 make the block list 4 long, and the
    // message gives the position of the bad pair: counted from 0, the int at 7 is the count 64 and
    // the one after it the type 200.
    const Case cases[] = {
        {"runs short of the cells",
         {1, 0, 1, 2, 2, 100, 6, 128, 0, 0},
         "Corrupt chunk data for chunk: 1,0,1"},
        {"bad block type", {1, 0, 1, 4, 2, 64, 6, 64, 200, 128, 0, 0}, "Index: 7 64, 200"},
        {"bad direction", {1, 0, 1, 2, 2, 128, 6, 128, 9, 0}, "Corrupt chunk data"},
        {"bad herd", {1, 0, 1, 2, 2, 128, 6, 128, 0, 1, 9, 1, 0, 0, 0}, "Corrupt chunk data"},
        {"another chunk's record", {2, 0, 1, 2, 2, 128, 6, 128, 0, 0}, "holds chunk 2,0,1"},
    };
    for (const Case& c : cases) {
        OpenWorld world(folder.path);
        // The record is filed straight into memory under chunk 1,0,1, so no region file has to be
        // damaged. In the last case the key and the index inside the record disagree.
        world.regionData.StoreRecord(Index(1, 0, -1), Index(1, 0, 1), c.record);
        LogCapture capture;
        auto chunk = world.Generated(Index(1, 0, 1));
        EXPECT_EQ(world.terrain.generated, 1) << c.name;
        // The fresh chunk must count as unsaved, so that the next save replaces the damaged
        // record.
        EXPECT_TRUE(chunk->pipeline.NeedsSaved()) << c.name;
        // Nothing of the damaged record got in: the terrain's stone and air only.
        EXPECT_EQ(chunk->GetBlockTypeSimple(0, 0, 0), BlockType::Stone) << c.name;
        EXPECT_EQ(chunk->GetBlockTypeSimple(0, 7, 0), BlockType::Air) << c.name;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.message)) << c.name;
        // Chunk indices are the region's own: the line names the region and its file.
        const std::string where = world.regionData.Describe(Index(1, 0, -1));
        EXPECT_NE(where.find("region1,0,-1.dmd (region 1,0,-1)"), std::string::npos);
        for (const auto& line : capture.Lines()) {
            EXPECT_NE(line.text.find(where), std::string::npos) << c.name << ": " << line.text;
        }
        // The record with the bad herd has valid blocks, yet no herd may be requested from it: a
        // record is taken as a whole or not at all.
        EXPECT_TRUE(world.herds.requests.empty()) << c.name;
    }
}

TEST_F(SaveLoadChunksTest, StrayBlocksPlacedBeforeLoadingStay) {
    {
        OpenWorld world(folder.path);
        world.terrain.groundRow = -100;
        // The stored record is air throughout, so leaves found after loading can only be the ones
        // placed beforehand.
        world.saveLoad.Save(*world.Generated(Index(0, 0, 0)));
        ASSERT_TRUE(world.regionData.SaveRegions());
    }
    OpenWorld world(folder.path);
    // Spawned without the Generated helper, because the block has to be placed between spawning
    // and GenerateBlocks.
    auto chunk = world.manager->SpawnChunk(Index(1, 0, -1), Index(0, 0, 0), 0);
    // A tree of a neighbouring chunk reached in before this one loaded.
    chunk->SetBlockRaw(2, 3, 2, BlockType::OakLeaves, true);
    chunk->GenerateBlocks();
    EXPECT_EQ(world.terrain.generated, 0);
    EXPECT_EQ(chunk->GetBlockTypeSimple(2, 3, 2), BlockType::OakLeaves);
    EXPECT_EQ(chunk->GetBlockTypeSimple(2, 4, 2), BlockType::Air);
}

}  // namespace
