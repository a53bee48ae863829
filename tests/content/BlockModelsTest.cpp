/*
 * Checks the geometry of the blocks that are drawn from their own mesh instead of a plain cube.
 * Two helpers turn three entries of a face list into a normal and a midpoint, and the tests use
 * them to find flat triangles and faces wound the wrong way. The general test runs over the model
 * table of all types, while the others look at single shapes such as boxes, plants and the fence
 * railing. Lengths are in blocks, often written as sixteenths to match the texture pixels.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "content/AttachedObjects.h"
#include "content/BlockCatalogue.h"
#include "content/BlockModels.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"

namespace {

using Delvemark::BlockModels;
using Delvemark::BlockType;
using Delvemark::CustomMeshData;

// The index i is the position of the first corner in the face list, so it steps by 3. The result
// is not normalised: its length is twice the triangle's area, and 0 when the corners lie in one
// line. Corners (0,0,0), (0,0,1), (1,0,0) give (0,1,0), a face that looks up; swapping the last
// two turns it down.
glm::vec3 TriangleNormal(const CustomMeshData& model, size_t i) {
    const glm::vec3& a = model.customMeshVertices[static_cast<size_t>(model.customMeshFaces[i])];
    const glm::vec3& b =
        model.customMeshVertices[static_cast<size_t>(model.customMeshFaces[i + 1])];
    const glm::vec3& c =
        model.customMeshVertices[static_cast<size_t>(model.customMeshFaces[i + 2])];
    return glm::cross(b - a, c - a);
}

// The mean of the three corners lies on the triangle itself, so the line from a box's centre to it
// points out through that side.
glm::vec3 Centroid(const CustomMeshData& model, size_t i) {
    glm::vec3 sum(0.0f);
    for (size_t k = 0; k < 3; k++) {
        sum += model.customMeshVertices[static_cast<size_t>(model.customMeshFaces[i + k])];
    }
    return sum / 3.0f;
}

// Types without a model keep an entry with empty arrays, so the index is the type number here too.
// The loops below simply have nothing to check for them.
TEST(BlockModelsTest, EveryModelIsWellFormed) {
    const auto models = BlockModels::Build();
    ASSERT_EQ(models.size(), 81u);
    for (size_t type = 0; type < models.size(); type++) {
        const CustomMeshData& model = models[type];
        SCOPED_TRACE(Delvemark::BlockTypeName(static_cast<BlockType>(type)));
        EXPECT_EQ(!model.customMeshVertices.empty(),
                  BlockModels::HasModel(static_cast<BlockType>(type)));
        EXPECT_EQ(model.customMeshVerticeCount,
                  static_cast<int32_t>(model.customMeshVertices.size()));
        EXPECT_EQ(model.customMeshUVs.size(), model.customMeshVertices.size());
        // Must hold before the triangle loop, which reads the entries i + 1 and i + 2.
        ASSERT_EQ(model.customMeshFaces.size() % 3, 0u);
        for (int32_t index : model.customMeshFaces) {
            // ASSERT rather than EXPECT, because the next loop uses these values as unchecked
            // indices into the vertices.
            ASSERT_GE(index, 0);
            ASSERT_LT(index, model.customMeshVerticeCount);
        }
        for (size_t i = 0; i < model.customMeshFaces.size(); i += 3) {
            // The limit applies to twice the area. Half of a one-pixel square gives 1/256, about
            // 0.004, so real faces lie far above it.
            EXPECT_GT(glm::length(TriangleNormal(model, i)), 1e-6f) << "degenerate triangle " << i;
        }
        if (!model.customMeshVertices.empty()) {
            // The cactus is the one modelled type whose flag is off.
            EXPECT_EQ(model.ignoreUVData, static_cast<BlockType>(type) != BlockType::Cactus);
        }
    }
}

// Closed convex boxes: every triangle must face away from the box's centre,
// which is what clockwise-from-outside means for the normal's cross product.
TEST(BlockModelsTest, CatalogueDrawsExactlyTheModelledTypesFromModels) {
    const auto blocks = Delvemark::BuildBlockCatalogue();
    for (const Delvemark::Block& block : blocks) {
        // Must agree in both directions: a flag without a model would draw nothing, and a model
        // without the flag would go unused.
        EXPECT_EQ(block.customMesh, BlockModels::HasModel(block.type))
            << Delvemark::BlockTypeName(block.type);
    }
    Delvemark::BlockDatabase database;
    Delvemark::FillBlockDatabase(database);
    // One sample, the torch, shows that filling the database brings the meshes along and not just
    // the block definitions.
    EXPECT_FALSE(
        database.customMeshData[static_cast<size_t>(BlockType::Torch)].customMeshVertices.empty());
}

TEST(BlockModelsTest, BoxModelsFaceOutwards) {
    struct Case {
        const char* name;
        CustomMeshData model;
        glm::vec3 centre;
    };
    // Each centre has to match its model's box, so a model that changes size needs its row changed
    // as well. The door, for example, is centred 1.5 pixels in from the block's side at z -0.5.
    const Case cases[] = {
        {"slab", BlockModels::Slab(), {0, 0.25f, 0}},
        {"post", BlockModels::FencePost(), {0, 0.5f, 0}},
        {"chest", BlockModels::Chest(), {0, 5.0f / 16, 0}},
        {"chest lid", Delvemark::AttachedObjects::ChestLidModel(1, 2), {0, 2.0f / 16, 7.0f / 16}},
        {"flame", Delvemark::AttachedObjects::FlameModel(1), {0, 1.5f / 16, 0}},
        {"cactus", BlockModels::Cactus(), {0, 0.5f, 0}},
        {"torch", BlockModels::Torch(), {0, 5.0f / 16, 0}},
        {"door", BlockModels::Door(), {0, 1, -0.5f + 1.5f / 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Six sides of two triangles with three corners each make 36.
        EXPECT_EQ(c.model.customMeshFaces.size(), 36u);
        for (size_t i = 0; i < c.model.customMeshFaces.size(); i += 3) {
            // A positive dot product means that the normal points away from the centre. If a side
            // lies 0.25 above the centre, the midpoint offset has y +0.25, so its normal must
            // point up. This holds because a box is convex; a shape with a hollow could fail it
            // with correct winding.
            EXPECT_GT(glm::dot(TriangleNormal(c.model, i), Centroid(c.model, i) - c.centre), 0.0f);
        }
    }
}

TEST(BlockModelsTest, TextureCoordinatesFollowThePixelGrid) {
    // The torch stick covers the middle two pixel columns, ten pixels high.
    const CustomMeshData torch = BlockModels::Torch();
    for (const glm::vec3& uv : torch.customMeshUVs) {
        // Pixel columns 7 and 8 span 7/16 = 0.4375 to 9/16 = 0.5625, and ten rows end at 0.625.
        // The small margin allows for float rounding.
        EXPECT_GE(uv.x, 7.0f / 16 - 1e-6f);
        EXPECT_LE(uv.x, 9.0f / 16 + 1e-6f);
        EXPECT_LE(uv.y, 10.0f / 16 + 1e-6f);
    }
}

TEST(BlockModelsTest, PlantsAreTwoDoubleSidedCrossedQuads) {
    const CustomMeshData plant = BlockModels::Plant();
    // Four quads, a front and a back for each of the two planes, with 4 vertices and 6 indices
    // apiece: 16 and 24.
    EXPECT_EQ(plant.customMeshVerticeCount, 16);
    EXPECT_EQ(plant.customMeshFaces.size(), 24u);
    // Each quad's back copy faces exactly the other way.
    for (size_t quad = 0; quad < 4; quad += 2) {
        const glm::vec3 front = glm::normalize(TriangleNormal(plant, quad * 6));
        const glm::vec3 back = glm::normalize(TriangleNormal(plant, quad * 6 + 6));
        EXPECT_NEAR(glm::dot(front, back), -1.0f, 1e-5f);
    }
}

TEST(BlockModelsTest, FenceRailingSpansFromPostToPost) {
    const CustomMeshData railing = BlockModels::FenceRailing();
    // Start values at the opposite ends of the block, so any vertex within it replaces them. A
    // railing without vertices would leave 1 and 0 and fail.
    float minZ = 1, maxZ = 0;
    for (const glm::vec3& v : railing.customMeshVertices) {
        minZ = std::min(minZ, v.z);
        maxZ = std::max(maxZ, v.z);
    }
    // The post model is centred on z 0, so the next one stands around z 1. The railing covers
    // 0.125 to 0.875 between them, two pixels short at either end.
    EXPECT_FLOAT_EQ(minZ, 2.0f / 16);
    EXPECT_FLOAT_EQ(maxZ, 14.0f / 16);
}

}  // namespace
