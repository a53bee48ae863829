#pragma once

// The collaborators a chunk and the chunk manager call out to. Each is a small
// interface: the components of later layers (terrain, light, saving, the player,
// behaviours, water, pick-ups, falling blocks, the scene side of a chunk)
// implement them, the app wires the real ones, tests plug in recording fakes.
// Every pointer of ChunkServices is non-null once WithDefaults() ran: a missing
// collaborator is a null object that does nothing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/Random.h"
#include "world/BlockType.h"
#include "world/Direction.h"
#include "world/Index.h"
#include "world/ItemEnums.h"
#include "world/ToolType.h"

namespace Delvemark {

class Block;
class BlockInfo;
class Chunk;
class ChunkManager;
class ChunkMeshManager;

// Terrain generation (generation worker only; its working state is shared).
class TerrainGeneration {
public:
    virtual ~TerrainGeneration() = default;
    // Fills blocks through SetBlockRaw and biomeData.
    virtual void GenerateTerrain(Chunk& chunk) = 0;
    // Fills biomeData alone, for chunks whose blocks came from disk.
    virtual void CalculateBiomes(Chunk& chunk) = 0;
    // The world's vertical layout (WorldSettings).
    virtual int32_t SeaLevel() const = 0;
    virtual int32_t MaxTerrainHeight() const = 0;
};

// Block light levels.
class ChunkLighting {
public:
    virtual ~ChunkLighting() = default;
    // Switches block lighting off everywhere; read by every thread.
    std::atomic<bool> disableAllLighting{false};
    // Computes the chunk's light levels; true when they are done (the
    // pipeline then marks the chunk lit), false when the chunk cannot be lit
    // yet. Sets no pipeline flags.
    virtual bool CalculateLight(Chunk& chunk, bool calculatingInstantly) = 0;
    virtual void PopulateInitialLightLevels(Chunk& chunk) = 0;
    virtual float LightValueToIntensity(float light) const = 0;
    virtual int32_t MaxLight() const = 0;
};

// Chunk records of the region files.
class ChunkStorage {
public:
    virtual ~ChunkStorage() = default;
    // True when the chunk's blocks were read from disk (generation worker).
    virtual bool Load(Chunk& chunk) = 0;
    virtual void Save(Chunk& chunk) = 0;  // main thread
};

// What the world needs of the player. Main thread only.
class PlayerPresence {
public:
    virtual ~PlayerPresence() = default;
    // Facing for placed blocks; an upside-down (negated) value while looking up.
    virtual Direction GetDirectionFacing(bool invertFrontAndBack) const = 0;
    virtual ToolType CurrentToolType() const = 0;  // None when no tool is held
    virtual bool IsInStartingPosition() const = 0;
    // chunk none and (0, 0, 0) when no dry land was found.
    virtual void MoveToReadyPosition(const std::shared_ptr<Chunk>& chunk,
                                     const Index& localIndex) = 0;
    virtual void CheckAndSpawnIntoWorld() = 0;
    virtual glm::vec3 Position() const = 0;
    // GameData's playerStartingChunk.
    virtual Index StartingChunk() const = 0;
};

// Scene lights and attached objects of blocks. Any writing thread calls these;
// each queues the change for the main thread.
class BlockObjectSpawning {
public:
    virtual ~BlockObjectSpawning() = default;
    virtual void DestroyLightSource(const Index& worldIndex) = 0;
    virtual void DestroyObject(const Index& worldIndex) = 0;
    virtual void AddLight(const BlockInfo& blockInfo, const Block& block) = 0;
    virtual void DisableLightData(const Index& worldIndex, Chunk& chunk,
                                  const Index& localPosition) = 0;
    virtual void SpawnObject(const BlockInfo& blockInfo, const Block& block) = 0;
};

// The behaviour object of one BlockEventType.
class BlockBehaviour {
public:
    virtual ~BlockBehaviour() = default;
    virtual void OnBlockPlace(const Block& block, BlockInfo& blockInfo) = 0;
    virtual void OnBlockDestroy(BlockInfo& blockInfo, const Block& block) = 0;
    virtual void OnBlockChange(BlockInfo& blockInfo) = 0;
};

// CameraEventsSender's lookup: the behaviour for a definition, none for type Last.
class BlockBehaviours {
public:
    virtual ~BlockBehaviours() = default;
    virtual BlockBehaviour* GetEventsForBlock(const Block& block) = 0;
};

// Flowing water.
class WaterFlow {
public:
    virtual ~WaterFlow() = default;
    virtual void SetWaterHeight(const BlockInfo& blockInfo, double height, bool addNewOnly) = 0;
    virtual void CheckIfCanExpand(const BlockInfo& blockInfo) = 0;
    // The water rule run for each neighbour of a destroyed block.
    virtual void UpdateNearbyWater(const Index& neighbourIndex, BlockInfo& destroyed) = 0;
};

// Dropped items.
class PickUpSpawning {
public:
    virtual ~PickUpSpawning() = default;
    virtual void SpawnPickUp(Enums::ItemType type, BlockType blockType, int32_t count,
                             const glm::vec3& position, bool randomisePosition) = 0;
};

// A column of gravity blocks that falls after the block under it was destroyed.
struct FallingColumn {
    glm::vec3 position{0.0f};  // centre of the lowest falling cell
    int32_t targetChunkX = 0;  // the chunk's indexX
    int32_t targetChunkZ = 0;  // the chunk's indexZ
    int32_t startingBlockX = 0;
    int32_t startingBlockZ = 0;
    std::vector<BlockType> types;  // bottom first
};

class FallingBlocksSpawning {
public:
    virtual ~FallingBlocksSpawning() = default;
    virtual void SpawnFallingColumn(const FallingColumn& column) = 0;
};

// The engine side of one chunk: sections with meshes, renderers, colliders and
// the fade-in. Created, used and destroyed on the main thread only.
class ChunkSceneSide {
public:
    virtual ~ChunkSceneSide() = default;
    // Render meshes, materials, colliders and the chunk's scene object.
    virtual void DestroyResources() = 0;
    virtual bool HasFadeIn() const = 0;
    virtual void StartFadeIn() = 0;
    virtual void JumpFadeInToEnd() = 0;
    // The effect ended: opaque material back, effect removed.
    virtual void FinishedFading() = 0;
};

// A herd of animals that belongs to a chunk.
class ChunkHerd {
public:
    virtual ~ChunkHerd() = default;
    virtual void EnableAnimals() = 0;
    // The herd still exists and has at least one member (saved only then).
    virtual bool IsAlive() const = 0;
    virtual int32_t AnimalType() const = 0;
    virtual int32_t MemberCount() const = 0;
    virtual glm::vec3 LocalPosition() const = 0;
};

struct ChunkServices {
    TerrainGeneration* terrain = nullptr;
    ChunkLighting* lighting = nullptr;
    ChunkStorage* storage = nullptr;
    PlayerPresence* player = nullptr;
    BlockObjectSpawning* objects = nullptr;
    BlockBehaviours* behaviours = nullptr;
    WaterFlow* water = nullptr;
    PickUpSpawning* pickUps = nullptr;
    FallingBlocksSpawning* fallingBlocks = nullptr;
    // GameData.threadedRandom: the generation worker's generator.
    BrennixFramework::Random* threadedRandom = nullptr;
    // A value in 0...1, both ends included (drops; main thread).
    std::function<float()> randomValue;
    // Makes a pooled mesh builder (isInstant false) or the instant builder.
    std::function<std::unique_ptr<ChunkMeshManager>(ChunkManager& manager, bool isInstant)>
        createMeshBuilder;
    // Makes the scene side of a new chunk (main thread); none runs the chunk headless.
    std::function<std::unique_ptr<ChunkSceneSide>(Chunk& chunk)> createSceneSide;

    // Fills every missing collaborator with a null object.
    ChunkServices& WithDefaults();
};

}  // namespace Delvemark
