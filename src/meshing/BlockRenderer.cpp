/*
 * Builds the mesh of a single block or of a column of blocks, and re-lights a lit mesh as its
 * object changes height. Awake connects the mesh to a renderer and reads the position, Start may
 * call Create, and Update then tracks position and light. Create fills positions and triangles
 * first and then passes the UVs to SetUVAndCalculateTangents, which needs the positions in place.
 * Vertices and UVs are matched by list position, so both must be added in the same order.
 */
#include "meshing/BlockRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "framework/BrenMaths.h"
#include "meshing/ChunkMeshCreator.h"
#include "meshing/MeshTables.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/ChunkManager.h"

namespace Delvemark {

BlockRenderer::BlockRenderer(const ChunkManager& chunkManager, const BlockDatabase& database)
    : chunkManager(chunkManager), database(database) {}

void BlockRenderer::Awake() {
    meshRenderer = gameObject().GetComponent<Engine::MeshRenderer>();
    if (meshRenderer == nullptr) {
        meshRenderer = &gameObject().AddComponent<Engine::MeshRenderer>();
    }
    meshRenderer->MakeMaterialsUnique();
    meshRenderer->mesh = meshHandle;
    // Read here as well as in Update, because Create may run from Start and samples the light at
    // this position before the first Update.
    position = transform().position();
}

void BlockRenderer::Start() {
    if (createOnStart) {
        Create();
    }
}

void BlockRenderer::Update() {
    position = transform().position();
    FollowLight();
}

void BlockRenderer::SetDepthWrite() {
    materialZWrite = 1;
    if (meshRenderer != nullptr && !meshRenderer->materials.empty() &&
        meshRenderer->materials[0] != nullptr) {
        meshRenderer->materials[0]->SetInt("_ZWrite", 1);
    }
}

size_t BlockRenderer::MaterialOf(const Block& block) const {
    // Raising the count to at least 1 keeps the clamp range valid and matches the sub-mesh count
    // the two mesh builders set. With 3 materials, index 5 gives 2 and -1 gives 0.
    const int32_t last = std::max(1, ChunkMeshCreator::materialCount.load()) - 1;
    return static_cast<size_t>(std::clamp(block.materialIndex, 0, last));
}

int32_t BlockRenderer::FirstTextureLayer(const Block& block) const {
    return block.texture.empty() ? 0 : block.texture[0];
}

void BlockRenderer::Create() {
    SetDepthWrite();
    mesh.Clear();
    mesh.SetSubMeshCount(static_cast<size_t>(std::max(1, ChunkMeshCreator::materialCount.load())));
    // An item leaves here with the mesh already cleared, so a block shown earlier is gone and only
    // the picture remains.
    if (itemType != Enums::ItemType::Block) {
        spritePicture = itemType;
        return;
    }
    spritePicture.reset();
    const Block& block = database.GetBlock(blockType);
    const size_t material = MaterialOf(block);
    if (!block.customMesh) {
        mesh.positions.assign(MeshTables::cubeVertices.begin(), MeshTables::cubeVertices.end());
        for (int32_t index : MeshTables::cubeFaces) {
            mesh.subMeshes[material].push_back(static_cast<uint32_t>(index));
        }
        SetUVAndCalculateTangents(GenerateUVS(blockType));
        return;
    }
    const auto typeIndex = static_cast<size_t>(block.type);
    static const CustomMeshData none;
    // The held model wins when it has vertices; otherwise the customMeshData entry is used, and a
    // type outside that table gets the empty `none`. An empty model only warns: the loops below
    // then add nothing.
    const bool hasHeldModel = typeIndex < database.heldMeshData.size() &&
                              !database.heldMeshData[typeIndex].customMeshVertices.empty();
    const CustomMeshData& model = hasHeldModel ? database.heldMeshData[typeIndex]
                                  : typeIndex < database.customMeshData.size()
                                      ? database.customMeshData[typeIndex]
                                      : none;
    if (model.customMeshVertices.empty()) {
        Engine::Log::Warning(
            "Found custom mesh but no vertice data! Try removing and reimporting the custom mesh "
            "in the block editor");
    }
    const float layer = static_cast<float>(FirstTextureLayer(block));
    std::vector<glm::vec3> uvs;
    const size_t vertexCount = model.customMeshVertices.size();
    for (size_t i = 0; i < vertexCount; i++) {
        // The model's origin is its cell's floor; the object's is the centre.
        mesh.positions.push_back(model.customMeshVertices[i] - glm::vec3(0.0f, 0.5f, 0.0f));
        // A model with fewer UVs than vertices gets (0, 0) for the rest, so both lists keep one
        // entry per vertex. ignoreUVData replaces the model's own layer by the block's first
        // texture.
        const glm::vec3 uv =
            i < model.customMeshUVs.size() ? model.customMeshUVs[i] : glm::vec3(0.0f, 0.0f, layer);
        uvs.emplace_back(uv.x, uv.y, model.ignoreUVData ? layer : uv.z);
    }
    for (int32_t index : model.customMeshFaces) {
        if (index >= 0 && static_cast<size_t>(index) < vertexCount) {
            mesh.subMeshes[material].push_back(static_cast<uint32_t>(index));
        }
    }
    // A dropped partial triangle would shift every later one.
    mesh.subMeshes[material].resize(mesh.subMeshes[material].size() / 3 * 3);
    SetUVAndCalculateTangents(uvs);
}

std::vector<glm::vec3> BlockRenderer::GenerateUVS(BlockType type) const {
    const Block& block = database.GetBlock(type);
    std::vector<glm::vec3> uvs;
    uvs.reserve(24);
    // cubeVertices runs +z, -z, +y, -y, -x, +x: a single block shows its Back
    // texture on +z and its Front texture on -z.
    for (Direction side : {Direction::Back, Direction::Front, Direction::Top, Direction::Bottom,
                           Direction::Left, Direction::Right}) {
        // Six sides of four corners give the 24 entries; this order must change together with
        // cubeVertices.
        AddUVS(block, static_cast<int32_t>(side), uvs);
    }
    return uvs;
}

void BlockRenderer::AddUVS(const Block& block, int32_t direction,
                           std::vector<glm::vec3>& uvs) const {
    // The texture layer travels as the third component, and the corner order has to match the
    // order of each face's four vertices.
    const float layer = static_cast<float>(chunkManager.GetTextureIndex(block, direction));
    uvs.emplace_back(0.0f, 1.0f, layer);
    uvs.emplace_back(1.0f, 1.0f, layer);
    uvs.emplace_back(1.0f, 0.0f, layer);
    uvs.emplace_back(0.0f, 0.0f, layer);
}

void BlockRenderer::SetUVAndCalculateTangents(const std::vector<glm::vec3>& uvList) {
    mesh.uv0 = uvList;
    // Pads or cuts the list to one UV per vertex: 8 UVs for 10 positions gain two zero entries.
    mesh.uv0.resize(mesh.positions.size(), glm::vec3(0.0f));
    mesh.RecalculateNormals();
    // Degenerate texture coordinates get a fallback tangent, never NaN.
    mesh.RecalculateTangents();
    mesh.SetUniformLight(chunkManager.GetLightAtPosition(position));
}

void BlockRenderer::FollowLight() {
    // trunc goes toward zero: 12.7 is row 12, while -0.4 and 0.9 are both row 0.
    const int32_t row = BrennixFramework::BrenMaths::ToInt(std::trunc(position.y));
    if (row == previousYPosition) {
        return;
    }
    // Recorded even when the mesh has no light pair yet; a later Create samples the light itself.
    previousYPosition = row;
    if (mesh.uv1.empty()) {
        return;
    }
    const glm::vec2 light = chunkManager.GetLightAtPosition(position);
    if (light.x != mesh.uv1[0].x) {
        mesh.SetUniformLight(light);
    }
}

void BlockRenderer::CreateMultiple(const std::vector<BlockType>& columnTypes) {
    types = columnTypes;
    mesh.Clear();
    const size_t materials =
        static_cast<size_t>(std::max(1, ChunkMeshCreator::materialCount.load()));
    mesh.SetSubMeshCount(materials);
    // Index of the current block's first vertex in the joint mesh. After one cube it is 24, so the
    // second cube's index 5 is stored as 29.
    uint32_t base = 0;
    for (size_t i = 0; i < types.size(); i++) {
        const Block& block = database.GetBlock(types[i]);
        // The height comes from the list position, so a model without vertices leaves a gap and
        // does not lower the blocks above.
        const glm::vec3 offset(0.0f, static_cast<float>(i), 0.0f);
        const size_t material = MaterialOf(block);
        const auto typeIndex = static_cast<size_t>(block.type);
        // A custom block whose type lies outside the model table falls through to the cube below.
        // Held models are not looked up here, unlike in Create.
        if (block.customMesh && typeIndex < database.customMeshData.size()) {
            const CustomMeshData& model = database.customMeshData[typeIndex];
            const float layer = static_cast<float>(FirstTextureLayer(block));
            const size_t vertexCount = model.customMeshVertices.size();
            for (size_t v = 0; v < vertexCount; v++) {
                mesh.positions.push_back(model.customMeshVertices[v] - glm::vec3(0, 0.5f, 0) +
                                         offset);
                const glm::vec3 uv =
                    v < model.customMeshUVs.size() ? model.customMeshUVs[v] : glm::vec3(0.0f);
                mesh.uv0.emplace_back(uv.x, uv.y, layer);
            }
            // The k + 2 bound leaves out a trailing partial triangle: 8 indices give two
            // triangles.
            for (size_t k = 0; k + 2 < model.customMeshFaces.size(); k += 3) {
                bool valid = true;
                for (size_t j = 0; j < 3; j++) {
                    const int32_t index = model.customMeshFaces[k + j];
                    valid = valid && index >= 0 && static_cast<size_t>(index) < vertexCount;
                }
                // One bad index drops the whole triangle, which keeps the following ones aligned
                // in threes.
                if (!valid) {
                    continue;
                }
                for (size_t j = 0; j < 3; j++) {
                    mesh.subMeshes[material].push_back(
                        base + static_cast<uint32_t>(model.customMeshFaces[k + j]));
                }
            }
            base += static_cast<uint32_t>(vertexCount);
            continue;
        }
        const std::vector<glm::vec3> uvs = GenerateUVS(types[i]);
        mesh.uv0.insert(mesh.uv0.end(), uvs.begin(), uvs.end());
        for (const glm::vec3& vertex : MeshTables::cubeVertices) {
            mesh.positions.push_back(vertex + offset);
        }
        for (int32_t index : MeshTables::cubeFaces) {
            mesh.subMeshes[material].push_back(base + static_cast<uint32_t>(index));
        }
        base += 24;
    }
    // Normals mark the mesh changed for the renderer.
    mesh.RecalculateNormals();
}

}  // namespace Delvemark
