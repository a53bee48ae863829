/*
 * Checks how BlockRenderer turns a block, a column of blocks or an item into a mesh of its own,
 * apart from the chunk meshes. The first group of tests holds a renderer that sits on no scene
 * object, sets its fields, calls Create, CreateMultiple or FollowLight by hand and reads the
 * resulting arrays. The second group puts the component on a GameObject and lets engine frames
 * drive it, so it also covers how the mesh and materials reach the MeshRenderer. Both draw block
 * data, chunks and light from a TinyWorld.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"
#include "meshing/BlockRenderer.h"
#include "meshing/MeshTables.h"
#include "support/EngineFixture.h"
#include "support/TinyWorld.h"

namespace {

using Delvemark::BlockRenderer;
using Delvemark::BlockType;
using Delvemark::Index;
using DelvemarkTests::CutoutMaterial;
using DelvemarkTests::OpaqueMaterial;
using DelvemarkTests::TinyWorld;

// The world is declared first because the renderer is constructed from its manager and database;
// members are destroyed in reverse order, so the world also outlives the renderer.
struct BlockRendererTest : ::testing::Test {
    TinyWorld world;
    BlockRenderer renderer{*world.manager, world.database};
};

TEST_F(BlockRendererTest, ItemsShowTheirPictureAndNoMesh) {
    renderer.itemType = Delvemark::Enums::ItemType::Block;
    renderer.blockType = BlockType::Stone;
    renderer.Create();
    // The mesh has to be filled once, otherwise the later emptiness check would pass without
    // showing that a second Create clears the old block.
    ASSERT_FALSE(renderer.mesh.Empty());
    renderer.itemType = static_cast<Delvemark::Enums::ItemType>(0);
    renderer.Create();
    EXPECT_TRUE(renderer.mesh.Empty());
    ASSERT_TRUE(renderer.spritePicture.has_value());
    EXPECT_EQ(*renderer.spritePicture, static_cast<Delvemark::Enums::ItemType>(0));
}

TEST_F(BlockRendererTest, CubeBlockShowsBackTextureOnPlusZ) {
    renderer.blockType = BlockType::Furnace;  // layers Top 100 ... Back 105
    renderer.position = {100, 100, 100};      // no chunk there
    renderer.Create();
    EXPECT_EQ(renderer.materialZWrite, 1);
    // Six faces with four vertices each give 24, since corners are not shared between faces; two
    // triangles a face give 6 * 2 * 3 = 36 indices.
    ASSERT_EQ(renderer.mesh.VertexCount(), 24u);
    EXPECT_EQ(renderer.mesh.subMeshes[OpaqueMaterial].size(), 36u);
    // The array is indexed by face in build order and holds the texture layer, which travels in
    // the z of uv0. Side 2, for example, covers vertices 8 to 11, and all four must carry layer
    // 100, the top.
    const float expected[6] = {105, 104, 100, 101, 103, 102};  // +z, -z, +y, -y, -x, +x
    for (size_t side = 0; side < 6; side++) {
        for (size_t k = 0; k < 4; k++) {
            EXPECT_EQ(renderer.mesh.uv0[side * 4 + k].z, expected[side]);
        }
    }
    // Vertices 0 and 2 are opposite corners of the +z face, so together they pin down which way up
    // the picture lies as well as its layer.
    EXPECT_EQ(renderer.mesh.uv0[0], glm::vec3(0, 1, 105));
    EXPECT_EQ(renderer.mesh.uv0[2], glm::vec3(1, 0, 105));
    // Unloaded world: the middle light pair.
    ASSERT_EQ(renderer.mesh.uv1.size(), 24u);
    EXPECT_EQ(renderer.mesh.uv1[7], glm::vec2(0.5f, 0.5f));
    ASSERT_EQ(renderer.mesh.tangents.size(), 24u);
}

TEST_F(BlockRendererTest, CustomModelSitsOnTheObjectCentre) {
    renderer.blockType = BlockType::Poppy;
    renderer.Create();
    const auto& model = world.database.customMeshData[static_cast<size_t>(BlockType::Poppy)];
    ASSERT_EQ(renderer.mesh.VertexCount(), model.customMeshVertices.size());
    // The model is lowered by half a block, so heights from 0 to 1 in the database become -0.5 to
    // 0.5 around the object's position.
    EXPECT_EQ(renderer.mesh.positions[0], model.customMeshVertices[0] - glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(renderer.mesh.subMeshes[CutoutMaterial].size(), model.customMeshFaces.size());
    for (const glm::vec3& uv : renderer.mesh.uv0) {
        // A custom model takes its block type's number as the texture layer, unlike the furnace
        // above with a layer for each face.
        EXPECT_EQ(uv.z, static_cast<float>(BlockType::Poppy));
    }
}

TEST_F(BlockRendererTest, AChestOnItsOwnShowsTheShutLidThatTheWorldDrawsAsAnObject) {
    // The start value of -1 lies below the heights expected here, so an empty list fails the
    // comparisons instead of passing by accident.
    const auto highest = [](const std::vector<glm::vec3>& points) {
        float top = -1.0f;
        for (const glm::vec3& point : points) {
            top = std::max(top, point.y);
        }
        return top;
    };
    for (BlockType chest : {BlockType::OakChest, BlockType::OpenedStoneChest}) {
        renderer.blockType = chest;
        renderer.Create();
        const auto& inWorld = world.database.customMeshData[static_cast<size_t>(chest)];
        EXPECT_NEAR(highest(inWorld.customMeshVertices), 10.0f / 16, 1e-5f) << "the base alone";
        // The lid top at 14/16 less the half block shift is 0.375. Without a lid the highest point
        // would be 10/16 - 0.5 = 0.125. The opened chest type must give the same height as the
        // closed one.
        EXPECT_NEAR(highest(renderer.mesh.positions), 14.0f / 16 - 0.5f, 1e-5f) << "base and lid";
    }
}

TEST_F(BlockRendererTest, ModelWithoutVerticesWarnsAndStaysEmpty) {
    world.database.customMeshData[static_cast<size_t>(BlockType::Torch)] = {};
    // The capture has to exist before Create runs, or the warning would be logged with nobody
    // collecting it.
    Engine::LogCapture capture;
    renderer.blockType = BlockType::Torch;
    renderer.Create();
    EXPECT_TRUE(renderer.mesh.Empty());
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning,
                                 "Found custom mesh but no vertice data! Try removing and "
                                 "reimporting the custom mesh in the block editor"));
}

TEST_F(BlockRendererTest, DegenerateModelUVsStillGiveFiniteTangents) {
    auto& model = world.database.customMeshData[static_cast<size_t>(BlockType::Torch)];
    // With all texture coordinates on one point, each triangle has zero area in texture space.
    // Deriving a tangent normally divides by that area, which would give infinities or NaN.
    for (glm::vec3& uv : model.customMeshUVs) {
        uv = glm::vec3(0.25f, 0.25f, 0);
    }
    model.ignoreUVData = false;
    renderer.blockType = BlockType::Torch;
    renderer.Create();
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(renderer.mesh.tangents.empty());
    for (const glm::vec4& t : renderer.mesh.tangents) {
        EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z));
        EXPECT_NEAR(t.x * t.x + t.y * t.y + t.z * t.z, 1.0f, 1e-4f);
    }
}

TEST_F(BlockRendererTest, FallingColumnStacksEachBlocksOwnModel) {
    renderer.CreateMultiple({BlockType::Sand, BlockType::Gravel, BlockType::Poppy});
    const auto& poppy = world.database.customMeshData[static_cast<size_t>(BlockType::Poppy)];
    // Blocks are stacked in list order from the bottom: vertices 0 to 23 are the sand, 24 to 47
    // the gravel, and the poppy's model starts at 48.
    ASSERT_EQ(renderer.mesh.VertexCount(), 48u + poppy.customMeshVertices.size());
    EXPECT_EQ(renderer.mesh.positions[0], Delvemark::MeshTables::cubeVertices[0]);
    EXPECT_EQ(renderer.mesh.positions[24],
              Delvemark::MeshTables::cubeVertices[0] + glm::vec3(0, 1, 0));
    // The third block is raised by 2, and a custom model is lowered by 0.5 as in Create, which
    // leaves 1.5.
    EXPECT_EQ(renderer.mesh.positions[48], poppy.customMeshVertices[0] + glm::vec3(0, 1.5f, 0));
    EXPECT_EQ(renderer.mesh.uv0[0].z, static_cast<float>(BlockType::Sand));
    EXPECT_EQ(renderer.mesh.uv0[24].z, static_cast<float>(BlockType::Gravel));
    EXPECT_EQ(renderer.mesh.uv0[48].z, static_cast<float>(BlockType::Poppy));
    EXPECT_EQ(renderer.mesh.subMeshes[OpaqueMaterial].size(), 72u);
    EXPECT_EQ(renderer.mesh.subMeshes[CutoutMaterial].size(), poppy.customMeshFaces.size());
    // The submeshes share one vertex list, so the poppy's face indices must be moved past the 48
    // cube vertices or they would draw corners of the sand.
    EXPECT_EQ(renderer.mesh.subMeshes[CutoutMaterial][0], 48u + poppy.customMeshFaces[0]);
    // A column carries neither light pairs nor tangents, whereas Create fills both for a single
    // cube.
    EXPECT_TRUE(renderer.mesh.uv1.empty());
    EXPECT_TRUE(renderer.mesh.tangents.empty());
}

TEST_F(BlockRendererTest, LightFollowsOnlyWhenTheRowChanges) {
    auto chunk = world.AirChunk(Index(0, 0, 0));
    // The light is calculated before the renderer looks it up, so that moving into the chunk finds
    // full light.
    world.lighting.CalculateLight(*chunk, false);
    renderer.blockType = BlockType::Stone;
    renderer.position = {1, 20, 1};  // above the loaded chunk
    renderer.Create();
    renderer.FollowLight();
    ASSERT_EQ(renderer.mesh.uv1[0], glm::vec2(0.5f, 0.5f));
    // Sideways within the row: nothing is looked up again.
    renderer.position = {1.4f, 20.2f, 2.0f};
    renderer.FollowLight();
    EXPECT_EQ(renderer.mesh.uv1[0], glm::vec2(0.5f, 0.5f));
    // Down into the lit chunk.
    renderer.position = {1, 2, 1};
    renderer.FollowLight();
    EXPECT_EQ(renderer.mesh.uv1[0], glm::vec2(1.0f, 1.0f));
    // The last vertex is checked along with the first, as the new light has to reach the whole
    // cube.
    EXPECT_EQ(renderer.mesh.uv1[23], glm::vec2(1.0f, 1.0f));
}

// On a scene object: the renderer beside it draws the block with its own
// copy of the materials, depth writes switched on for this object alone, and
// the light follows the object as it moves.
class BlockRendererSceneTest : public TestSupport::EngineFixture {
protected:
    TinyWorld world;
    std::shared_ptr<Engine::Material> shared = std::make_shared<Engine::Material>(
        Engine::ShaderKind::ChunkOpaque, Engine::RenderQueue::Geometry);
};

TEST_F(BlockRendererSceneTest, ItsMeshRendererDrawsTheBlockAndTheLightFollowsTheObject) {
    auto chunk = world.AirChunk(Index(0, 0, 0));
    world.lighting.CalculateLight(*chunk, false);
    Engine::GameObject& held = Engine::GameObject::Create("Held Block");
    held.transform().SetPosition({1, 20, 1});  // above the loaded chunk
    auto& drawing = held.AddComponent<Engine::MeshRenderer>();
    drawing.materials = {shared};
    auto& block = held.AddComponent<BlockRenderer>(*world.manager, world.database);
    block.blockType = BlockType::Stone;
    // Create is not called in this test; with this flag set, the first frame builds the mesh.
    block.createOnStart = true;
    RunFrames(1);

    ASSERT_EQ(block.meshRenderer, &drawing);
    // The two share one mesh object rather than a copy, which is how a later light change reaches
    // the drawing without another hand-over.
    ASSERT_EQ(drawing.mesh.get(), &block.mesh);
    EXPECT_EQ(drawing.mesh->VertexCount(), 24u);
    ASSERT_EQ(drawing.materials.size(), 1u);
    EXPECT_NE(drawing.materials[0], shared) << "its own copy";
    EXPECT_EQ(drawing.materials[0]->GetInt("_ZWrite", 0), 1);
    EXPECT_EQ(shared->GetInt("_ZWrite", 0), 0) << "the shared material is left alone";
    EXPECT_EQ(block.mesh.uv1[0], glm::vec2(0.5f, 0.5f));

    const uint64_t revision = block.mesh.revision;
    held.transform().SetPosition({1, 2, 1});  // down into the lit chunk
    RunFrames(1);
    EXPECT_EQ(block.mesh.uv1[0], glm::vec2(1.0f, 1.0f));
    EXPECT_GT(block.mesh.revision, revision) << "the back end uploads the new light";

    // The renderer keeps a valid mesh when the component goes first.
    Engine::Destroy(block);
    RunFrames(1);
    // From here on only the drawing is used, because the block reference is dead after Destroy.
    // The mesh it pointed to belonged to that component, so the pointer must still lead to usable
    // data.
    ASSERT_NE(drawing.mesh, nullptr);
    EXPECT_EQ(drawing.mesh->VertexCount(), 24u);
}

TEST_F(BlockRendererSceneTest, WithoutAMeshRendererItAddsOne) {
    Engine::GameObject& falling = Engine::GameObject::Create("Falling Column");
    auto& column = falling.AddComponent<BlockRenderer>(*world.manager, world.database);
    RunFrames(1);
    // The mesh is built by hand after the first frame, and the two sand cubes give 2 * 24 = 48
    // vertices.
    column.CreateMultiple({BlockType::Sand, BlockType::Sand});
    Engine::MeshRenderer* drawing = falling.GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->mesh.get(), &column.mesh);
    EXPECT_EQ(drawing->mesh->VertexCount(), 48u);
}

}  // namespace
