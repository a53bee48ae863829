// Custom block models: placed by the block's direction matrix, with decoration
// offsets, wall torches, fence railings and their colliders.
#include <glm/gtc/matrix_transform.hpp>

#include "meshing/ChunkMeshCreator.h"
#include "meshing/MeshTables.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {
namespace {

glm::vec3 TransformPoint(const glm::mat4& matrix, const glm::vec3& point) {
    return glm::vec3(matrix * glm::vec4(point, 1.0f));
}

bool IsWallDirection(int32_t direction) {
    return direction >= static_cast<int32_t>(Direction::Right) &&
           direction <= static_cast<int32_t>(Direction::Back);
}

}  // namespace

void ChunkMeshCreator::CreateCustomMesh(const Block& block, int32_t x, int32_t y, int32_t z) {
    const int32_t direction = static_cast<int32_t>(current->GetBlockDirection(x, y, z));
    glm::mat4 matrix = manager.GetDirectionMatrix(direction);
    // Models stand on the cell's floor; turned upside down they hang from
    // its ceiling.
    const float base = direction < 0 ? 0.5f : -0.5f;
    matrix[3] =
        glm::vec4(static_cast<float>(x), static_cast<float>(y) + base, static_cast<float>(z), 1.0f);
    CreateCustomMesh(block, x, y, z, matrix);
}

void ChunkMeshCreator::CreateCustomMesh(const Block& block, int32_t x, int32_t y, int32_t z,
                                        glm::mat4 matrix, int32_t textureLayer) {
    matrix = PlaceModel(block, x, y, z, matrix);
    AppendModel(block, matrix, textureLayer);
    AddRailings(block, x, y, z);
    AddModelCollider(block, matrix);
}

// The cell's decoration offset and scale, and a wall torch's lean; the torch's
// light and attached object follow it.
glm::mat4 ChunkMeshCreator::PlaceModel(const Block& block, int32_t x, int32_t y, int32_t z,
                                       glm::mat4 matrix) {
    const glm::vec4 placement = current->GetDecorationOffsetAndScale(x, y, z);
    matrix[3].x += placement.x;
    matrix[3].z += placement.z;
    if (placement.w > 0.0f) {
        matrix = glm::scale(matrix, glm::vec3(placement.w));
    }
    if (block.type != BlockType::Torch) {
        return matrix;
    }
    const int32_t direction = static_cast<int32_t>(current->GetBlockDirection(x, y, z));
    if (IsWallDirection(direction)) {
        // Leaning out from the wall it is fixed to.
        matrix = matrix * glm::translate(glm::mat4(1.0f), glm::vec3(0.05f, 0.25f, -0.45f)) *
                 glm::rotate(glm::mat4(1.0f), glm::radians(12.0f), glm::vec3(1, 0, 0));
    }
    if (services.objects != nullptr) {
        const Index world = BlockInfo::CalculateWorldIndex(Index(x, y, z), *current);
        services.objects->UpdateLightPosition(world, TransformPoint(matrix, block.lightPosition));
        services.objects->UpdateObjectPosition(world,
                                               TransformPoint(matrix, block.spawnOnCreatePosition));
    }
    return matrix;
}

const CustomMeshData* ChunkMeshCreator::ModelOf(const Block& block) const {
    const auto typeIndex = static_cast<size_t>(block.type);
    const std::vector<CustomMeshData>& models = database->customMeshData;
    return typeIndex < models.size() ? &models[typeIndex] : nullptr;
}

// The model's vertices, UVs and the triangles of its authored faces.
void ChunkMeshCreator::AppendModel(const Block& block, const glm::mat4& matrix,
                                   int32_t textureLayer) {
    const CustomMeshData* model = ModelOf(block);
    if (model == nullptr) {
        return;
    }
    const CustomMeshData& data = *model;
    std::vector<uint32_t>& indices = IndexList(block);
    const size_t vertexCount = data.customMeshVertices.size();
    if (verticeList.size() + vertexCount > 65534) {
        CreateNewMeshObject();
    }
    for (const glm::vec3& vertex : data.customMeshVertices) {
        verticeList.push_back(TransformPoint(matrix, vertex));
    }
    const float layer =
        static_cast<float>(textureLayer >= 0 ? textureLayer : FirstTextureLayer(block));
    for (size_t i = 0; i < vertexCount; i++) {
        // Authored data: a model with fewer UVs than vertices still keeps
        // the arrays parallel.
        const glm::vec3 uv =
            i < data.customMeshUVs.size() ? data.customMeshUVs[i] : glm::vec3(0.0f, 0.0f, layer);
        uvList.emplace_back(uv.x, uv.y, data.ignoreUVData ? layer : uv.z);
    }
    AppendModelFaces(data, faceCount, indices);
    // The base advances by what was appended, so a model whose recorded
    // count disagrees cannot shift every later face.
    faceCount += static_cast<uint32_t>(vertexCount);
}

// Authored faces that name a vertex the model lacks are left out.
void ChunkMeshCreator::AppendModelFaces(const CustomMeshData& data, uint32_t base,
                                        std::vector<uint32_t>& indices) {
    const size_t vertexCount = data.customMeshVertices.size();
    const auto& faces = data.customMeshFaces;
    const auto inside = [vertexCount](int32_t corner) {
        return corner >= 0 && static_cast<size_t>(corner) < vertexCount;
    };
    for (size_t i = 0; i + 2 < faces.size(); i += 3) {
        if (!inside(faces[i]) || !inside(faces[i + 1]) || !inside(faces[i + 2])) {
            continue;
        }
        for (size_t k = 0; k < 3; k++) {
            indices.push_back(base + static_cast<uint32_t>(faces[i + k]));
        }
    }
}

// Railings share the posts' behaviour, but only a post draws railings: a
// railing asking its own cell's neighbours again would never end.
void ChunkMeshCreator::AddRailings(const Block& block, int32_t x, int32_t y, int32_t z) {
    if (block.eventType != BlockEventType::FencePost || block.type == BlockType::FenceRailing) {
        return;
    }
    const Block& railing = Definition(BlockType::FenceRailing);
    const std::pair<Direction, glm::ivec3> sides[2] = {{Direction::Right, {1, 0, 0}},
                                                       {Direction::Front, {0, 0, 1}}};
    for (const auto& [side, step] : sides) {
        const Block& neighbour = Definition(TypeAt(x + step.x, y + step.y, z + step.z));
        if (neighbour.eventType != BlockEventType::FencePost) {
            continue;
        }
        glm::mat4 railingMatrix = manager.GetDirectionMatrix(static_cast<int32_t>(side));
        railingMatrix[3] = glm::vec4(static_cast<float>(x), static_cast<float>(y) - 0.5f,
                                     static_cast<float>(z), 1.0f);
        // The railing wears its neighbour's texture, passed along rather
        // than written into the shared railing definition from this thread.
        CreateCustomMesh(railing, x, y, z, railingMatrix, FirstTextureLayer(neighbour));
    }
}

void ChunkMeshCreator::AddModelCollider(const Block& block, const glm::mat4& matrix) {
    switch (block.colliderType) {
        case ColliderType::Cube: {
            glm::mat4 cube = matrix;
            cube[3].y += 0.5f;
            AddCubeMesh(cube, block.colliderIsTrigger);
            break;
        }
        case ColliderType::Mesh: {
            const CustomMeshData* model = ModelOf(block);
            if (model == nullptr) {
                break;
            }
            auto& vertices =
                block.colliderIsTrigger ? triggerColliderVerticesList : solidColliderVerticesList;
            auto& faces =
                block.colliderIsTrigger ? triggerColliderFacesList : solidColliderFacesList;
            uint32_t& count = block.colliderIsTrigger ? triggerFaceCount : solidFaceCount;
            for (const glm::vec3& vertex : model->customMeshVertices) {
                vertices.push_back(TransformPoint(matrix, vertex));
            }
            AppendModelFaces(*model, count, faces);
            count += static_cast<uint32_t>(model->customMeshVertices.size());
            break;
        }
        default:
            break;
    }
}

void ChunkMeshCreator::AddCubeMesh(const glm::mat4& direction, bool isTrigger) {
    auto& vertices = isTrigger ? triggerColliderVerticesList : solidColliderVerticesList;
    auto& faces = isTrigger ? triggerColliderFacesList : solidColliderFacesList;
    uint32_t& count = isTrigger ? triggerFaceCount : solidFaceCount;
    for (const glm::vec3& vertex : MeshTables::cubeVertices) {
        vertices.push_back(TransformPoint(direction, vertex));
    }
    for (int32_t index : MeshTables::cubeFaces) {
        faces.push_back(count + static_cast<uint32_t>(index));
    }
    count += 24;
}

}  // namespace Delvemark
