/*
 * Checks the triangles, colliders, light values and shading that ChunkMeshCreator makes for one
 * section of a chunk. A test fills a small TinyWorld chunk from a function that names the block of
 * each cell, runs CalculateMesh, usually through the Mesh helper, and compares the creator's lists
 * with hand-worked numbers or with a second way of computing them. Directions, offsets, water
 * heights and light belong to the world or chunk and must be in place before that run. BuildMesh
 * comes after it and hands the finished lists to engine meshes and colliders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>

#include "engine/Log.h"
#include "support/TinyWorld.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::ChunkMeshCreator;
using Delvemark::Direction;
using Delvemark::Index;
using DelvemarkTests::CutoutMaterial;
using DelvemarkTests::OpaqueMaterial;
using DelvemarkTests::TinyWorld;
using DelvemarkTests::WaterMaterial;

// The creator gets a raw pointer to the chunk, so the caller has to keep the chunk alive while it
// uses the result. A failed calculation is recorded with EXPECT_TRUE because gtest's ASSERT macros
// cannot be used in a function that returns a value.
std::unique_ptr<ChunkMeshCreator> Mesh(TinyWorld& world, Chunk& chunk, int32_t section = 0) {
    auto creator =
        std::make_unique<ChunkMeshCreator>(section, nullptr, *world.manager, world.Services());
    creator->chunk = &chunk;
    EXPECT_TRUE(creator->CalculateMesh());
    return creator;
}

// Adds up the index lists of the separate materials, so the total covers the whole section
// whichever material a block uses.
size_t IndexCount(const ChunkMeshCreator& creator) {
    size_t count = 0;
    for (const auto& list : creator.Faces()) {
        count += list.size();
    }
    return count;
}

// Every triangle's outward normal mapped to the texture layer it shows.
std::map<std::tuple<int, int, int>, float> LayerByNormal(const ChunkMeshCreator& creator,
                                                         int32_t material) {
    std::map<std::tuple<int, int, int>, float> layers;
    const auto& v = creator.Vertices();
    const auto& indices = creator.Faces()[static_cast<size_t>(material)];
    // Three indices make one triangle. The two triangles of a quad have the same normal and write
    // the same key, so a cube ends up with six entries.
    for (size_t i = 0; i < indices.size(); i += 3) {
        // The order of the two edges decides the sign of the normal: swapping them would file each
        // layer under the opposite side.
        const glm::vec3 n = glm::normalize(
            glm::cross(v[indices[i + 1]] - v[indices[i]], v[indices[i + 2]] - v[indices[i]]));
        // Rounding turns a component such as 0.9999999 into exactly 1, so that the normal can
        // serve as a map key. The layer is the z of the texture coordinate, read from the
        // triangle's first corner.
        layers[{static_cast<int>(std::lround(n.x)), static_cast<int>(std::lround(n.y)),
                static_cast<int>(std::lround(n.z))}] = creator.UVs()[indices[i]].z;
    }
    return layers;
}

// Two blocks side by side in open air: the faces each pair of kinds shows.
TEST(ChunkMeshCreatorTest, FacesBetweenTransparencyKinds) {
    struct Case {
        const char* name;
        BlockType first;
        BlockType second;  // Air for a lone block
        // Four per quad. Two stones hide the two faces between them, which leaves 10 * 4 = 40.
        // Stone beside leaves loses one of the two touching faces, 11 * 4 = 44. Stone beside water
        // keeps the stone's six faces and five of the water's, drawn twice: 6 * 4 + 5 * 8 = 64.
        size_t vertices;
        size_t solidColliderVertices;
        // Water that has lost one face to its neighbour still has eight collider vertices, because
        // the five faces left touch all eight corners of the cube.
        size_t triggerColliderVertices;
    };
    // Collider faces share the cube corners they meet at: a lone cube's
    // collider has its eight, two side by side twelve.
    const Case cases[] = {
        {"stone alone", BlockType::Stone, BlockType::Air, 24, 8, 0},
        {"stone beside stone", BlockType::Stone, BlockType::Stone, 40, 12, 0},
        // Transparent faces are drawn twice, once per winding; only the
        // outward copy collides.
        {"water alone", BlockType::Water, BlockType::Air, 48, 0, 8},
        {"water beside water", BlockType::Water, BlockType::Water, 80, 0, 12},
        {"leaves alone", BlockType::OakLeaves, BlockType::Air, 24, 8, 0},
        // Semi-transparent neighbours both draw the shared face.
        {"leaves beside leaves", BlockType::OakLeaves, BlockType::OakLeaves, 48, 12, 0},
        {"stone beside leaves", BlockType::Stone, BlockType::OakLeaves, 44, 12, 0},
        {"stone beside water", BlockType::Stone, BlockType::Water, 64, 8, 8},
        {"leaves beside water", BlockType::OakLeaves, BlockType::Water, 64, 8, 8},
        // Player-placed water: the stone always shows its face towards it;
        // the water is a five-vertex surface.
        {"stone beside placed water", BlockType::Stone, BlockType::PlayerPlacedWater, 29, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TinyWorld world;
        // Both blocks keep away from the chunk's borders, so missing neighbour chunks have no part
        // in these counts.
        auto chunk = world.MakeChunk(Index(0, 0, 0), [&c](int32_t x, int32_t y, int32_t z) {
            if (y == 1 && z == 1 && x == 1) {
                return c.first;
            }
            if (y == 1 && z == 1 && x == 2) {
                return c.second;
            }
            return BlockType::Air;
        });
        auto creator = Mesh(world, *chunk);
        EXPECT_EQ(creator->Vertices().size(), c.vertices);
        // Texture coordinates and light run parallel to the vertices, one entry for each.
        EXPECT_EQ(creator->UVs().size(), c.vertices);
        EXPECT_EQ(creator->LightLevels().size(), c.vertices);
        // A quad has 4 vertices and 6 indices, hence the ratio of 2 to 3. The placed water's
        // surface has 5 vertices and 12 indices and would break it: 48 * 2 = 96 against 29 * 3 =
        // 87.
        if (c.second != BlockType::PlayerPlacedWater) {
            EXPECT_EQ(IndexCount(*creator) * 2, c.vertices * 3);  // two triangles per quad
        }
        EXPECT_EQ(creator->SolidColliderVertices().size(), c.solidColliderVertices);
        EXPECT_EQ(creator->TriggerColliderVertices().size(), c.triggerColliderVertices);
    }
}

TEST(ChunkMeshCreatorTest, MaterialsTakeTheirBlocksTriangles) {
    TinyWorld world;
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        if (y == 1 && z == 1) {
            // The air at x 1 separates the two blocks, so neither hides a face of the other.
            return x == 0 ? BlockType::Stone : x == 2 ? BlockType::Water : BlockType::Air;
        }
        return BlockType::Air;
    });
    auto creator = Mesh(world, *chunk);
    // Six faces of two triangles, 6 * 6 = 36. The stone stands at x 0 and its face towards the
    // missing chunk counts too.
    EXPECT_EQ(creator->Faces()[OpaqueMaterial].size(), 36u);
    EXPECT_EQ(creator->Faces()[CutoutMaterial].size(), 0u);
    // Twice the stone's number, as water faces are drawn once per winding.
    EXPECT_EQ(creator->Faces()[WaterMaterial].size(), 72u);
}

TEST(ChunkMeshCreatorTest, FacesTowardsMissingAndEmptyNeighbourChunks) {
    // A block on the chunk's -x face; the chunk on that side varies.
    struct Case {
        const char* name;
        BlockType block;
        // Decides whether the outer face is drawn. Stone draws it in both of its cases. Water
        // leaves it out when the chunk is absent or still generating, 5 * 8 = 40, and draws it
        // towards a generated one, 6 * 8 = 48.
        int neighbour;  // 0 none, 1 generated but empty, 2 still generating
        size_t vertices;
    };
    const Case cases[] = {
        {"solid, no neighbour", BlockType::Stone, 0, 24},
        {"water, no neighbour", BlockType::Water, 0, 40},
        {"solid, empty neighbour", BlockType::Stone, 1, 24},
        // An empty sky chunk holds Uncalculated cells: open air for water.
        {"water, empty neighbour", BlockType::Water, 1, 48},
        {"water, neighbour still generating", BlockType::Water, 2, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TinyWorld world;
        auto chunk = world.MakeChunk(Index(1, 0, 1), [&c](int32_t x, int32_t y, int32_t z) {
            return (x == 0 && y == 1 && z == 1) ? c.block : BlockType::Air;
        });
        // Declared outside the branch so that the test still holds the neighbour when the mesh is
        // made.
        std::shared_ptr<Chunk> left;
        if (c.neighbour != 0) {
            // Index (0, 0, 1) is the -x neighbour of (1, 0, 1). The last argument tells whether
            // the chunk counts as generated; false leaves it in the generating state.
            left = world.MakeChunk(
                Index(0, 0, 1), [](int32_t, int32_t, int32_t) { return BlockType::Uncalculated; },
                c.neighbour == 1);
        }
        auto creator = Mesh(world, *chunk);
        EXPECT_EQ(creator->Vertices().size(), c.vertices);
    }
}

TEST(ChunkMeshCreatorTest, TextureLayersFollowTheStoredDirection) {
    // Furnace layers: Top 100, Bottom 101, Right 102, Left 103, Front 104, Back 105.
    struct Case {
        // A plain integer rather than a Direction, since the upside-down case is stored as the
        // negative of the named value.
        int32_t direction;
        // The expected layer on each side. The stored direction names the side that gets the front
        // layer 104: Right puts it on +x, Left on -x and Back on -z. Top gives the same picture as
        // Front, with 104 on +z.
        float plusX, minusX, plusZ, minusZ;
    };
    const Case cases[] = {
        {static_cast<int32_t>(Direction::Top), 102, 103, 104, 105},
        {static_cast<int32_t>(Direction::Front), 102, 103, 104, 105},
        {static_cast<int32_t>(Direction::Right), 104, 105, 102, 103},
        {static_cast<int32_t>(Direction::Left), 105, 104, 103, 102},
        {static_cast<int32_t>(Direction::Back), 103, 102, 105, 104},
        // Upside down keeps the default arrangement.
        {-static_cast<int32_t>(Direction::Right), 102, 103, 104, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        TinyWorld world;
        auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
            return (x == 1 && y == 1 && z == 1) ? BlockType::Furnace : BlockType::Air;
        });
        // Has to come before Mesh, which picks the layers while it makes the faces.
        chunk->SetBlockDirectionSimple(1, 1, 1, static_cast<Direction>(c.direction));
        auto creator = Mesh(world, *chunk);
        auto layers = LayerByNormal(*creator, OpaqueMaterial);
        // Looking up a side without a triangle inserts 0, which matches none of the expected
        // layers, so a missing face fails the test as well.
        const auto layer = [&layers](int x, int y, int z) { return layers[{x, y, z}]; };
        // Top and bottom keep their layers in every case; only the four sides change places.
        EXPECT_EQ(layer(0, 1, 0), 100);
        EXPECT_EQ(layer(0, -1, 0), 101);
        EXPECT_EQ(layer(1, 0, 0), c.plusX);
        EXPECT_EQ(layer(-1, 0, 0), c.minusX);
        EXPECT_EQ(layer(0, 0, 1), c.plusZ);
        EXPECT_EQ(layer(0, 0, -1), c.minusZ);
    }
}

TEST(ChunkMeshCreatorTest, CubeFacesWindOutwardsWithFullTextures) {
    TinyWorld world;
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        return (x == 1 && y == 1 && z == 1) ? BlockType::Stone : BlockType::Air;
    });
    auto creator = Mesh(world, *chunk);
    const auto& v = creator->Vertices();
    const auto& indices = creator->Faces()[OpaqueMaterial];
    // Block positions are cell centres, so this cube reaches from 0.5 to 1.5 on each axis.
    const glm::vec3 centre(1, 1, 1);
    for (size_t i = 0; i < indices.size(); i += 3) {
        const glm::vec3 n =
            glm::cross(v[indices[i + 1]] - v[indices[i]], v[indices[i + 2]] - v[indices[i]]);
        // Only the sign matters, so the normal is left at its raw length. A positive product means
        // that the triangle faces away from the centre; a reversed winding would make it negative.
        EXPECT_GT(glm::dot(n, v[indices[i]] - centre), 0.0f);
    }
    for (const glm::vec3& uv : creator->UVs()) {
        // Exact 0 or 1 at every corner means that each face shows its texture whole, without any
        // inset.
        EXPECT_TRUE((uv.x == 0 || uv.x == 1) && (uv.y == 0 || uv.y == 1));
        EXPECT_EQ(uv.z, 6.0f);  // the stone's layer
    }
}

TEST(ChunkMeshCreatorTest, SectionsMeshOnlyTheirOwnRows) {
    TinyWorld world;  // 8 rows, two sections of four
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        return (x == 1 && z == 1 && (y == 1 || y == 5)) ? BlockType::Stone : BlockType::Air;
    });
    for (int32_t section = 0; section < 2; section++) {
        auto creator = Mesh(world, *chunk, section);
        // Stops the test here on a wrong count; with an empty list the loop below would pass
        // without checking anything.
        ASSERT_EQ(creator->Vertices().size(), 24u);
        for (const glm::vec3& vertex : creator->Vertices()) {
            // Vertices keep the chunk's own height in both sections: the block in row 5 spans 4.5
            // to 5.5 and is not moved down to the start of section 1. The tolerance is the half
            // cube plus a little for rounding.
            EXPECT_NEAR(vertex.y, section == 0 ? 1.0f : 5.0f, 0.51f);
        }
    }
}

TEST(ChunkMeshCreatorTest, LoneWaterBlockLiesFlatAtTheBottom) {
    TinyWorld world;
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        return (x == 1 && y == 1 && z == 1) ? BlockType::PlayerPlacedWater : BlockType::Air;
    });
    // A full height, which the surface still does not reach, because each corner of a lone block
    // also touches cells without water.
    world.water.heights[{1, 1, 1}] = 1.0;
    auto creator = Mesh(world, *chunk);
    ASSERT_EQ(creator->Vertices().size(), 5u);
    for (const glm::vec3& vertex : creator->Vertices()) {
        // The cell's floor is at 0.5 and a corner next to a cell without water stands 0.01 above
        // it.
        EXPECT_FLOAT_EQ(vertex.y, 0.51f);
    }
    // The fifth vertex is the middle of the surface. It takes the mean of the four corner heights,
    // here four times 0.01.
    EXPECT_EQ(creator->Vertices()[4], glm::vec3(1.0f, 0.51f, 1.0f));
    EXPECT_EQ(creator->TriggerColliderVertices().size(), 5u);
    // Four triangles around the middle vertex, drawn with one winding only: 4 * 3 = 12.
    EXPECT_EQ(creator->Faces()[WaterMaterial].size(), 12u);
}

TEST(ChunkMeshCreatorTest, WaterCornersTakeTheLowestOfTheirFourCells) {
    TinyWorld world;
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        return (y == 1 && x >= 1 && x <= 2 && z >= 1 && z <= 2) ? BlockType::PlayerPlacedWater
                                                                : BlockType::Air;
    });
    for (int32_t x = 1; x <= 2; x++) {
        for (int32_t z = 1; z <= 2; z++) {
            // All four cells get the same height, so a corner that comes out lower can only owe it
            // to a cell without water.
            world.water.heights[{x, 1, z}] = 0.8;
        }
    }
    auto creator = Mesh(world, *chunk);
    // Four blocks with a surface of five vertices each. The check also guards the fixed indices
    // used below.
    ASSERT_EQ(creator->Vertices().size(), 20u);
    // Visiting order: x then z, so the block at (1, 1, 1) comes first. Its
    // front-right corner is shared by all four cells of water.
    const auto& v = creator->Vertices();
    // This corner borders cells at x 0, which are air, so the lowest of its four cells gives 0.5 +
    // 0.01.
    EXPECT_FLOAT_EQ(v[0].y, 0.51f);  // front-left
    // The four cells around this corner hold 0.8 each, so it stands at 0.5 + 0.8 = 1.3.
    EXPECT_FLOAT_EQ(v[1].y, 1.3f);   // front-right
    EXPECT_FLOAT_EQ(v[2].y, 0.51f);  // back-right
    EXPECT_FLOAT_EQ(v[3].y, 0.51f);  // back-left
    // The middle is the mean of its own corners, not the cell's height: (0.8 + 0.03) / 4 = 0.2075
    // above the floor, so 0.7075.
    EXPECT_FLOAT_EQ(v[4].y, 0.5f + (0.8f + 3 * 0.01f) / 4.0f);
}

TEST(ChunkMeshCreatorTest, WaterPouringOverAnEdgeGetsAFallFace) {
    TinyWorld world;
    // A stone floor fills rows 0 and 1 except for one water cell at (2, 1, 1). The other water
    // cell stands on the floor beside that gap, in row 2, and pours over its +x edge.
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        if (x == 1 && y == 2 && z == 1) {
            return BlockType::PlayerPlacedWater;
        }
        if (x == 2 && y == 1 && z == 1) {
            return BlockType::PlayerPlacedWater;
        }
        return y <= 1 ? BlockType::Stone : BlockType::Air;
    });
    world.water.heights[{1, 2, 1}] = 1.0;
    world.water.heights[{2, 1, 1}] = 0.5;
    auto creator = Mesh(world, *chunk);
    // Find the fall face: the four vertices pushed out to x + 0.51.
    size_t fall = 0;
    for (const glm::vec3& vertex : creator->Vertices()) {
        // The push of 0.01 beyond the cell border at 1.5 tells the fall face apart from surface
        // corners, and the tolerance is far smaller than that push.
        if (std::fabs(vertex.x - 1.51f) < 1e-5f) {
            EXPECT_NEAR(vertex.y, 0.51f, 1e-5f);  // its foot, inside the lower cell
            fall++;
        }
    }
    // Two vertices lie at x 1.51, both at the foot, 0.01 above the floor of the lower cell.
    EXPECT_EQ(fall, 2u);

    // Water with water above it has no surface.
    auto covered = world.MakeChunk(Index(2, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        return (x == 1 && z == 1 && (y == 1 || y == 2)) ? BlockType::PlayerPlacedWater
                                                        : BlockType::Air;
    });
    auto stacked = Mesh(world, *covered);
    EXPECT_EQ(stacked->Vertices().size(), 5u);  // only the upper block's surface
    for (const glm::vec3& vertex : stacked->Vertices()) {
        // The upper cell begins at 1.5, so a vertex of the lower block's surface would show up
        // here.
        EXPECT_GT(vertex.y, 1.5f);
    }
}

// Where a model vertex ends up for each stored direction: the turn of the
// direction about y (+z turned into the named side), after a half turn about
// z for the upside-down (negative) ones, which hang from the cell's ceiling.
glm::vec3 Placed(int32_t direction, glm::vec3 v) {
    // The model's origin sits in the middle of the cell's floor, half a unit below the cell's
    // centre; for a hanging one it moves up to the ceiling.
    float base = -0.5f;
    if (direction < 0) {
        // The half turn has to come before the turn about y, as the two do not commute. With
        // Right, (x, y, z) becomes (-x, -y, z) and then (z, -y, x); the other order would give
        // (-z, -y, -x).
        v = glm::vec3(-v.x, -v.y, v.z);
        direction = -direction;
        base = 0.5f;
    }
    switch (static_cast<Direction>(direction)) {
        case Direction::Right:
            // Sends +z to +x: (0, 0, 1) becomes (1, 0, 0).
            v = glm::vec3(v.z, v.y, -v.x);
            break;
        case Direction::Left:
            // The opposite quarter turn, +z to -x: (0, 0, 1) becomes (-1, 0, 0).
            v = glm::vec3(-v.z, v.y, v.x);
            break;
        case Direction::Back:
            v = glm::vec3(-v.x, v.y, -v.z);
            break;
        // Directions without a case of their own, among them Front, Top and 0, leave the model as
        // it was built.
        default:
            break;
    }
    // The block is taken to be at (1, 1, 1), so a test that uses this helper has to place its
    // model in that cell.
    return glm::vec3(1, 1 + base, 1) + v;
}

TEST(ChunkMeshCreatorTest, CustomModelsTurnWithTheirDirection) {
    for (int32_t direction : {0, 1, 2, 3, 4, 5, -2, -3, -4, -5}) {
        SCOPED_TRACE(direction);
        TinyWorld world;
        auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
            return (x == 1 && y == 1 && z == 1) ? BlockType::StoneSteps : BlockType::Air;
        });
        chunk->SetBlockDirectionSimple(1, 1, 1, static_cast<Direction>(direction));
        auto creator = Mesh(world, *chunk);
        const auto& model =
            world.database.customMeshData[static_cast<size_t>(BlockType::StoneSteps)];
        // The loop compares by index, so the counts must agree first. It also relies on the
        // creator keeping the model's own vertex order.
        ASSERT_EQ(creator->Vertices().size(), model.customMeshVertices.size());
        for (size_t i = 0; i < model.customMeshVertices.size(); i++) {
            const glm::vec3 expected = Placed(direction, model.customMeshVertices[i]);
            EXPECT_NEAR(glm::distance(creator->Vertices()[i], expected), 0.0f, 1e-5f) << i;
        }
        // Mesh collider: the model itself, placed the same way.
        EXPECT_EQ(creator->SolidColliderVertices(), creator->Vertices());
        EXPECT_EQ(creator->Faces()[CutoutMaterial].size(), model.customMeshFaces.size());
        for (const glm::vec3& uv : creator->UVs()) {
            // In this test world the steps' texture layer has the same number as their block type.
            EXPECT_EQ(uv.z, static_cast<float>(BlockType::StoneSteps));
        }
    }
}

TEST(ChunkMeshCreatorTest, DecorationOffsetAndScaleMoveTheModel) {
    TinyWorld world;
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        return (x == 1 && y == 1 && z == 1) ? BlockType::Poppy : BlockType::Air;
    });
    // The cell's floor is centred on (1, 0.5, 1), and the x and z offsets move that to (1.2, 0.5,
    // 0.9). A y offset as large as 5 would be plain to see if it were applied.
    chunk->SetDecorationOffsetAndScale(1, 1, 1, glm::vec3(0.2f, 5.0f, -0.1f), 0.5f);
    auto creator = Mesh(world, *chunk);
    const auto& model = world.database.customMeshData[static_cast<size_t>(BlockType::Poppy)];
    for (size_t i = 0; i < model.customMeshVertices.size(); i++) {
        // The y offset is not used; the scale works about the model's origin.
        const glm::vec3 expected = glm::vec3(1.2f, 0.5f, 0.9f) + 0.5f * model.customMeshVertices[i];
        EXPECT_NEAR(glm::distance(creator->Vertices()[i], expected), 0.0f, 1e-5f);
    }
}

TEST(ChunkMeshCreatorTest, EnclosedModelGivesNoMeshAndNoCollider) {
    TinyWorld world;
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        // Tested before the stone, which would otherwise fill this cell as well. The torch ends up
        // in the middle of a 3 x 3 x 3 block with stone on all six sides.
        if (x == 1 && y == 2 && z == 1) {
            return BlockType::Torch;
        }
        return (x <= 2 && y >= 1 && y <= 3 && z <= 2) ? BlockType::Stone : BlockType::Air;
    });
    auto creator = Mesh(world, *chunk);
    EXPECT_TRUE(creator->Faces()[CutoutMaterial].empty());
    // A torch that is skipped for being enclosed reports no light either.
    EXPECT_TRUE(world.objects.lights.empty());
}

TEST(ChunkMeshCreatorTest, WallTorchLeansOutAndReportsItsLight) {
    TinyWorld world;
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        return (x == 1 && y == 1 && z == 1) ? BlockType::Torch : BlockType::Air;
    });
    auto standing = Mesh(world, *chunk);
    ASSERT_EQ(world.objects.lights.size(), 1u);
    EXPECT_EQ(world.objects.lights[0].first, Index(1, 1, 1));
    // 0.7 above the cell's floor at 0.5, and centred on the cell as long as no direction is set.
    EXPECT_NEAR(glm::distance(world.objects.lights[0].second, glm::vec3(1, 1.2f, 1)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(world.objects.objects[0].second, glm::vec3(1, 1.1f, 1)), 0, 1e-5f);

    chunk->SetBlockDirectionSimple(1, 1, 1, Direction::Front);
    auto wall = Mesh(world, *chunk);
    // The world's list grows with each run and is not cleared in between, so the wall torch is the
    // second entry.
    ASSERT_EQ(world.objects.lights.size(), 2u);
    // Moved towards the wall behind it (-z) and up.
    const glm::vec3 light = world.objects.lights[1].second;
    EXPECT_LT(light.z, 0.7f);
    EXPECT_GT(light.y, 1.2f);
}

TEST(ChunkMeshCreatorTest, FenceRailingsRunFromEachPostTowardsPlusXAndPlusZ) {
    TinyWorld world;
    // Posts at (1,1,1), (2,1,1) and (1,1,2); a different post type at (3,1,1).
    world.Definition(BlockType::CornerSteps).eventType = Delvemark::BlockEventType::FencePost;
    // A layer number that marks whatever takes its texture from the corner steps, so that it can
    // be counted below.
    world.Definition(BlockType::CornerSteps).texture = {77};
    // The game's catalogue gives railings the posts' behaviour too.
    world.Definition(BlockType::FenceRailing).eventType = Delvemark::BlockEventType::FencePost;
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        if (y != 1) {
            return BlockType::Air;
        }
        if ((x == 1 && z == 1) || (x == 2 && z == 1) || (x == 1 && z == 2)) {
            return BlockType::FencePost;
        }
        return (x == 3 && z == 1) ? BlockType::CornerSteps : BlockType::Air;
    });
    auto creator = Mesh(world, *chunk);
    // Vertex counts come from the test database, so the expected sums follow if a model there
    // changes.
    const auto model = [&world](BlockType type) {
        return world.database.customMeshData[static_cast<size_t>(type)].customMeshVertices.size();
    };
    const size_t post = model(BlockType::FencePost);
    const size_t railing = model(BlockType::FenceRailing);
    // (1,1,1): two railings; (2,1,1): one, towards the corner-steps post;
    // (1,1,2): none; the corner steps: its own model only.
    EXPECT_EQ(creator->Vertices().size(), 3 * post + 3 * railing + model(BlockType::CornerSteps));
    size_t layer77 = 0;
    for (const glm::vec3& uv : creator->UVs()) {
        layer77 += uv.z == 77.0f ? 1 : 0;
    }
    // One railing besides the steps' own model shows layer 77: the one from (2, 1, 1), which takes
    // the texture of the post it runs to. The two railings between ordinary posts do not.
    EXPECT_EQ(layer77, railing + model(BlockType::CornerSteps));
    // The shared railing definition is never written by the mesh worker.
    EXPECT_EQ(world.Definition(BlockType::FenceRailing).texture[0],
              static_cast<int32_t>(BlockType::FenceRailing));
    // Post colliders are cubes: three of them.
    EXPECT_EQ(creator->SolidColliderVertices().size(), 3 * 24u);
}

TEST(ChunkMeshCreatorTest, CheckerboardPast65535VerticesStaysWhole) {
    TinyWorld world(16, 32, 2);
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        // Fills the 16 rows of section 0. Cells of equal parity never share a face, so no water
        // block hides a face of another, and half of 16 * 16 * 16 cells gives 2048 blocks.
        return (y < 16 && (x + y + z) % 2 == 0) ? BlockType::Water : BlockType::Air;
    });
    // Has to exist before the mesh is made in order to catch what is logged during the
    // calculation.
    Engine::LogCapture capture;
    auto creator = Mesh(world, *chunk);
    const size_t vertices = creator->Vertices().size();
    // 2048 water blocks of six double-sided faces, less the faces towards the
    // five missing neighbour chunks (128 blocks on each of those sides).
    EXPECT_EQ(vertices, (2048u * 6u - 5u * 128u) * 8u);
    uint32_t highest = 0;
    for (const auto& list : creator->Faces()) {
        for (uint32_t index : list) {
            highest = std::max(highest, index);
        }
    }
    // Indices cut down to 16 bits would stop at 65535 and join the wrong vertices; reaching the
    // last vertex shows that they were kept whole.
    EXPECT_EQ(highest, vertices - 1);
    EXPECT_EQ(capture.CountContaining("*** SHIT ***"), 1u);

    Engine::Mesh render;
    Engine::ColliderMesh solid, trigger;
    ASSERT_TRUE(creator->BuildMesh(render, solid, trigger));
    EXPECT_EQ(render.VertexCount(), vertices);
    EXPECT_EQ(render.RequiredIndexFormat(), Engine::IndexFormat::UInt32);
}

TEST(ChunkMeshCreatorTest, DisabledLightingHandsOverNoLight) {
    TinyWorld world;
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        return (x == 1 && y == 1 && z == 1) ? BlockType::Stone : BlockType::Air;
    });
    auto creator = Mesh(world, *chunk);
    ASSERT_EQ(creator->LightLevels().size(), 24u);
    Engine::Mesh render;
    Engine::ColliderMesh solid, trigger;
    ASSERT_TRUE(creator->BuildMesh(render, solid, trigger));
    EXPECT_EQ(render.uv1.size(), 24u);

    // The same creator calculates again, so this run must replace the first one's lists and not
    // add to them.
    world.lighting.disableAllLighting = true;
    ASSERT_TRUE(creator->CalculateMesh());
    EXPECT_FALSE(creator->LightComputed());
    EXPECT_TRUE(creator->LightLevels().empty());
    ASSERT_TRUE(creator->BuildMesh(render, solid, trigger));
    // The target still held 24 light values from the first BuildMesh; they have to go, or the mesh
    // would keep showing old light.
    EXPECT_TRUE(render.uv1.empty());
    EXPECT_EQ(render.VertexCount(), 24u);
}

// Cube faces take their light from the corners they note while being made,
// everything else from its position; both must give what the vertex
// positions alone give, in either section.
TEST(ChunkMeshCreatorTest, VertexLightFromNotedCornersEqualsLightFromPositions) {
    TinyWorld world;
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        if (y == 6 && !(x == 2 && z == 1)) {
            return BlockType::Stone;  // a roof with one hole: light falls off below it
        }
        if (y == 1 && x == 1 && z == 2) {
            return BlockType::Poppy;  // a model among the cubes
        }
        if (y == 0 || (y == 2 && x == 3)) {
            return BlockType::Dirt;
        }
        return y == 1 && x == 0 ? BlockType::Water : BlockType::Air;
    });
    // Has to run before the meshes are made, since they read the chunk's light values. The hole in
    // the roof makes those values vary from place to place.
    world.lighting.CalculateLight(*chunk, false);
    for (int32_t section : {0, 1}) {
        SCOPED_TRACE(section);
        auto creator = Mesh(world, *chunk, section);
        // Without vertices the comparison below would pass without comparing anything.
        ASSERT_FALSE(creator->Vertices().empty());
        std::vector<glm::vec2> expected;
        // The reference: light worked out from the finished vertex positions alone, with no
        // knowledge of which block made them.
        Delvemark::LightingManager::PopulateLightList(creator->Vertices(), expected, *chunk);
        ASSERT_EQ(creator->LightLevels().size(), expected.size());
        for (size_t i = 0; i < expected.size(); i++) {
            // Compared without a tolerance, so both ways have to arrive at the same bits.
            EXPECT_EQ(creator->LightLevels()[i], expected[i]) << "vertex " << i;
        }
    }
}

// Normals and tangents are made along with the faces; they must be what the
// engine's rule gives over the whole finished mesh, for cube faces (front and
// back facing), models, placed water and every collider.
TEST(ChunkMeshCreatorTest, ShadingMadeAlongTheWayEqualsTheEnginesRuleOverTheWholeMesh) {
    TinyWorld world;
    // Unequal heights tilt the surfaces, so their normals are not all straight up.
    world.water.heights[{2, 1, 2}] = 0.6;
    world.water.heights[{3, 1, 2}] = 0.3;
    world.water.heights[{1, 0, 1}] = 1.0;
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        // The order of these tests matters where they overlap: this one replaces the dirt at (3,
        // 0, 3), and the row at z 2 further down puts a poppy at (0, 1, 2) before the ice can
        // claim it.
        if ((y == 0 || y == 4) && x == 3 && z == 3) {
            return BlockType::Poppy;  // the last cell of each section
        }
        if (y == 0) {
            return x == 1 && z == 1 ? BlockType::PlayerPlacedWater : BlockType::Dirt;
        }
        if (y == 1 && z == 2) {
            return x >= 2 ? BlockType::PlayerPlacedWater : BlockType::Poppy;
        }
        if (y == 1 && x == 0) {
            return BlockType::Ice;  // transparent: faces both ways
        }
        if (y == 2 && z == 0) {
            return x < 2 ? BlockType::FencePost : BlockType::StoneSteps;
        }
        return y == 5 && x == 3 ? BlockType::Water : BlockType::Air;
    });
    world.lighting.CalculateLight(*chunk, false);
    Engine::LogCapture log;
    for (int32_t section : {0, 1}) {
        SCOPED_TRACE(section);
        auto creator = Mesh(world, *chunk, section);
        Engine::Mesh render;
        Engine::ColliderMesh solid, trigger;
        ASSERT_TRUE(creator->BuildMesh(render, solid, trigger));
        ASSERT_FALSE(render.positions.empty());
        // A copy with the same positions and triangles, so recalculating it changes the shading
        // only and leaves the creator's own values in render to compare with.
        Engine::Mesh expected = render;
        expected.RecalculateNormals();
        expected.RecalculateTangents();
        ASSERT_EQ(render.normals.size(), expected.normals.size());
        for (size_t i = 0; i < expected.normals.size(); i++) {
            EXPECT_EQ(render.normals[i], expected.normals[i]) << "vertex " << i;
        }
        ASSERT_EQ(render.tangents.size(), expected.tangents.size());
        for (size_t i = 0; i < expected.tangents.size(); i++) {
            EXPECT_EQ(render.tangents[i], expected.tangents[i]) << "vertex " << i;
        }
        // Holds for both sections: the lower one has placed water and the upper one has ordinary
        // water in row 5.
        EXPECT_FALSE(trigger.Empty()) << "the water's trigger collider";
    }
    // Equal values alone could also come from shading the mesh a second time at the end, so the
    // log is checked as well.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u) << "shaded along the way, not afterwards";
}

TEST(ChunkMeshCreatorTest, GeneratingChunkIsNeverMeshed) {
    TinyWorld world;
    auto chunk = world.MakeChunk(
        Index(0, 0, 0), [](int32_t, int32_t, int32_t) { return BlockType::Stone; }, false);
    // Built by hand, because the Mesh helper expects the calculation to succeed.
    ChunkMeshCreator creator(0, nullptr, *world.manager, world.Services());
    creator.chunk = chunk.get();
    EXPECT_FALSE(creator.CalculateMesh());
    EXPECT_TRUE(creator.Vertices().empty());
    Engine::Mesh render;
    Engine::ColliderMesh solid, trigger;
    // A refused calculation leaves nothing to hand over, and BuildMesh reports that with false.
    EXPECT_FALSE(creator.BuildMesh(render, solid, trigger));
}

TEST(ChunkMeshCreatorTest, EmptySectionHandsOverEmptyMeshes) {
    TinyWorld world;
    auto chunk = world.AirChunk(Index(0, 0, 0));
    auto creator = Mesh(world, *chunk);
    Engine::Mesh render;
    Engine::ColliderMesh solid, trigger;
    // Old content in the targets shows that an empty section clears them rather than leaving them
    // alone.
    render.positions.resize(3);
    solid.Assign(std::vector<glm::vec3>(3), {0, 1, 2});
    // An empty section still counts as a success, unlike a chunk that is still generating.
    ASSERT_TRUE(creator->BuildMesh(render, solid, trigger));
    EXPECT_TRUE(render.Empty());
    // One submesh for each of the three materials remains even when there are no triangles.
    EXPECT_EQ(render.subMeshes.size(), 3u);
    EXPECT_TRUE(solid.Empty());
    EXPECT_TRUE(trigger.Empty());
}

}  // namespace
