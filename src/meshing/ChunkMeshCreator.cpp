#include "meshing/ChunkMeshCreator.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/MeshData.h"
#include "lighting/LightingManager.h"
#include "meshing/ChunkMeshBuilder.h"
#include "meshing/ChunkSections.h"
#include "meshing/MeshTables.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {
namespace {

int32_t SectionHeight(const ChunkManager& manager) {
    return manager.meshCount > 0 ? manager.chunkHeight / manager.meshCount : manager.chunkHeight;
}

// One step towards a direction, indexed by Direction.
constexpr int32_t StepX[6] = {0, 0, 1, -1, 0, 0};
constexpr int32_t StepY[6] = {1, -1, 0, 0, 0, 0};
constexpr int32_t StepZ[6] = {0, 0, 0, 0, 1, -1};

template <typename T>
void CopyToSize(const std::vector<T>& from, std::vector<T>& to) {
    to = std::vector<T>(from.begin(), from.end());
}

}  // namespace

std::atomic<int32_t> ChunkMeshCreator::materialCount{1};

ChunkMeshCreator::ChunkMeshCreator(int32_t meshIndex, ChunkMeshBuilder* chunkMeshManager,
                                   const ChunkManager& manager, MeshingServices services)
    : meshIndex(meshIndex),
      minY(meshIndex * SectionHeight(manager) - 1),
      maxY(meshIndex * SectionHeight(manager) + SectionHeight(manager) - 1),
      chunkMeshManager(chunkMeshManager),
      manager(manager),
      services(services) {
    // The lists grow to what the sections need and keep that storage from
    // then on; reserving the full initial size up front would cost a
    // megabyte per creator across a pool of a hundred builders.
    faceList.resize(static_cast<size_t>(std::max(1, materialCount.load())));
}

bool ChunkMeshCreator::MovesOnHandOver() const {
    return chunkMeshManager != nullptr && !chunkMeshManager->isInstant.load();
}

bool ChunkMeshCreator::CalculateMesh() {
    Chunk* target = chunk.load();
    if (target == nullptr) {
        return false;
    }
    try {
        const bool done = CalculateMeshUnguarded(*target);
        neighbours.Clear();
        current = nullptr;
        scratchBytes.store(CountScratchBytes(), std::memory_order_relaxed);
        return done;
    } catch (const std::exception& error) {
        neighbours.Clear();
        current = nullptr;
        Engine::Log::Error("Create Error: " + target->chunkIndex.ToString());
        Engine::Log::Error(std::string(error.what()) + ", ");
        return false;
    }
}

bool ChunkMeshCreator::CalculateMeshUnguarded(Chunk& target) {
    // Blocks of a chunk still generating are not final; meshing them now
    // would show half a world.
    if (target.pipeline.TerrainNeedsGenerated()) {
        return false;
    }
    database = BlockDatabase::Instance;
    if (database == nullptr) {
        Engine::Log::Error("Create Error: " + target.chunkIndex.ToString());
        Engine::Log::Error("No block database, ");
        return false;
    }
    current = &target;
    width = target.Width();
    height = target.Height();
    packed = false;
    reportedVertexLimit = false;
    PrepareDefinitions();
    // The table is built here, on the calculating thread, and holds every
    // neighbour for the whole pass.
    neighbours.Fill(target);
    FillCells();

    ClearMeshLists();
    const bool lightThisPass = PrepareLightBox();
    MeshCells();
    return FinishPass(lightThisPass);
}

void ChunkMeshCreator::ClearMeshLists() {
    verticeList.clear();
    lightList.clear();
    uvList.clear();
    const size_t materials = static_cast<size_t>(std::max(1, materialCount.load()));
    if (faceList.size() != materials) {
        faceList.resize(materials);
    }
    for (auto& list : faceList) {
        list.clear();
    }
    solidColliderVerticesList.clear();
    solidColliderFacesList.clear();
    triggerColliderVerticesList.clear();
    triggerColliderFacesList.clear();
    if (MovesOnHandOver()) {
        ReserveLastPassSizes();
    }
    renderShading.Clear(faceList.size());
    faceCount = 0;
    solidFaceCount = 0;
    triggerFaceCount = 0;
    cornersWidth = width + 1;
    const size_t corners = static_cast<size_t>(cornersWidth) * static_cast<size_t>(cornersWidth) *
                           static_cast<size_t>(std::max(0, maxY - minY + 1));
    solidColliderCorners.assign(corners, 0);
    triggerColliderCorners.assign(corners, 0);
    for (size_t side = 0; side < 6; side++) {
        for (size_t k = 0; k < 4; k++) {
            const glm::vec3& corner = MeshTables::faceCorners[side][k];
            colliderCornerSteps[side][k] =
                (corner.x > 0.0f ? 1 : 0) +
                cornersWidth *
                    ((corner.z > 0.0f ? 1 : 0) + cornersWidth * (corner.y > 0.0f ? 1 : 0));
        }
    }
}

// The light box does not depend on the faces, so it is filled first and the
// cube faces can note their corners in it as they are made. False when
// lighting is switched off.
bool ChunkMeshCreator::PrepareLightBox() {
    const ChunkLighting* lighting = manager.services.lighting;
    const bool lightThisPass = lighting == nullptr || !lighting->disableAllLighting.load();
    recordCorners = lightThisPass;
    vertexCorners.clear();
    if (lightThisPass) {
        lightBox.Fill(neighbours, minY, maxY + 1);
        // A corner at +0.5 rounds up to the next cell boundary, one at -0.5
        // to the cell's own.
        for (size_t side = 0; side < 6; side++) {
            for (size_t k = 0; k < 4; k++) {
                const glm::vec3& corner = MeshTables::faceCorners[side][k];
                faceCornerSteps[side][k] = lightBox.CornerStep(
                    corner.x > 0.0f ? 1 : 0, corner.y > 0.0f ? 1 : 0, corner.z > 0.0f ? 1 : 0);
            }
        }
    }
    return lightThisPass;
}

// Top row first, every cell that can show a face or a model.
void ChunkMeshCreator::MeshCells() {
    const int32_t top = std::min(maxY, height - 1);
    const int32_t bottom = std::max(minY + 1, 0);
    for (int32_t y = top; y >= bottom; y--) {
        for (int32_t x = 0; x < width; x++) {
            for (int32_t z = 0; z < width; z++) {
                const int32_t value = cells[static_cast<size_t>(CellIndex(x, y, z))];
                const auto type = static_cast<BlockType>(value);
                if (type == BlockType::PlayerPlacedWater) {
                    CreateWaterBlock2(Definition(type), x, y, z);
                    continue;
                }
                if (value < SkippedStartingBlocks) {
                    continue;
                }
                if (value <= LastRealBlockType && buriedCube[static_cast<size_t>(value)]) {
                    // Most blocks of a section are solid cubes under solid
                    // cubes: no face can show.
                    const size_t cell = static_cast<size_t>(CellIndex(x, y, z));
                    if (HidesSolidFace(cells[cell + cellsLayerSize]) &&
                        HidesSolidFace(cells[cell - cellsLayerSize]) &&
                        HidesSolidFace(cells[cell + 1]) && HidesSolidFace(cells[cell - 1]) &&
                        HidesSolidFace(cells[cell + cellsWidthSize]) &&
                        HidesSolidFace(cells[cell - cellsWidthSize])) {
                        continue;
                    }
                }
                const Block& block = Definition(type);
                if (block.customMesh) {
                    // A model walled in by six solid blocks can never be seen
                    // or touched: no mesh, no collider.
                    if (!CheckAllAdjacent(x, y, z)) {
                        CreateCustomMesh(block, x, y, z);
                    }
                    continue;
                }
                CreateCubeBlock(block, x, y, z);
            }
        }
    }
}

bool ChunkMeshCreator::FinishPass(bool lightThisPass) {
    renderShading.CatchUp(verticeList, uvList, faceList);
    const bool moving = MovesOnHandOver();
    if (moving) {
        // These go to the mesh as they are: let them be made at their size.
        std::vector<glm::vec3>().swap(normalList);
        std::vector<glm::vec4>().swap(tangentList);
    }
    // Spelled out here, on the calculating thread, so that the hand-over on
    // the main thread only moves arrays.
    if (!renderShading.WriteTo(verticeList.size(), normalList, &tangentList)) {
        normalList.clear();
        tangentList.clear();
    }
    lightComputed = false;
    if (lightThisPass) {
        LightingManager::PopulateLightList(verticeList, vertexCorners, lightList, lightBox);
        lightComputed = true;
    }
    // Without light this pass, the light of an earlier one is not handed
    // over with this mesh.
    if (moving) {
        PackForMove();
    }
    packed = true;
    return true;
}

void ChunkMeshCreator::PackForMove() {
    // Copies at their exact size, made here so that the meshes hold no
    // slack and the working lists stay warm for the next pass.
    CopyToSize(verticeList, packedVertices);
    CopyToSize(uvList, packedUVs);
    if (lightComputed) {
        CopyToSize(lightList, packedLight);
    } else {
        std::vector<glm::vec2>().swap(packedLight);
    }
    packedFaces.resize(faceList.size());
    for (size_t i = 0; i < faceList.size(); i++) {
        CopyToSize(faceList[i], packedFaces[i]);
    }
    packedSolidCollider.Assign(solidColliderVerticesList, solidColliderFacesList);
    packedTriggerCollider.Assign(triggerColliderVerticesList, triggerColliderFacesList);
    // A pooled builder waits, idle, for most of its life: its working lists
    // would hold as much again as the meshes it made. The next pass starts
    // them at this one's size.
    lastPass.vertices = verticeList.size();
    lastPass.indices.resize(faceList.size());
    for (size_t i = 0; i < faceList.size(); i++) {
        lastPass.indices[i] = faceList[i].size();
        std::vector<uint32_t>().swap(faceList[i]);
    }
    std::vector<glm::vec3>().swap(verticeList);
    std::vector<glm::vec3>().swap(uvList);
    std::vector<glm::vec2>().swap(lightList);
    std::vector<int32_t>().swap(vertexCorners);
    std::vector<glm::vec3>().swap(solidColliderVerticesList);
    std::vector<uint32_t>().swap(solidColliderFacesList);
    std::vector<glm::vec3>().swap(triggerColliderVerticesList);
    std::vector<uint32_t>().swap(triggerColliderFacesList);
}

void ChunkMeshCreator::ReserveLastPassSizes() {
    verticeList.reserve(lastPass.vertices);
    uvList.reserve(lastPass.vertices);
    lightList.reserve(lastPass.vertices);
    for (size_t i = 0; i < faceList.size() && i < lastPass.indices.size(); i++) {
        faceList[i].reserve(lastPass.indices[i]);
    }
}

void ChunkMeshCreator::PrepareDefinitions() {
    for (size_t type = 0; type < definitions.size(); type++) {
        // Last (81) reads as definition 0, like every value outside the catalogue.
        definitions[type] = &database->GetBlock(type < 81 ? static_cast<int32_t>(type) : 0);
        transparencies[type] = definitions[type]->transparency;
    }
    for (uint16_t type = 0; type < 82; type++) {
        const bool real = type >= SkippedStartingBlocks && type <= LastRealBlockType;
        // Empty neighbours (Uncalculated cells of a ready chunk, Air,
        // CheckNeighbour, placed water) always show the face.
        visibleBesideOpaque[type] = !real || transparencies[type] != Transparency::Solid;
        visibleBesideTransparent[type] = !real;
    }
    visibleBesideOpaque[81] = false;
    visibleBesideTransparent[81] = false;
    hidesSolidFace.fill(false);
    for (size_t type = 0; type < 82; type++) {
        // Solid cubes whose faces only a non-solid neighbour can reveal.
        buriedCube[type] = type >= SkippedStartingBlocks && type <= LastRealBlockType &&
                           !definitions[type]->customMesh &&
                           transparencies[type] != Transparency::Transparent;
        hidesSolidFace[type] = !visibleBesideOpaque[type];
    }
}

void ChunkMeshCreator::FillCells() {
    cellsWidth = width + 2;
    cellsLayer = cellsWidth * cellsWidth;
    cellsWidthSize = static_cast<size_t>(cellsWidth);
    cellsLayerSize = static_cast<size_t>(cellsLayer);
    const int32_t rows = maxY - minY + 2;
    cells.resize(static_cast<size_t>(cellsLayer) * static_cast<size_t>(rows));
    neighbours.CopyBox(minY, maxY + 1, MissingCell, cells, [](const Chunk& chunk, int32_t raw) {
        return static_cast<uint16_t>(chunk.GetBlockTypeSimple(raw));
    });
}

uint16_t ChunkMeshCreator::CellAt(int32_t x, int32_t y, int32_t z) const {
    if (InCellBox(x, y, z)) {
        return cells[static_cast<size_t>(CellIndex(x, y, z))];
    }
    if (neighbours.CellChunkMissing(x, y, z)) {
        return MissingCell;
    }
    return static_cast<uint16_t>(neighbours.GetBlockType(x, y, z));
}

const Block& ChunkMeshCreator::Definition(BlockType type) const {
    const auto value = static_cast<uint32_t>(type);
    return *definitions[value < definitions.size() ? value : 0];
}

BlockType ChunkMeshCreator::TypeAt(int32_t x, int32_t y, int32_t z) const {
    const uint16_t cell = CellAt(x, y, z);
    return cell == MissingCell ? BlockType::Uncalculated : static_cast<BlockType>(cell);
}

int32_t ChunkMeshCreator::FirstTextureLayer(const Block& block) const {
    return block.texture.empty() ? 0 : block.texture[0];
}

bool ChunkMeshCreator::FaceVisible(uint16_t neighbour, Transparency own) const {
    if (neighbour <= LastRealBlockType) {
        return own == Transparency::Transparent ? visibleBesideTransparent[neighbour]
                                                : visibleBesideOpaque[neighbour];
    }
    if (neighbour == MissingCell) {
        // A missing or generating neighbour: solid faces show (the edge of
        // the loaded world is closed), transparent ones wait until it is ready.
        return own != Transparency::Transparent;
    }
    if (neighbour == static_cast<uint16_t>(BlockType::Uncalculated)) {
        // An empty cell of a chunk that exists and has finished generating
        // (an empty sky chunk, say) is open air.
        return true;
    }
    if (neighbour < SkippedStartingBlocks) {
        return true;
    }
    if (neighbour > LastRealBlockType) {
        Engine::Log::Error("Null block!");
        return false;
    }
    if (own == Transparency::Transparent) {
        return false;
    }
    return transparencies[neighbour] != Transparency::Solid;
}

bool ChunkMeshCreator::CheckAdjacent(int32_t x, int32_t y, int32_t z, Direction direction,
                                     Transparency own) const {
    const auto side = static_cast<size_t>(direction);
    return FaceVisible(CellAt(x + StepX[side], y + StepY[side], z + StepZ[side]), own);
}

bool ChunkMeshCreator::CheckAllAdjacent(int32_t x, int32_t y, int32_t z) const {
    for (Direction direction : {Direction::Top, Direction::Bottom, Direction::Right,
                                Direction::Left, Direction::Front, Direction::Back}) {
        const auto side = static_cast<size_t>(direction);
        const BlockType type = TypeAt(x + StepX[side], y + StepY[side], z + StepZ[side]);
        if (Definition(type).transparency != Transparency::Solid) {
            return false;
        }
    }
    return true;
}

void ChunkMeshCreator::CreateCubeBlock(const Block& block, int32_t x, int32_t y, int32_t z) {
    // Most blocks of a section are buried: six solid neighbours, no faces.
    const int32_t cell = CellIndex(x, y, z);
    const uint16_t around[6] = {
        cells[static_cast<size_t>(cell + cellsLayer)],
        cells[static_cast<size_t>(cell - cellsLayer)],
        cells[static_cast<size_t>(cell + 1)],
        cells[static_cast<size_t>(cell - 1)],
        cells[static_cast<size_t>(cell + cellsWidth)],
        cells[static_cast<size_t>(cell - cellsWidth)],
    };
    bool anyVisible = false;
    bool visible[6];
    for (size_t side = 0; side < 6; side++) {
        visible[side] = FaceVisible(around[side], block.transparency);
        anyVisible = anyVisible || visible[side];
    }
    if (!anyVisible) {
        return;
    }
    const MeshTables::VerticalSides sides =
        MeshTables::TextureSides(static_cast<int32_t>(current->GetBlockDirection(x, y, z)));
    const std::pair<Direction, Direction> faces[6] = {
        {Direction::Front, sides.front},  {Direction::Back, sides.back},
        {Direction::Top, Direction::Top}, {Direction::Bottom, Direction::Bottom},
        {Direction::Left, sides.left},    {Direction::Right, sides.right},
    };
    const bool transparent = block.transparency == Transparency::Transparent;
    for (const auto& [side, uvDirection] : faces) {
        if (!visible[static_cast<size_t>(side)]) {
            continue;
        }
        CreateFace(side, x, y, z, false);
        AddCubeFaceColliderAndUVS(block, side, x, y, z, uvDirection);
        if (transparent) {
            CreateFlippedFace(block, side, x, y, z, uvDirection);
        }
    }
}

const VertexShading::Known& ChunkMeshCreator::FaceShading(Direction side, bool flipped) {
    // The twelve shapes a cube face can have, worked out by the engine's rule
    // with the UVs and triangles AddUVS and AddFlippedUVS give them.
    static const auto shapes = [] {
        std::array<std::array<VertexShading::Known, 2>, 6> known{};
        const std::array<glm::vec3, 4> frontUVs{glm::vec3(0, 0, 0), glm::vec3(1, 0, 0),
                                                glm::vec3(1, 1, 0), glm::vec3(0, 1, 0)};
        const std::array<glm::vec3, 4> backUVs{glm::vec3(0, 1, 0), glm::vec3(1, 1, 0),
                                               glm::vec3(1, 0, 0), glm::vec3(0, 0, 0)};
        for (size_t face = 0; face < 6; face++) {
            known[face][0] =
                VertexShading::WorkOut(MeshTables::faceCorners[face], frontUVs, {0, 1, 3, 1, 2, 3});
            known[face][1] =
                VertexShading::WorkOut(MeshTables::faceCorners[face], backUVs, {3, 2, 1, 3, 1, 0});
        }
        return known;
    }();
    return shapes[static_cast<size_t>(side)][flipped ? 1 : 0];
}

void ChunkMeshCreator::CreateFace(Direction side, int32_t x, int32_t y, int32_t z, bool flipped) {
    // Whatever was made since the last face (a model, a water surface) is
    // shaded now, before this face's known shading follows it.
    renderShading.CatchUp(verticeList, uvList, faceList);
    const glm::vec3 centre(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    const auto& corners = MeshTables::faceCorners[static_cast<size_t>(side)];
    if (recordCorners) {
        // Vertices made elsewhere since the last face get no corner. Every
        // cell of the section has its corners inside the light box.
        if (vertexCorners.size() != verticeList.size()) {
            vertexCorners.resize(verticeList.size(), -1);
        }
        const int32_t own = lightBox.InsideCornerIndex(x, y, z);
        for (int32_t step : faceCornerSteps[static_cast<size_t>(side)]) {
            vertexCorners.push_back(own + step);
        }
    }
    for (const glm::vec3& corner : corners) {
        verticeList.push_back(centre + corner);
    }
    renderShading.AddKnown(FaceShading(side, flipped));
}

std::vector<uint32_t>& ChunkMeshCreator::IndexList(const Block& block) {
    const int32_t last = static_cast<int32_t>(faceList.size()) - 1;
    return faceList[static_cast<size_t>(std::clamp(block.materialIndex, 0, last))];
}

void ChunkMeshCreator::AddColliderAndUVS(const Block& block, ColliderType colliderType,
                                         Direction uvDirection) {
    if (colliderType == ColliderType::Cube) {
        if (block.colliderIsTrigger) {
            GenerateColliderFace(triggerColliderVerticesList, triggerColliderFacesList,
                                 triggerFaceCount);
        } else {
            GenerateColliderFace(solidColliderVerticesList, solidColliderFacesList, solidFaceCount);
        }
    }
    AddUVS(block, uvDirection);
    CheckVertexLimit(0);
}

void ChunkMeshCreator::AddUVS(const Block& block, Direction direction) {
    AddUVS(block, manager.GetTextureIndex(block, static_cast<int32_t>(direction)));
}

void ChunkMeshCreator::AddUVS(const Block& block, int32_t textureIndex) {
    const float layer = static_cast<float>(textureIndex);
    uvList.emplace_back(0.0f, 0.0f, layer);
    uvList.emplace_back(1.0f, 0.0f, layer);
    uvList.emplace_back(1.0f, 1.0f, layer);
    uvList.emplace_back(0.0f, 1.0f, layer);
    std::vector<uint32_t>& indices = IndexList(block);
    const uint32_t f = faceCount;
    indices.insert(indices.end(), {f, f + 1, f + 3, f + 1, f + 2, f + 3});
    faceCount += 4;
}

void ChunkMeshCreator::CreateFlippedFace(const Block& block, Direction side, int32_t x, int32_t y,
                                         int32_t z, Direction uvDirection) {
    CreateFace(side, x, y, z, true);
    AddFlippedUVS(block, manager.GetTextureIndex(block, static_cast<int32_t>(uvDirection)));
    CheckVertexLimit(0);
}

void ChunkMeshCreator::AddFlippedUVS(const Block& block, int32_t textureIndex) {
    const float layer = static_cast<float>(textureIndex);
    uvList.emplace_back(0.0f, 1.0f, layer);
    uvList.emplace_back(1.0f, 1.0f, layer);
    uvList.emplace_back(1.0f, 0.0f, layer);
    uvList.emplace_back(0.0f, 0.0f, layer);
    std::vector<uint32_t>& indices = IndexList(block);
    const uint32_t f = faceCount;
    indices.insert(indices.end(), {f + 3, f + 2, f + 1, f + 3, f + 1, f});
    faceCount += 4;
}

void ChunkMeshCreator::GenerateColliderFace(std::vector<glm::vec3>& vertices,
                                            std::vector<uint32_t>& faces, uint32_t& count) {
    // Physics reads positions and triangles only: a collider gets no shading.
    vertices.insert(vertices.end(), verticeList.end() - 4, verticeList.end());
    const uint32_t c = count;
    faces.insert(faces.end(), {c, c + 1, c + 3, c + 1, c + 2, c + 3});
    count += 4;
}

void ChunkMeshCreator::AddCubeFaceColliderAndUVS(const Block& block, Direction side, int32_t x,
                                                 int32_t y, int32_t z, Direction uvDirection) {
    if (block.colliderType == ColliderType::Cube) {
        if (block.colliderIsTrigger) {
            GenerateCubeColliderFace(side, x, y, z, triggerColliderVerticesList,
                                     triggerColliderFacesList, triggerColliderCorners,
                                     triggerFaceCount);
        } else {
            GenerateCubeColliderFace(side, x, y, z, solidColliderVerticesList,
                                     solidColliderFacesList, solidColliderCorners, solidFaceCount);
        }
    }
    AddUVS(block, uvDirection);
    CheckVertexLimit(0);
}

void ChunkMeshCreator::GenerateCubeColliderFace(Direction side, int32_t x, int32_t y, int32_t z,
                                                std::vector<glm::vec3>& vertices,
                                                std::vector<uint32_t>& faces,
                                                std::vector<uint32_t>& corners, uint32_t& count) {
    // A corner has one position whichever face makes it, so sharing it
    // changes no face; the collider keeps about a quarter of the vertices.
    const size_t own =
        static_cast<size_t>(x + cornersWidth * (z + cornersWidth * (y - (minY + 1))));
    const auto& steps = colliderCornerSteps[static_cast<size_t>(side)];
    const size_t made = verticeList.size() - 4;
    uint32_t at[4];
    for (size_t k = 0; k < 4; k++) {
        const size_t slot = own + static_cast<size_t>(steps[k]);
        if (corners[slot] == 0) {
            vertices.push_back(verticeList[made + k]);
            corners[slot] = static_cast<uint32_t>(vertices.size());
        }
        at[k] = corners[slot] - 1;
    }
    faces.insert(faces.end(), {at[0], at[1], at[3], at[1], at[2], at[3]});
    count = static_cast<uint32_t>(vertices.size());
}

void ChunkMeshCreator::AddColliderAndUVSFourTriangles(const Block& block, ColliderType colliderType,
                                                      Direction uvDirection) {
    if (colliderType == ColliderType::Cube) {
        if (block.colliderIsTrigger) {
            GenerateColliderFaceFourTriangles(triggerColliderVerticesList, triggerColliderFacesList,
                                              triggerFaceCount);
        } else {
            GenerateColliderFaceFourTriangles(solidColliderVerticesList, solidColliderFacesList,
                                              solidFaceCount);
        }
    }
    AddUVSFourTriangles(block, uvDirection);
    CheckVertexLimit(0);
}

void ChunkMeshCreator::AddUVSFourTriangles(const Block& block, Direction direction) {
    const float layer =
        static_cast<float>(manager.GetTextureIndex(block, static_cast<int32_t>(direction)));
    uvList.emplace_back(0.0f, 0.0f, layer);
    uvList.emplace_back(1.0f, 0.0f, layer);
    uvList.emplace_back(1.0f, 1.0f, layer);
    uvList.emplace_back(0.0f, 1.0f, layer);
    uvList.emplace_back(0.5f, 0.5f, layer);
    std::vector<uint32_t>& indices = IndexList(block);
    const uint32_t f = faceCount;
    indices.insert(indices.end(),
                   {f, f + 1, f + 4, f + 1, f + 2, f + 4, f + 2, f + 3, f + 4, f + 3, f, f + 4});
    faceCount += 5;
}

void ChunkMeshCreator::GenerateColliderFaceFourTriangles(std::vector<glm::vec3>& vertices,
                                                         std::vector<uint32_t>& faces,
                                                         uint32_t& count) {
    vertices.insert(vertices.end(), verticeList.end() - 5, verticeList.end());
    const uint32_t c = count;
    faces.insert(faces.end(),
                 {c, c + 1, c + 4, c + 1, c + 2, c + 4, c + 2, c + 3, c + 4, c + 3, c, c + 4});
    count += 5;
}

namespace {

template <typename T>
size_t CapacityBytes(const std::vector<T>& list) {
    return list.capacity() * sizeof(T);
}

template <typename T>
void Free(std::vector<T>& list) {
    std::vector<T>().swap(list);
}

}  // namespace

size_t ChunkMeshCreator::CountScratchBytes() const {
    size_t bytes =
        CapacityBytes(cells) + CapacityBytes(vertexCorners) + CapacityBytes(verticeList) +
        CapacityBytes(solidColliderCorners) + CapacityBytes(triggerColliderCorners) +
        CapacityBytes(uvList) + CapacityBytes(lightList) +
        CapacityBytes(solidColliderVerticesList) + CapacityBytes(solidColliderFacesList) +
        CapacityBytes(triggerColliderVerticesList) + CapacityBytes(triggerColliderFacesList) +
        CapacityBytes(normalList) + CapacityBytes(tangentList) + CapacityBytes(packedVertices) +
        CapacityBytes(packedUVs) + CapacityBytes(packedLight) + packedSolidCollider.HeldBytes() +
        packedTriggerCollider.HeldBytes() + lightBox.HeldBytes() + renderShading.HeldBytes();
    for (const auto& list : faceList) {
        bytes += CapacityBytes(list);
    }
    for (const auto& list : packedFaces) {
        bytes += CapacityBytes(list);
    }
    return bytes;
}

void ChunkMeshCreator::TrimScratch() {
    Free(cells);
    lightBox.Release();
    Free(solidColliderCorners);
    Free(triggerColliderCorners);
    Free(vertexCorners);
    Free(verticeList);
    Free(uvList);
    Free(lightList);
    for (auto& list : faceList) {
        Free(list);
    }
    Free(solidColliderVerticesList);
    Free(solidColliderFacesList);
    Free(triggerColliderVerticesList);
    Free(triggerColliderFacesList);
    Free(normalList);
    Free(tangentList);
    renderShading.TrimLists(0);
    // The arrays no longer hold a pass to hand over.
    packed = false;
    scratchBytes.store(CountScratchBytes(), std::memory_order_relaxed);
}

void ChunkMeshCreator::CheckVertexLimit(size_t adding) {
    if (verticeList.size() + adding > VertexLimit) {
        CreateNewMeshObject();
    }
}

void ChunkMeshCreator::CreateNewMeshObject() {
    // The indices are 32-bit, so a big section still draws whole; say so once
    // per pass rather than once per face.
    if (!reportedVertexLimit) {
        reportedVertexLimit = true;
        Engine::Log::Warning("*** SHIT ***");
    }
}

bool ChunkMeshCreator::BuildMesh() {
    Chunk* target = chunk.load();
    if (target == nullptr) {
        return false;
    }
    auto* sections = dynamic_cast<ChunkSections*>(target->sceneSide.get());
    if (sections == nullptr) {
        // A headless chunk without a scene side shows nothing; its data is
        // still complete.
        return packed;
    }
    ChunkSections::Section* section = sections->GetSection(meshIndex);
    if (section == nullptr) {
        return false;
    }
    return BuildMesh(section->render, section->solidCollider, section->triggerCollider);
}

bool ChunkMeshCreator::BuildMesh(Engine::Mesh& render, Engine::ColliderMesh& solidCollider,
                                 Engine::ColliderMesh& triggerCollider) {
    if (!packed) {
        return false;
    }
    const bool moving = MovesOnHandOver();
    const size_t vertexCount = moving ? packedVertices.size() : verticeList.size();
    const size_t lightCount = moving ? packedLight.size() : lightList.size();
    const size_t uvCount = moving ? packedUVs.size() : uvList.size();
    if (lightComputed && (lightCount != vertexCount || uvCount != vertexCount)) {
        return false;
    }
    try {
        if (moving) {
            MoveInto(render, solidCollider, triggerCollider);
        } else {
            CopyInto(render, solidCollider, triggerCollider);
        }
    } catch (const std::exception& error) {
        Engine::Log::Error(error.what());
        return false;
    }
    return true;
}

void ChunkMeshCreator::FinishRenderMesh(Engine::Mesh& render) const {
    if (render.normals.size() != render.positions.size() ||
        render.tangents.size() != render.positions.size()) {
        Engine::Log::Error("Section shading out of step with its vertices");
        render.RecalculateNormals();
        render.RecalculateTangents();
    }
    render.MarkChanged();
}

void ChunkMeshCreator::MoveInto(Engine::Mesh& render, Engine::ColliderMesh& solidCollider,
                                Engine::ColliderMesh& triggerCollider) {
    // A pooled builder serves another chunk next: the arrays it packed
    // become the meshes' own, so the main thread copies nothing, and what
    // the meshes held before goes.
    render.Clear();
    render.SetSubMeshCount(packedFaces.size());
    render.positions.swap(packedVertices);
    if (lightComputed) {
        render.uv1.swap(packedLight);
    }
    for (size_t i = 0; i < packedFaces.size(); i++) {
        render.subMeshes[i].swap(packedFaces[i]);
    }
    render.uv0.swap(packedUVs);
    render.normals.swap(normalList);
    render.tangents.swap(tangentList);
    FinishRenderMesh(render);
    solidCollider.Replace(std::move(packedSolidCollider));
    triggerCollider.Replace(std::move(packedTriggerCollider));
    std::vector<glm::vec3>().swap(packedVertices);
    std::vector<glm::vec3>().swap(packedUVs);
    std::vector<glm::vec2>().swap(packedLight);
    std::vector<std::vector<uint32_t>>().swap(packedFaces);
    std::vector<glm::vec3>().swap(normalList);
    std::vector<glm::vec4>().swap(tangentList);
    // The packed arrays are gone: nothing to hand over again.
    packed = false;
}

void ChunkMeshCreator::CopyInto(Engine::Mesh& render, Engine::ColliderMesh& solidCollider,
                                Engine::ColliderMesh& triggerCollider) const {
    // The instant builder keeps its warm lists for the next edit, and
    // repeating a hand-over gives the same meshes.
    render.Clear();
    render.positions.assign(verticeList.begin(), verticeList.end());
    render.SetSubMeshCount(faceList.size());
    if (lightComputed) {
        render.uv1.assign(lightList.begin(), lightList.end());
    }
    for (size_t i = 0; i < faceList.size(); i++) {
        render.subMeshes[i].assign(faceList[i].begin(), faceList[i].end());
    }
    render.uv0.assign(uvList.begin(), uvList.end());
    render.normals.assign(normalList.begin(), normalList.end());
    render.tangents.assign(tangentList.begin(), tangentList.end());
    FinishRenderMesh(render);
    // Physics reads positions and triangles only; the compact form is made
    // at its exact size, so a section that shrank keeps no slack.
    solidCollider.Assign(solidColliderVerticesList, solidColliderFacesList);
    triggerCollider.Assign(triggerColliderVerticesList, triggerColliderFacesList);
}

}  // namespace Delvemark
