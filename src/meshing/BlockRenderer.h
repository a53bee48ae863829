#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/MeshData.h"
#include "world/BlockType.h"
#include "world/ItemEnums.h"

namespace Delvemark {

class Block;
class BlockDatabase;
class ChunkManager;

// Draws one block, one item or a falling column outside the chunk meshes
// (the held item, dropped items, falling sand). Blocks become a small mesh
// with the chunk meshes' conventions: (u, v, layer) UVs, one sub-mesh per
// chunk material, and a light pair that follows the light where the object
// stands. Main thread only.
class BlockRenderer {
public:
    BlockRenderer(const ChunkManager& chunkManager, const BlockDatabase& database);

    Enums::ItemType itemType = Enums::ItemType::Block;
    BlockType blockType = BlockType::Uncalculated;
    bool createOnStart = false;
    // The object's world position (its transform), kept by the owner.
    glm::vec3 position{0.0f};
    Engine::Mesh mesh;
    // The item picture shown instead of a mesh; none while a block is shown.
    std::optional<Enums::ItemType> spritePicture;
    // The "_ZWrite" property of the renderer's first material.
    int32_t materialZWrite = 0;
    int32_t previousYPosition = INT32_MIN;
    std::vector<BlockType> types;

    void Start();
    void Create();
    // One mesh of a column of blocks, types[0] lowest.
    void CreateMultiple(const std::vector<BlockType>& columnTypes);
    // Every frame: follows the light when the object moves to another row.
    void Update();

    // The 24 UVs of a cube block, in cubeVertices order.
    std::vector<glm::vec3> GenerateUVS(BlockType type) const;
    void AddUVS(const Block& block, int32_t direction, std::vector<glm::vec3>& uvs) const;
    void SetUVAndCalculateTangents(const std::vector<glm::vec3>& uvList);

private:
    size_t MaterialOf(const Block& block) const;
    int32_t FirstTextureLayer(const Block& block) const;

    const ChunkManager& chunkManager;
    const BlockDatabase& database;
};

}  // namespace Delvemark
