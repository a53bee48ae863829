#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "framework/SoundEffectType.h"
#include "world/BlockType.h"
#include "world/Direction.h"
#include "world/ItemEnums.h"
#include "world/ToolType.h"

namespace Delvemark {

class BlockInfo;

// Which faces are drawn between neighbours and which cells start lit.
enum class Transparency : int32_t { Solid = 0, SemiTransparent = 1, Transparent = 2 };

enum class ColliderType : int32_t { None = 0, Cube = 1, Mesh = 2 };

// Which behaviour object handles placing, destroying, looking at and using a type.
enum class BlockEventType : int32_t {
    None = 0,
    Default = 1,
    Water = 2,
    Chest = 3,
    CraftingBench = 4,
    Sapling = 5,
    Seed = 6,
    Door = 7,
    Furnace = 8,
    Ladder = 9,
    FencePost = 10,
    Last = 11,
};

// Shapes a random pick in 0..1. An empty curve is the straight line.
using SpawnRatioCurve = std::function<float(float)>;

// Everything about one kind of block; one definition per BlockType, held by
// BlockDatabase. The operations act on one cell with all their side effects.
class Block {
public:
    BlockEventType eventType = BlockEventType::Default;
    bool customMesh = false;
    bool customSides = false;
    bool affectedByGravity = false;
    bool isDecoration = false;
    glm::vec4 mapPreviewColour{0.0f};
    // One layer per side in Direction order when customSides; otherwise only [0].
    std::vector<int32_t> texture = std::vector<int32_t>(6, 0);
    Transparency transparency = Transparency::Solid;
    ColliderType colliderType = ColliderType::None;
    bool colliderIsTrigger = false;
    int32_t materialIndex = 0;
    int32_t durability = 1;
    float hungerDecreaseValue = 0.1f;
    Enums::ItemGroups groupType = Enums::ItemGroups::BasicBlocks;
    BlockType type = BlockType::Uncalculated;

    // Drop rules: entry i of every array belongs to rule i. The catalogue check
    // refuses definitions whose arrays differ in length.
    std::vector<Enums::ItemType> spawnOnDestroy;
    std::vector<ToolType> spawnOnDestroyToolTypes;
    std::vector<BlockType> spawnOnDestroySubType;
    std::vector<float> spawnOnDestroyChances;
    std::vector<int32_t> minSpawnCount;
    std::vector<int32_t> maxSpawnCount;
    std::vector<SpawnRatioCurve> spawnRatios;
    std::vector<bool> spawnSinglePickUp;

    SoundEffectType onHitSound = SoundEffectType::None;
    SoundEffectType onDestroySound = SoundEffectType::None;
    SoundEffectType onPlaceSound = SoundEffectType::None;
    SoundEffectType onInteractionSound = SoundEffectType::None;

    bool singleLight = false;
    int32_t lightType = 0;
    float lightIntensity = 0.0f;
    float lightRange = 0.0f;
    glm::vec4 lightColour{0.0f};
    glm::vec3 lightPosition{0.0f};
    float lightShadowStrength = 0.5f;

    bool doesSpawnOnCreate = false;
    // Name of the scene template attached when the block is written.
    std::string spawnOnCreate;
    glm::vec3 spawnOnCreatePosition{0.0f};

    // Number of drop rules, or -1 when the drop arrays differ in length.
    int32_t DropRuleCount() const;

    bool PlaceBlock(BlockInfo& blockInfo, BlockType data) const;
    bool PlaceBlock(BlockInfo& blockInfo, BlockType data, bool onlyReplaceEmptyBlocks,
                    bool updateChunk) const;
    void DestroyBlock(BlockInfo& blockInfo) const;
    void DestroyBlock(BlockInfo& blockInfo, BlockType replacement) const;
    void ChangeBlock(BlockInfo& blockInfo, BlockType data) const;
    void ChangeBlock(BlockInfo& blockInfo, BlockType data, bool replaceExisting) const;
    void SpawnOnDestroy(const glm::vec3& position) const;
    void ExpandWater(BlockInfo& blockInfo) const;
    // Rails keep the type and direction they were given.
    void PlaceRails(BlockType& data, Direction& direction) const;
};

}  // namespace Delvemark
