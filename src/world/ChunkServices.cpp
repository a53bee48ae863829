#include "world/ChunkServices.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "world/Chunk.h"
#include "world/ChunkMeshManager.h"

namespace Delvemark {

namespace {

class NoTerrain final : public TerrainGeneration {
public:
    void GenerateTerrain(Chunk&) override {}
    void CalculateBiomes(Chunk&) override {}
    int32_t SeaLevel() const override { return 32; }
    int32_t MaxTerrainHeight() const override { return 64; }
};

// Keeps the pipeline moving without levels: every pass is done at once.
class NoLighting final : public ChunkLighting {
public:
    bool CalculateLight(Chunk&, bool) override { return true; }
    void PopulateInitialLightLevels(Chunk&) override {}
    // A smoothstep curve over light / 16, flat at both ends. Light 8 gives t = 0.5 and intensity
    // 0.5; light 4 gives t = 0.25 and 0.0625 * 2.5 = 0.156. The clamp pins levels below 0 or above
    // 16 to 0 and 1. The divisor has to stay equal to MaxLight.
    float LightValueToIntensity(float light) const override {
        const float t = std::clamp(light / 16.0f, 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    }
    int32_t MaxLight() const override { return 16; }
};

class NoStorage final : public ChunkStorage {
public:
    // False reports that no blocks were read from disk; the chunk is left untouched.
    bool Load(Chunk&) override { return false; }
    void Save(Chunk&) override {}
};

class NoPlayer final : public PlayerPresence {
public:
    Direction GetDirectionFacing(bool) const override { return Direction::Front; }
    ToolType CurrentToolType() const override { return ToolType::None; }
    bool IsInStartingPosition() const override { return true; }
    void MoveToReadyPosition(const std::shared_ptr<Chunk>&, const Index&) override {}
    void CheckAndSpawnIntoWorld() override {}
    glm::vec3 Position() const override { return glm::vec3(0.0f); }
    Index StartingChunk() const override { return Index::Invalid; }
};

class NoObjects final : public BlockObjectSpawning {
public:
    void DestroyLightSource(const Index&) override {}
    void DestroyObject(const Index&) override {}
    void AddLight(const BlockInfo&, const Block&) override {}
    void DisableLightData(const Index&, Chunk&, const Index&) override {}
    void SpawnObject(const BlockInfo&, const Block&) override {}
};

class NoBehaviours final : public BlockBehaviours {
public:
    BlockBehaviour* GetEventsForBlock(const Block&) override { return nullptr; }
};

class NoWater final : public WaterFlow {
public:
    void SetWaterHeight(const BlockInfo&, double, bool) override {}
    void CheckIfCanExpand(const BlockInfo&) override {}
    void UpdateNearbyWater(const Index&, BlockInfo&) override {}
};

class NoPickUps final : public PickUpSpawning {
public:
    void SpawnPickUp(Enums::ItemType, BlockType, int32_t, const glm::vec3&, bool) override {}
};

class NoFallingBlocks final : public FallingBlocksSpawning {
public:
    void SpawnFallingColumn(const FallingColumn&) override {}
};

// A builder that has nothing to draw: calculation and hand-over always succeed.
class HeadlessMeshBuilder final : public ChunkMeshManager {
public:
    void PrimeInstantBuild(int32_t) override {}
    // Succeeds at once, but still refuses while either flag is set, so the hand-over rules of the
    // base class can be exercised without a mesh.
    bool CalculateMesh() override { return !calculating && !building; }
    bool BuildMesh() override { return !calculating; }
};

float UniformInclusive() {
    thread_local std::mt19937 engine(20240611u);
    std::uniform_real_distribution<float> distribution(0.0f, std::nextafter(1.0f, 2.0f));
    return std::min(distribution(engine), 1.0f);
}

// One instance per type for the whole program, built on first use. Every ChunkServices that falls
// back shares it, including state such as the lighting switch, and nobody may delete the pointer.
template <typename T>
T* Fallback() {
    static T instance;
    return &instance;
}

}  // namespace

// Safe to repeat, since filled slots are skipped. createSceneSide stays empty on purpose: an empty
// one means a chunk without a scene side.
ChunkServices& ChunkServices::WithDefaults() {
    if (terrain == nullptr)
        terrain = Fallback<NoTerrain>();
    if (lighting == nullptr)
        lighting = Fallback<NoLighting>();
    if (storage == nullptr)
        storage = Fallback<NoStorage>();
    if (player == nullptr)
        player = Fallback<NoPlayer>();
    if (objects == nullptr)
        objects = Fallback<NoObjects>();
    if (behaviours == nullptr)
        behaviours = Fallback<NoBehaviours>();
    if (water == nullptr)
        water = Fallback<NoWater>();
    if (pickUps == nullptr)
        pickUps = Fallback<NoPickUps>();
    if (fallingBlocks == nullptr)
        fallingBlocks = Fallback<NoFallingBlocks>();
    if (!randomValue)
        randomValue = UniformInclusive;
    if (!createMeshBuilder) {
        createMeshBuilder = [](ChunkManager&, bool) -> std::unique_ptr<ChunkMeshManager> {
            return std::make_unique<HeadlessMeshBuilder>();
        };
    }
    return *this;
}

}  // namespace Delvemark
