/*
 * Sets up just enough of the game for chunks to be lit and meshed in a test. The constructor fills
 * the block table and publishes it as the global database, starts the lighting and then creates
 * the chunk manager, whose hooks reach back into the same object for the fakes. A test then makes
 * chunks cell by cell from a function and reads the results from the chunks and the recording
 * fakes.
 */
#pragma once

// A tiny world for light and mesh tests: a chunk manager with small chunks,
// a catalogue with one block of each transparency kind and the code-made
// models, the lighting manager, and recording fakes for water heights and
// torch positions.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "content/BlockModels.h"
#include "lighting/LightingManager.h"
#include "meshing/ChunkMeshBuilder.h"
#include "meshing/ChunkMeshCreator.h"
#include "meshing/ChunkSections.h"
#include "meshing/MeshingServices.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace DelvemarkTests {

using Delvemark::Block;
using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::Index;

// Ground searches scan from SeaLevel + MaxTerrainHeight down; tiny chunks
// need a low ceiling.
class LowTerrain : public Delvemark::TerrainGeneration {
public:
    // With a sea level of 0, ground searches start at this height; a test with taller chunks can
    // raise it.
    int32_t maxHeight = 32;
    void GenerateTerrain(Chunk&) override {}
    void CalculateBiomes(Chunk&) override {}
    int32_t SeaLevel() const override { return 0; }
    int32_t MaxTerrainHeight() const override { return maxHeight; }
};

// Gives the height a test put in the map for a cell, and 0.0 for a cell that was not listed.
class FakeWaterHeights : public Delvemark::WaterHeightSource {
public:
    std::map<std::tuple<int32_t, int32_t, int32_t>, double> heights;
    double GetWaterHeight(const Index& world) const override {
        const auto found = heights.find({world.x, world.y, world.z});
        return found == heights.end() ? 0.0 : found->second;
    }
};

// Keeps every reported position in the order the calls arrive. The lock lets several threads
// report at once, in which case that order is not fixed.
class RecordingObjects : public Delvemark::BlockObjectPlacement {
public:
    std::mutex mutex;
    std::vector<std::pair<Index, glm::vec3>> lights;
    std::vector<std::pair<Index, glm::vec3>> objects;
    void UpdateLightPosition(const Index& world, const glm::vec3& position) override {
        std::lock_guard<std::mutex> lock(mutex);
        lights.emplace_back(world, position);
    }
    void UpdateObjectPosition(const Index& world, const glm::vec3& position) override {
        std::lock_guard<std::mutex> lock(mutex);
        objects.emplace_back(world, position);
    }
};

// Materials of the test catalogue.
constexpr int32_t OpaqueMaterial = 0;
constexpr int32_t CutoutMaterial = 1;
// The highest index in use, which is why TinyWorld asks for three materials by default.
constexpr int32_t WaterMaterial = 2;

// Builds the table in two stages: the loop gives every type its defaults, then single types are
// changed. The changes must come after the loop, which would overwrite them.
inline std::vector<Block> TestCatalogue() {
    using Delvemark::BlockEventType;
    using Delvemark::ColliderType;
    using Delvemark::Transparency;
    std::vector<Block> blocks(Delvemark::BlockTypeCount);
    for (int32_t i = 0; i < Delvemark::BlockTypeCount; i++) {
        // A block's place in the table equals its type number; the lookups by type here and in
        // TinyWorld rely on that.
        Block& block = blocks[static_cast<size_t>(i)];
        block.type = static_cast<BlockType>(i);
        block.texture = {i};  // layer = type number unless set below
        block.colliderType = ColliderType::Cube;
        if (Delvemark::BlockModels::HasModel(block.type)) {
            block.customMesh = true;
            block.transparency = Transparency::SemiTransparent;
            block.materialIndex = CutoutMaterial;
            block.colliderType = ColliderType::None;
        }
    }
    const auto at = [&blocks](BlockType type) -> Block& {
        return blocks[static_cast<size_t>(type)];
    };
    for (BlockType empty : {BlockType::Uncalculated, BlockType::Air, BlockType::CheckNeighbour}) {
        at(empty).transparency = Transparency::Transparent;
        at(empty).colliderType = ColliderType::None;
    }
    for (BlockType water : {BlockType::Water, BlockType::PlayerPlacedWater}) {
        at(water).transparency = Transparency::Transparent;
        at(water).materialIndex = WaterMaterial;
        // Water keeps the cube collider from the loop, but as a trigger.
        at(water).colliderIsTrigger = true;
    }
    at(BlockType::Ice).transparency = Transparency::Transparent;
    at(BlockType::OakLeaves).transparency = Transparency::SemiTransparent;
    at(BlockType::OakLeaves).materialIndex = CutoutMaterial;
    at(BlockType::Furnace).customSides = true;
    // Six different layers let a test tell from a face's layer which side of the block it shows.
    at(BlockType::Furnace).texture = {100, 101, 102, 103, 104, 105};
    at(BlockType::FencePost).eventType = BlockEventType::FencePost;
    at(BlockType::FencePost).colliderType = ColliderType::Cube;
    at(BlockType::StoneSteps).colliderType = ColliderType::Mesh;
    at(BlockType::Torch).lightPosition = {0, 0.7f, 0};
    at(BlockType::Torch).spawnOnCreatePosition = {0, 0.6f, 0};
    return blocks;
}

struct TinyWorld {
    explicit TinyWorld(int32_t width = 4, int32_t height = 8, int32_t meshCount = 2,
                       int32_t materials = 3) {
        database.blocks = TestCatalogue();
        database.customMeshData = Delvemark::BlockModels::Build();
        database.heldMeshData = Delvemark::BlockModels::BuildHeld();
        database.blockSubTypes.resize(static_cast<size_t>(Delvemark::BlockTypeCount));
        // Published only once its tables are filled, and before the lighting and the chunk manager
        // start.
        Delvemark::BlockDatabase::Instance = &database;
        lighting.Start(nullptr);
        // This is static, so the value stays after this world is gone until something sets it
        // again.
        Delvemark::ChunkMeshCreator::materialCount = materials;

        Delvemark::ChunkManagerSettings settings;
        settings.chunkWidth = width;
        settings.chunkHeight = height;
        settings.meshCount = meshCount;
        Delvemark::ChunkServices services;
        services.terrain = &terrain;
        services.lighting = &lighting;
        // Captures this object, so the manager must not outlive it.
        services.createMeshBuilder = [this](Delvemark::ChunkManager& manager, bool instant) {
            return Delvemark::ChunkMeshBuilder::Create(manager, instant, Services());
        };
        // The counts are captured by value because chunks are made after the constructor's
        // parameters are gone.
        services.createSceneSide = [meshCount, materials](Chunk& chunk) {
            return std::make_unique<Delvemark::ChunkSections>(chunk, meshCount, materials);
        };
        manager = std::make_unique<Delvemark::ChunkManager>(settings, services);
        manager->Start();
    }

    ~TinyWorld() {
        // If another TinyWorld was made later, the pointer is already that one's and must stay.
        if (Delvemark::BlockDatabase::Instance == &database) {
            Delvemark::BlockDatabase::Instance = nullptr;
        }
    }

    Delvemark::MeshingServices Services() { return {&water, &objects}; }

    Block& Definition(BlockType type) { return database.blocks[static_cast<size_t>(type)]; }

    // A generated chunk whose cells come from `fill` (Air where it gives
    // Uncalculated is not assumed: the cell keeps what fill says).
    std::shared_ptr<Chunk> MakeChunk(
        const Index& chunkIndex, const std::function<BlockType(int32_t, int32_t, int32_t)>& fill,
        bool generated = true) {
        std::shared_ptr<Chunk> chunk = manager->SpawnChunk(Index(0, 0, 0), chunkIndex, 0);
        for (int32_t y = 0; y < chunk->Height(); y++) {
            for (int32_t z = 0; z < chunk->Width(); z++) {
                for (int32_t x = 0; x < chunk->Width(); x++) {
                    // The function gets cell positions within the chunk, starting at 0, not world
                    // positions; Width bounds both x and z.
                    chunk->SetBlockRaw(x, y, z, fill(x, y, z), true);
                }
            }
        }
        // Passing false gives a chunk whose cells are set but which does not yet count as filled
        // with terrain.
        if (generated) {
            chunk->pipeline.MarkTerrainFilled();
        }
        return chunk;
    }

    std::shared_ptr<Chunk> AirChunk(const Index& chunkIndex) {
        return MakeChunk(chunkIndex, [](int32_t, int32_t, int32_t) { return BlockType::Air; });
    }

    Delvemark::BlockDatabase database;
    Delvemark::LightingManager lighting;
    LowTerrain terrain;
    FakeWaterHeights water;
    RecordingObjects objects;
    // Declared last so that it is destroyed first, while the terrain, lighting and fakes it was
    // given pointers to still exist.
    std::unique_ptr<Delvemark::ChunkManager> manager;
};

}  // namespace DelvemarkTests
