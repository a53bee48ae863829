#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/MeshData.h"
#include "engine/MeshRenderer.h"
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
//
// A scene component: on its object, the mesh renderer beside it draws `mesh`
// with the materials the object was made with (the chunk materials, say);
// the component gives that renderer its own copies so that the depth-write
// switch of Create stays on this object. Off any object (in tests) the logic
// works alike, with `position` set by hand.
class BlockRenderer : public Engine::Component {
public:
    BlockRenderer(const ChunkManager& chunkManager, const BlockDatabase& database);

    Enums::ItemType itemType = Enums::ItemType::Block;
    BlockType blockType = BlockType::Uncalculated;
    bool createOnStart = false;
    // The object's world position: its transform's, read every frame.
    glm::vec3 position{0.0f};
    // Shared with the mesh renderer, which may outlive this component.
    std::shared_ptr<Engine::Mesh> meshHandle = std::make_shared<Engine::Mesh>();
    Engine::Mesh& mesh = *meshHandle;
    // The renderer drawing `mesh`; none off the scene.
    Engine::MeshRenderer* meshRenderer = nullptr;
    // The item picture shown instead of a mesh; none while a block is shown.
    std::optional<Enums::ItemType> spritePicture;
    // The "_ZWrite" property of the renderer's first material.
    int32_t materialZWrite = 0;
    int32_t previousYPosition = INT32_MIN;
    std::vector<BlockType> types;

    // Finds (or adds) the mesh renderer beside it and hands it the mesh.
    void Awake() override;
    void Start() override;
    // Every frame: takes the object's position and follows the light.
    void Update() override;

    void Create();
    // One mesh of a column of blocks, types[0] lowest.
    void CreateMultiple(const std::vector<BlockType>& columnTypes);
    // Re-lights the mesh when `position` moved to another row.
    void FollowLight();

    // The 24 UVs of a cube block, in cubeVertices order.
    std::vector<glm::vec3> GenerateUVS(BlockType type) const;
    void AddUVS(const Block& block, int32_t direction, std::vector<glm::vec3>& uvs) const;
    void SetUVAndCalculateTangents(const std::vector<glm::vec3>& uvList);

private:
    size_t MaterialOf(const Block& block) const;
    void SetDepthWrite();
    int32_t FirstTextureLayer(const Block& block) const;

    const ChunkManager& chunkManager;
    const BlockDatabase& database;
};

}  // namespace Delvemark
