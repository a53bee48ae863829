/*
 * Checks that ColliderMesh, a smaller form of a mesh's positions and indices, stands in for the
 * float mesh without changing a result. ChunkShapes builds sample meshes, CompactOf converts each
 * one, and the tests compare the two forms: first value by value, then through ray casts and face
 * gathering in a MeshCollider. Equality is exact throughout, because the aim is the same numbers
 * and not merely close ones. One test covers the limits of 16-bit indices.
 */
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "PhysicsFixture.h"
#include "engine/MeshData.h"
#include "engine/physics/ColliderMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsScene.h"

namespace {

// The six faces of a box from `low` to `high`, wound outward as the block
// faces are, each corner moved by `turn` about the box's centre.
void AppendBox(Engine::Mesh& mesh, const glm::vec3& low, const glm::vec3& high,
               const glm::mat4& turn = glm::mat4(1.0f)) {
    static constexpr int corners[6][4][3] = {
        {{0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
        {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
        {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}},
    };
    if (mesh.subMeshes.empty()) {
        mesh.SetSubMeshCount(1);
    }
    const glm::vec3 centre = (low + high) * 0.5f;
    for (const auto& face : corners) {
        // Each face gets four vertices of its own, so a box adds 24 vertices and 36 indices.
        // Counting from the vertices already present lets two boxes share one mesh, as the stairs
        // do.
        const auto first = static_cast<uint32_t>(mesh.positions.size());
        for (const auto& corner : face) {
            const glm::vec3 at(corner[0] ? high.x : low.x, corner[1] ? high.y : low.y,
                               corner[2] ? high.z : low.z);
            // The zero in w drops any translation in `turn`: only the offset from the centre is
            // rotated, then the centre is added back.
            mesh.positions.push_back(centre + glm::vec3(turn * glm::vec4(at - centre, 0.0f)));
        }
        mesh.subMeshes[0].insert(mesh.subMeshes[0].end(),
                                 {first, first + 1, first + 3, first + 1, first + 2, first + 3});
    }
    mesh.MarkChanged();
}

// Only submesh 0 is carried over, so a mesh given here needs one and should hold all its triangles
// there.
Engine::ColliderMesh CompactOf(const Engine::Mesh& mesh) {
    Engine::ColliderMesh compact;
    compact.Assign(mesh.positions, mesh.subMeshes[0]);
    return compact;
}

struct Shape {
    std::string name;
    Engine::Mesh mesh;
    bool onGrid;  // every corner on the 1/256 grid
};

// The shapes chunk colliders are made of, in chunk-local coordinates.
std::vector<Shape> ChunkShapes() {
    std::vector<Shape> shapes;
    // The reference returned is good only until the next add, since push_back may move the shapes.
    // That is why the stairs get both boxes before the door is added.
    const auto add = [&](std::string name, bool onGrid) -> Engine::Mesh& {
        shapes.push_back({std::move(name), {}, onGrid});
        return shapes.back().mesh;
    };
    PhysicsTests::BlockCells cells;
    cells.Fill(0, 0, 0, 3, 0, 3);
    cells.Fill(1, 1, 1, 1, 2, 1);
    cells.AppendFaces(add("cube faces", true));
    AppendBox(add("slab", true), {2.5f, 0.5f, 0.5f}, {3.5f, 1.0f, 1.5f});
    Engine::Mesh& stairs = add("stairs", true);
    AppendBox(stairs, {0.5f, 0.5f, 2.5f}, {1.5f, 1.0f, 3.5f});
    AppendBox(stairs, {0.5f, 1.0f, 3.0f}, {1.5f, 1.5f, 3.5f});
    AppendBox(add("door", true), {-0.5f, 0.5f, 1.5f}, {0.5f, 2.5f, 1.6875f});
    // The cosine of a float 90 degrees is not exactly zero, so the turned corners land a hair off
    // the grid and the shape is marked false.
    const glm::mat4 quarterTurn =
        glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0));
    AppendBox(add("turned door", false), {-0.5f, 0.5f, 1.5f}, {0.5f, 2.5f, 1.6875f}, quarterTurn);
    const glm::mat4 lean = glm::rotate(glm::mat4(1.0f), glm::radians(22.5f), glm::vec3(1, 0, 0));
    AppendBox(add("leaning torch", false), {2.9375f, 0.5f, 2.9375f}, {3.0625f, 1.125f, 3.0625f},
              lean);
    PhysicsTests::AppendRamp(add("ramp", false), -0.5f, 0.5f, 3.0f, 30.0f);
    // A tall section: corners far above the chunk's origin.
    AppendBox(add("high up", true), {4.5f, 250.5f, 4.5f}, {5.5f, 251.5f, 5.5f});
    return shapes;
}

}  // namespace

TEST(ColliderMeshTest, KeepsEveryPositionBitForBitAndCompactOnTheGrid) {
    for (const Shape& shape : ChunkShapes()) {
        SCOPED_TRACE(shape.name);
        const Engine::ColliderMesh compact = CompactOf(shape.mesh);
        ASSERT_EQ(compact.VertexCount(), shape.mesh.positions.size());
        ASSERT_EQ(compact.IndexCount(), shape.mesh.subMeshes[0].size());
        EXPECT_TRUE(compact.ShortIndices());
        for (size_t v = 0; v < shape.mesh.positions.size(); ++v) {
            for (int axis = 0; axis < 3; ++axis) {
                // Comparing bits also tells a negative zero from a positive one, which == would
                // let pass.
                EXPECT_EQ(std::bit_cast<uint32_t>(compact.Position(v)[axis]),
                          std::bit_cast<uint32_t>(shape.mesh.positions[v][axis]));
            }
        }
        for (size_t i = 0; i < compact.IndexCount(); ++i) {
            EXPECT_EQ(compact.Index(i), shape.mesh.subMeshes[0][i]);
        }
        EXPECT_EQ(compact.OffGridCount() == 0, shape.onGrid);
        // For the slab, 24 vertices and 36 indices take 24 * 6 + 36 * 2 = 216 bytes, half of the
        // 432 in the float mesh. Shapes off the grid are left out, since 16-bit steps cannot hold
        // their corners exactly.
        if (shape.onGrid) {
            // 6 bytes a vertex and 2 an index, against 12 and 4.
            EXPECT_EQ(compact.HeldBytes(),
                      shape.mesh.positions.size() * 6 + shape.mesh.subMeshes[0].size() * 2);
        }
    }
}

TEST(ColliderMeshTest, BigMeshesKeepWholeIndicesAndBadIndicesStayBad) {
    // 16 bits reach only to 65535. Cut to that size, 69999 would become 4463, a vertex that
    // exists, and the mistake would go unnoticed.
    std::vector<glm::vec3> positions(70000, glm::vec3(0.5f));
    Engine::ColliderMesh big;
    big.Assign(positions, {0, 69999, 1});
    EXPECT_FALSE(big.ShortIndices());
    EXPECT_EQ(big.Index(1), 69999u);

    // An index past a small mesh's vertices still points past them, so the
    // collider skips its triangle rather than reading another vertex.
    Engine::Mesh mesh;
    AppendBox(mesh, {0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f});
    mesh.subMeshes[0].insert(mesh.subMeshes[0].end(), {0, 1, 70000});
    const Engine::ColliderMesh compact = CompactOf(mesh);
    EXPECT_GE(compact.Index(compact.IndexCount() - 1), compact.VertexCount());
    Engine::MeshCollider collider;
    std::vector<Engine::ColliderFace> faces;
    collider.GatherFaces(compact, glm::vec3(0.0f), {{-9, -9, -9}, {9, 9, 9}},
                         Engine::PhysicsScene::NextQueryStamp(), faces);
    // The box's twelve triangles come back as six faces, the two on each side joined, and the bad
    // thirteenth adds none.
    EXPECT_EQ(faces.size(), 6u);
}

TEST(ColliderMeshTest, GivesTheSameHitsAndFacesAsTheFloatMesh) {
    const glm::vec3 origin(160.0f, 32.0f, -48.0f);
    for (const Shape& shape : ChunkShapes()) {
        SCOPED_TRACE(shape.name);
        const Engine::ColliderMesh compact = CompactOf(shape.mesh);
        // Each form gets a collider of its own, so nothing built from one mesh can serve a query
        // on the other.
        Engine::MeshCollider floatCollider;
        Engine::MeshCollider compactCollider;
        glm::vec3 low = shape.mesh.positions[0];
        glm::vec3 high = low;
        for (const glm::vec3& p : shape.mesh.positions) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        const glm::vec3 centre = origin + (low + high) * 0.5f;
        // Rays from all round, aimed at a spread of points over the shape.
        int hits = 0;
        for (int from = 0; from < 6; ++from) {
            glm::vec3 start = centre;
            // `from / 2` is the axis and the remainder the side: 3 starts 6 below the centre in y.
            // The small uneven shift that follows keeps the start off the shape's middle lines.
            start[from / 2] += (from % 2 == 0 ? 1.0f : -1.0f) * 6.0f;
            start += glm::vec3(0.37f, 0.21f, -0.13f);
            // The 49 aims run x with a and y with b, while z follows both: a = 6 and b = 0 aims at
            // half the depth. Six starts make 294 rays a shape.
            for (int a = 0; a <= 6; ++a) {
                for (int b = 0; b <= 6; ++b) {
                    const glm::vec3 aim =
                        origin + low +
                        (high - low) * glm::vec3(a / 6.0f, b / 6.0f, (a + b) / 12.0f);
                    const Engine::Ray ray{start, glm::normalize(aim - start)};
                    Engine::RaycastHit floatHit;
                    Engine::RaycastHit compactHit;
                    const bool floatMet =
                        floatCollider.Raycast(shape.mesh, origin, ray, 20.0f,
                                              Engine::PhysicsScene::NextQueryStamp(), floatHit);
                    const bool compactMet =
                        compactCollider.Raycast(compact, origin, ray, 20.0f,
                                                Engine::PhysicsScene::NextQueryStamp(), compactHit);
                    ASSERT_EQ(floatMet, compactMet);
                    hits += floatMet ? 1 : 0;
                    EXPECT_EQ(std::bit_cast<uint32_t>(floatHit.distance),
                              std::bit_cast<uint32_t>(compactHit.distance));
                    EXPECT_EQ(floatHit.point, compactHit.point);
                    EXPECT_EQ(floatHit.normal, compactHit.normal);
                }
            }
        }
        // If no ray hit, the comparisons above would only have matched misses with misses.
        EXPECT_GT(hits, 0);
        // The faces a capsule sweep would gather around the shape.
        const Engine::Bounds near{centre - 0.8f, centre + 0.8f};
        std::vector<Engine::ColliderFace> floatFaces;
        std::vector<Engine::ColliderFace> compactFaces;
        floatCollider.GatherFaces(shape.mesh, origin, near, Engine::PhysicsScene::NextQueryStamp(),
                                  floatFaces);
        compactCollider.GatherFaces(compact, origin, near, Engine::PhysicsScene::NextQueryStamp(),
                                    compactFaces);
        // The sizes have to agree before the loop indexes both lists. The faces are compared in
        // order, so a different order fails as well.
        ASSERT_EQ(floatFaces.size(), compactFaces.size());
        EXPECT_GT(floatFaces.size(), 0u);
        for (size_t f = 0; f < floatFaces.size(); ++f) {
            EXPECT_EQ(floatFaces[f].shape, compactFaces[f].shape);
            EXPECT_EQ(floatFaces[f].normal, compactFaces[f].normal);
            EXPECT_EQ(floatFaces[f].a, compactFaces[f].a);
            EXPECT_EQ(floatFaces[f].b, compactFaces[f].b);
            EXPECT_EQ(floatFaces[f].c, compactFaces[f].c);
        }
        EXPECT_EQ(floatCollider.IndexedRectangleCount(), compactCollider.IndexedRectangleCount());
    }
}
