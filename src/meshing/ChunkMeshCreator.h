#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "lighting/LightBox.h"
#include "lighting/NeighbourChunks.h"
#include "meshing/MeshingServices.h"
#include "meshing/VertexShading.h"
#include "world/BlockType.h"
#include "world/Direction.h"

#include "engine/physics/ColliderMesh.h"

namespace Engine {
struct Mesh;
}

namespace Delvemark {

class Block;
class BlockDatabase;
class Chunk;
class ChunkManager;
class ChunkMeshBuilder;
struct CustomMeshData;
enum class ColliderType : int32_t;
enum class Transparency : int32_t;

// Turns the blocks of one horizontal section of a chunk into a render mesh
// (positions, one triangle list per chunk material, (u, v, layer) UVs and a
// light pair per vertex) and a solid and a trigger collision mesh.
//
// CalculateMesh runs on the mesh worker (or, for the instant builder, on the
// main thread), reads the chunk and its neighbours through a neighbour table
// it builds itself, and writes only this creator's own arrays. It also works
// out the render mesh's normals and tangents by the engine's rule and packs
// what the hand-over needs at its exact size. BuildMesh runs on the main
// thread and only moves those arrays into the engine meshes (the copying
// happens on the calculating thread, which then frees its working lists);
// the instant builder copies from its warm lists instead. The owning builder's calculating and
// building flags keep the two apart.
//
// Indices are 32-bit, so a section past 65,535 vertices stays whole; the
// engine mesh reports which index width it needs.
class ChunkMeshCreator {
public:
    static constexpr int32_t InitialListSize = 10000;
    // Types below this (Uncalculated, Air, CheckNeighbour, PlayerPlacedWater)
    // never produce cube faces.
    static constexpr int32_t SkippedStartingBlocks = 4;
    // Vertex count past which a section would not fit 16-bit indices.
    static constexpr size_t VertexLimit = 65520;
    // Number of chunk materials = sub-meshes of every render mesh. Set once
    // at start-up before any builder exists.
    static std::atomic<int32_t> materialCount;

    ChunkMeshCreator(int32_t meshIndex, ChunkMeshBuilder* chunkMeshManager,
                     const ChunkManager& manager, MeshingServices services = {});

    const int32_t meshIndex;
    const int32_t minY;  // one below the lowest row meshed
    const int32_t maxY;  // the highest row meshed
    ChunkMeshBuilder* const chunkMeshManager;
    std::atomic<Chunk*> chunk{nullptr};

    // Rebuilds every array of the section from the chunk's current blocks;
    // false when the pass failed (logged).
    bool CalculateMesh();
    // Main thread: hands the arrays of the last pass to the section's render
    // mesh and colliders. False when there is nothing consistent to hand over.
    bool BuildMesh();
    // A pooled builder's creator moves its arrays into the meshes (it serves
    // another chunk next, so a second hand-over fails); the instant builder's
    // and a creator without a builder copy them and may hand over again.
    bool BuildMesh(Engine::Mesh& render, Engine::ColliderMesh& solidCollider,
                   Engine::ColliderMesh& triggerCollider);

    // Whether the face of a block of transparency `own` towards `direction`
    // is visible. Coordinates are chunk-local and may leave the chunk by one.
    bool CheckAdjacent(int32_t x, int32_t y, int32_t z, Direction direction,
                       Transparency own) const;
    // True when all six neighbours are Solid.
    bool CheckAllAdjacent(int32_t x, int32_t y, int32_t z) const;

    // ---- results of the last pass (read by BuildMesh and tests)
    const std::vector<glm::vec3>& Vertices() const { return verticeList; }
    const std::vector<std::vector<uint32_t>>& Faces() const { return faceList; }
    const std::vector<glm::vec3>& UVs() const { return uvList; }
    // One pair per vertex when the pass computed light; empty otherwise.
    const std::vector<glm::vec2>& LightLevels() const { return lightList; }
    bool LightComputed() const { return lightComputed; }
    const std::vector<glm::vec3>& SolidColliderVertices() const {
        return solidColliderVerticesList;
    }
    const std::vector<uint32_t>& SolidColliderFaces() const { return solidColliderFacesList; }
    const std::vector<glm::vec3>& TriggerColliderVertices() const {
        return triggerColliderVerticesList;
    }
    const std::vector<uint32_t>& TriggerColliderFaces() const { return triggerColliderFacesList; }
    bool Packed() const { return packed; }

    // Bytes of this creator's working storage after its last pass or trim;
    // any thread may ask while another calculates.
    size_t ScratchBytes() const { return scratchBytes.load(std::memory_order_relaxed); }
    // After a pooled builder's hand-over (the arrays are no longer needed):
    // frees every list and box. Up to a hundred pooled builders wait at
    // once, most of them idle; each keeping its working storage would
    // outweigh the meshes themselves, and a pass makes it again for the
    // price of a few allocations (it starts its lists at the last pass's size).
    void TrimScratch();

private:
    // A cell of a chunk that is missing or still generating; reads as
    // Uncalculated (definition 0).
    static constexpr uint16_t MissingCell = 0xFFFF;

    bool CalculateMeshUnguarded(Chunk& target);
    bool MovesOnHandOver() const;
    void PackForMove();
    void ReserveLastPassSizes();
    // The hand-over's two ways (main thread).
    void MoveInto(Engine::Mesh& render, Engine::ColliderMesh& solidCollider,
                  Engine::ColliderMesh& triggerCollider);
    void CopyInto(Engine::Mesh& render, Engine::ColliderMesh& solidCollider,
                  Engine::ColliderMesh& triggerCollider) const;
    void FinishRenderMesh(Engine::Mesh& render) const;
    // The steps of one pass.
    void ClearMeshLists();
    bool PrepareLightBox();
    void MeshCells();
    bool FinishPass(bool lightThisPass);
    void PrepareDefinitions();
    void FillCells();
    const Block& Definition(BlockType type) const;
    BlockType TypeAt(int32_t x, int32_t y, int32_t z) const;
    // The raw cell (MissingCell included) at a position, from the box when
    // it lies inside.
    uint16_t CellAt(int32_t x, int32_t y, int32_t z) const;
    int32_t CellIndex(int32_t x, int32_t y, int32_t z) const {
        return (x + 1) + (z + 1) * cellsWidth + (y - minY) * cellsLayer;
    }
    bool InCellBox(int32_t x, int32_t y, int32_t z) const {
        return x >= -1 && x <= width && z >= -1 && z <= width && y >= minY && y <= maxY + 1;
    }
    bool FaceVisible(uint16_t neighbour, Transparency own) const;
    int32_t FirstTextureLayer(const Block& block) const;

    // Cube faces.
    void CreateCubeBlock(const Block& block, int32_t x, int32_t y, int32_t z);
    void CreateFace(Direction side, int32_t x, int32_t y, int32_t z, bool flipped);
    // The shading of a cube face of that side, front (AddUVS) or back facing.
    static const VertexShading::Known& FaceShading(Direction side, bool flipped);
    void AddColliderAndUVS(const Block& block, ColliderType colliderType, Direction uvDirection);
    void AddUVS(const Block& block, Direction direction);
    void AddUVS(const Block& block, int32_t textureIndex);
    void CreateFlippedFace(const Block& block, Direction side, int32_t x, int32_t y, int32_t z,
                           Direction uvDirection);
    void AddFlippedUVS(const Block& block, int32_t textureIndex);
    void GenerateColliderFace(std::vector<glm::vec3>& vertices, std::vector<uint32_t>& faces,
                              uint32_t& count);
    // A cube face's collider: the face just made, towards `side` of the
    // cell, with the corners it shares with the faces made before it.
    void AddCubeFaceColliderAndUVS(const Block& block, Direction side, int32_t x, int32_t y,
                                   int32_t z, Direction uvDirection);
    void GenerateCubeColliderFace(Direction side, int32_t x, int32_t y, int32_t z,
                                  std::vector<glm::vec3>& vertices, std::vector<uint32_t>& faces,
                                  std::vector<uint32_t>& corners, uint32_t& count);
    void AddColliderAndUVSFourTriangles(const Block& block, ColliderType colliderType,
                                        Direction uvDirection);
    void AddUVSFourTriangles(const Block& block, Direction direction);
    void GenerateColliderFaceFourTriangles(std::vector<glm::vec3>& vertices,
                                           std::vector<uint32_t>& faces, uint32_t& count);
    std::vector<uint32_t>& IndexList(const Block& block);

    // Player-placed water (ChunkMeshWater.cpp).
    void CreateWaterBlock2(const Block& block, int32_t x, int32_t y, int32_t z);
    float WaterHeightAt(int32_t x, int32_t y, int32_t z) const;

    // Custom models (ChunkMeshCustom.cpp). `textureLayer` replaces the
    // block's first texture layer (a fence railing takes its neighbour's);
    // negative keeps the block's own.
    void CreateCustomMesh(const Block& block, int32_t x, int32_t y, int32_t z);
    void CreateCustomMesh(const Block& block, int32_t x, int32_t y, int32_t z,
                          glm::mat4 directionMatrix, int32_t textureLayer = -1);
    // CreateCustomMesh's steps.
    glm::mat4 PlaceModel(const Block& block, int32_t x, int32_t y, int32_t z, glm::mat4 matrix);
    const CustomMeshData* ModelOf(const Block& block) const;
    void AppendModel(const Block& block, const glm::mat4& matrix, int32_t textureLayer);
    static void AppendModelFaces(const CustomMeshData& data, uint32_t base,
                                 std::vector<uint32_t>& indices);
    void AddRailings(const Block& block, int32_t x, int32_t y, int32_t z);
    void AddModelCollider(const Block& block, const glm::mat4& matrix);
    void AddCubeMesh(const glm::mat4& direction, bool isTrigger);

    void CreateNewMeshObject();
    size_t CountScratchBytes() const;
    void CheckVertexLimit(size_t adding);

    const ChunkManager& manager;
    MeshingServices services;
    const BlockDatabase* database = nullptr;
    Chunk* current = nullptr;  // the chunk of the running pass
    NeighbourChunks neighbours;
    int32_t width = 0;
    int32_t height = 0;
    bool reportedVertexLimit = false;
    // Definitions and transparencies of every type for the running pass.
    std::array<const Block*, 82> definitions{};
    std::array<Transparency, 82> transparencies{};
    // Whether a face shows towards a neighbour of each type, for a block that
    // is not Transparent and for one that is.
    std::array<bool, 82> visibleBesideOpaque{};
    std::array<bool, 82> visibleBesideTransparent{};
    // Types drawn as cubes that are not Transparent, and the neighbour types
    // that hide every face of such a block (a missing chunk hides none).
    std::array<bool, 82> buriedCube{};
    std::array<bool, 82> hidesSolidFace{};
    bool HidesSolidFace(uint16_t neighbour) const {
        return neighbour < 82 && hidesSolidFace[neighbour];
    }
    // The section's cells with one cell around them (rows minY...maxY + 1),
    // copied once per pass so that neighbour tests are array reads.
    std::vector<uint16_t> cells;
    int32_t cellsWidth = 0;
    int32_t cellsLayer = 0;
    size_t cellsWidthSize = 0;
    size_t cellsLayerSize = 0;
    LightBox lightBox;
    // Normals and tangents of the render mesh, made along with the faces on
    // the calculating thread. Colliders need none.
    VertexShading renderShading{true};
    // The light box corner of each vertex a cube face made, -1 for the
    // others; kept only while the pass computes light.
    std::vector<int32_t> vertexCorners;
    bool recordCorners = false;
    // Per side, the step from a cell's own corner to each face corner.
    std::array<std::array<int32_t, 4>, 6> faceCornerSteps{};

    std::vector<glm::vec3> verticeList;
    std::vector<std::vector<uint32_t>> faceList;
    std::vector<glm::vec3> uvList;
    std::vector<glm::vec2> lightList;
    uint32_t faceCount = 0;
    std::vector<glm::vec3> solidColliderVerticesList;
    std::vector<uint32_t> solidColliderFacesList;
    uint32_t solidFaceCount = 0;
    std::vector<glm::vec3> triggerColliderVerticesList;
    std::vector<uint32_t> triggerColliderFacesList;
    uint32_t triggerFaceCount = 0;
    // Per cube corner of the section (x 0...W, rows minY + 1...maxY + 1,
    // z 0...W): 1 + the collider vertex made there this pass, 0 for none.
    // Cube faces share their corners, so the colliders keep about a quarter
    // of the vertices the faces have.
    std::vector<uint32_t> solidColliderCorners;
    std::vector<uint32_t> triggerColliderCorners;
    int32_t cornersWidth = 0;
    // Per side, the step from a cell's own corner slot to each face corner's.
    std::array<std::array<int32_t, 4>, 6> colliderCornerSteps{};
    // Packed by the pass: the render mesh's normals and tangents per vertex
    // and, for a builder that moves them on hand-over, the render mesh and
    // the colliders cut to their exact size.
    std::vector<glm::vec3> normalList;
    std::vector<glm::vec4> tangentList;
    std::vector<glm::vec3> packedVertices;
    std::vector<glm::vec3> packedUVs;
    std::vector<glm::vec2> packedLight;
    std::vector<std::vector<uint32_t>> packedFaces;
    // How long the render lists of the last pass were (builders that pack
    // and free them).
    struct PassSizes {
        size_t vertices = 0;
        std::vector<size_t> indices;  // per material
    };
    PassSizes lastPass;
    // The colliders in the compact form physics reads, made here so that
    // the main thread only moves them.
    Engine::ColliderMesh packedSolidCollider;
    Engine::ColliderMesh packedTriggerCollider;
    bool packed = false;
    bool lightComputed = false;
    std::atomic<size_t> scratchBytes{0};
};

}  // namespace Delvemark
