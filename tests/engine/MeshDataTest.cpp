/*
 * Exercises Mesh on small hand-made shapes: derived normals and tangents, index width, change
 * tracking and the release of vertex data. Public vectors are filled directly, and the mesh's own
 * calls then derive data or raise its revision. A back end compares that revision with its copy,
 * so taking the data must leave it alone while a real change must raise it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/MeshData.h"

namespace {

// A unit square in the z = 0 plane, corners counter-clockwise seen from +z, with one UV per corner
// so that tests can vary the mapping alone.
Engine::Mesh Quad(glm::vec3 uvA, glm::vec3 uvB, glm::vec3 uvC, glm::vec3 uvD) {
    Engine::Mesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.uv0 = {uvA, uvB, uvC, uvD};
    mesh.SetSubMeshCount(1);
    // Both triangles wind the same way. For the first, the cross product of the edges 0-1 and 0-3
    // is (1, 0, 0) x (0, 1, 0) = +z.
    mesh.subMeshes[0] = {0, 1, 3, 1, 2, 3};
    return mesh;
}

// The xyz part must have length 1, and w must be exactly 1 or -1, as it holds the handedness of
// the tangent basis. NaN fails the finite check.
bool FiniteUnit(const glm::vec4& t) {
    const float length = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    return std::isfinite(length) && std::fabs(length - 1.0f) < 1e-4f &&
           (t.w == 1.0f || t.w == -1.0f);
}

TEST(MeshDataTest, NormalsFollowTheWindingCross) {
    Engine::Mesh mesh = Quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    mesh.RecalculateNormals();
    for (const auto& n : mesh.normals) {
        EXPECT_FLOAT_EQ(n.z, 1.0f);
    }
}

TEST(MeshDataTest, TangentsPointAlongU) {
    Engine::Mesh mesh = Quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    mesh.RecalculateTangents();
    ASSERT_EQ(mesh.tangents.size(), 4u);
    for (const auto& t : mesh.tangents) {
        // U grows with x on this square, so the tangent is +x.
        EXPECT_NEAR(t.x, 1.0f, 1e-5f);
        EXPECT_TRUE(FiniteUnit(t));
    }
}

TEST(MeshDataTest, DegenerateTextureCoordinatesStillGiveFiniteTangents) {
    // All four corners share one UV: the tangent basis is undefined.
    Engine::Mesh mesh = Quad({0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0});
    mesh.RecalculateTangents();
    for (const auto& t : mesh.tangents) {
        EXPECT_TRUE(FiniteUnit(t));
        EXPECT_NEAR(t.z, 0.0f, 1e-5f);  // perpendicular to the +z normal
    }
    // No UVs at all, and a vertex no triangle uses.
    Engine::Mesh bare;
    // The fourth vertex belongs to no triangle and gathers no tangent, so normalizing its sum as
    // it stands would divide by zero.
    bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    bare.SetSubMeshCount(1);
    bare.subMeshes[0] = {0, 1, 2};
    bare.RecalculateTangents();
    for (const auto& t : bare.tangents) {
        EXPECT_TRUE(FiniteUnit(t));
    }
}

TEST(MeshDataTest, IndexFormatWidensPast65536Vertices) {
    Engine::Mesh mesh;
    // 65536 vertices use indices up to 65535, the largest 16-bit value. One vertex more needs
    // index 65536.
    mesh.positions.resize(65536);
    EXPECT_EQ(mesh.RequiredIndexFormat(), Engine::IndexFormat::UInt16);
    mesh.positions.resize(65537);
    EXPECT_EQ(mesh.RequiredIndexFormat(), Engine::IndexFormat::UInt32);
}

TEST(MeshDataTest, ChangesBumpTheRevision) {
    Engine::Mesh mesh;
    const uint64_t before = mesh.revision;
    mesh.SetSubMeshCount(2);
    mesh.Clear();
    // Clear empties the submeshes but keeps their number.
    EXPECT_EQ(mesh.subMeshes.size(), 2u);
    // Two changes must raise the revision by at least two, one for each call.
    EXPECT_GT(mesh.revision, before + 1);
}

TEST(MeshDataTest, ABackEndFreesOnlyMeshesThatKeepNoDataAndAChangeFillsThemAgain) {
    struct Case {
        bool keepData;
        bool released;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.keepData ? "keeps its data" : "keeps no data");
        Engine::Mesh mesh = Quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
        mesh.keepData = c.keepData;
        mesh.RecalculateTangents();
        const uint64_t revision = mesh.revision;
        mesh.TakenByBackEnd();
        EXPECT_EQ(mesh.DataReleased(), c.released);
        EXPECT_EQ(mesh.revision, revision) << "the back end's copy must stay current";
        // A released mesh has no vertices left in memory but still counts as drawable, because the
        // back end holds them.
        EXPECT_FALSE(mesh.NothingToDraw());
        EXPECT_EQ(mesh.subMeshes.size(), 1u);
        // What may remain after release is no more than the one empty index vector of the submesh
        // that was kept.
        EXPECT_EQ(mesh.HeldBytes() <= sizeof(std::vector<uint32_t>), c.released);
        EXPECT_EQ(mesh.VertexCount(), c.released ? 0u : 4u);
    }
    // Refilled through the usual calls, the mesh holds data again until taken.
    Engine::Mesh mesh = Quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    mesh.keepData = false;
    mesh.TakenByBackEnd();
    // Clear ends the released state: the mesh is now truly empty, with nothing to draw, rather
    // than merely held elsewhere.
    mesh.Clear();
    EXPECT_FALSE(mesh.DataReleased());
    EXPECT_TRUE(mesh.NothingToDraw());
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    // Submesh 0 is still there after Clear, so it can be filled without setting the count again.
    mesh.subMeshes[0] = {0, 1, 2};
    // Writing to the vectors does not raise the revision by itself; this call announces the new
    // data.
    mesh.MarkChanged();
    EXPECT_EQ(mesh.VertexCount(), 3u);
}

}  // namespace
