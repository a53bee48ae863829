/*
 * Checks how ChunkMeshBuilder meshes a chunk in two steps: CalculateMesh fills one creator per
 * section, then BuildMesh hands the results to the render and collider meshes in the chunk's
 * ChunkSections. Pooled builders are lent by the manager through GetMeshBuilder. Instant builders
 * are constructed by the tests, tied to the chunk with Initialise under the lending lock, and told
 * by PrimeInstantBuild which sections to redo. A builder stays tied to its chunk until
 * ClearMeshBuilderData, so tests with a local builder call that before it goes away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "support/TinyWorld.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::ChunkManager;
using Delvemark::ChunkMeshBuilder;
using Delvemark::ChunkSections;
using Delvemark::Index;
using DelvemarkTests::TinyWorld;

// Loads the marks one by one into plain values that can be compared and printed. There is one per
// creator, thus one per section, in order from the bottom.
std::vector<bool> Marked(const ChunkMeshBuilder& builder) {
    std::vector<bool> marks;
    for (size_t i = 0; i < builder.meshCreators.size(); i++) {
        marks.push_back(builder.meshesToBuild[i].load());
    }
    return marks;
}

TEST(ChunkMeshBuilderTest, InstantBuildRedoesTheSectionsAnEditCanChange) {
    struct Case {
        int32_t meshCount;  // of 8 rows
        int32_t row;
        std::vector<bool> marked;
    };
    // A section has 8 / meshCount rows, and a block on its edge row can hide or bare faces in the
    // section next to it. With 4 sections, row 4 is 4 / 2 = section 2 with remainder 0, so section
    // 1 is redone too. Row 7 is the top of section 3 with no section above, so it stands alone.
    // Row -1 marks them all.
    const Case cases[] = {
        {2, -1, {true, true}},
        {2, 5, {false, true}},  // middle of the upper section
        {2, 1, {true, false}},
        {2, 4, {true, true}},                // lowest row of the upper section
        {2, 3, {true, true}},                // highest row of the lower section
        {4, 4, {false, true, true, false}},  // lowest row of section 2
        {4, 7, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.meshCount << " sections, row " << c.row);
        TinyWorld world(4, 8, c.meshCount);
        // A new world and builder for each case keep marks from an earlier row out of the
        // comparison.
        ChunkMeshBuilder builder(*world.manager, true, world.Services());
        builder.PrimeInstantBuild(c.row);
        EXPECT_EQ(Marked(builder), c.marked);
    }
}

// Sets up a lit chunk with two lone stones, at rows 1 and 5, so each of the two sections holds
// exactly one cube with all six faces showing.
struct BuilderFixture : ::testing::Test {
    TinyWorld world;
    std::shared_ptr<Chunk> chunk;

    void SetUp() override {
        chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
            return (x == 1 && z == 1 && (y == 1 || y == 5)) ? BlockType::Stone : BlockType::Air;
        });
        world.lighting.CalculateLight(*chunk, false);
    }

    // The cast is to a reference, so a scene side of another type throws instead of giving null.
    ChunkSections& Sections() { return dynamic_cast<ChunkSections&>(*chunk->sceneSide); }
};

TEST_F(BuilderFixture, PooledBuilderCalculatesAndHandsOverEverySection) {
    Delvemark::ChunkMeshManager* builder = world.manager->GetMeshBuilder(*chunk);
    ASSERT_NE(builder, nullptr);
    ASSERT_NE(dynamic_cast<ChunkMeshBuilder*>(builder), nullptr);
    ASSERT_TRUE(builder->CalculateMesh());
    EXPECT_FALSE(chunk->pipeline.MeshNeedsBuilt()) << "the pipeline applies the result";
    // The busy flags must drop again after each step, since a raised one makes the other step
    // refuse to run.
    EXPECT_FALSE(builder->calculating);
    ASSERT_TRUE(builder->BuildMesh());
    EXPECT_FALSE(builder->building);
    for (int32_t section = 0; section < 2; section++) {
        const auto& part = *Sections().GetSection(section);
        // One lone cube has 6 * 4 = 24 render vertices, and its 36 indices all lie in submesh 0,
        // though three submeshes are present.
        EXPECT_EQ(part.render.VertexCount(), 24u);
        EXPECT_EQ(part.render.subMeshes.size(), 3u);
        EXPECT_EQ(part.render.subMeshes[0].size(), 36u);
        EXPECT_EQ(part.render.uv0.size(), 24u);
        EXPECT_EQ(part.render.uv1.size(), 24u);
        ASSERT_EQ(part.render.normals.size(), 24u);
        ASSERT_EQ(part.render.tangents.size(), 24u);
        for (size_t v = 0; v < 24; v++) {
            EXPECT_TRUE(std::isfinite(part.render.tangents[v].x));
            EXPECT_FLOAT_EQ(glm::length(part.render.normals[v]), 1.0f);
        }
        EXPECT_EQ(part.solidCollider.VertexCount(), 8u);  // the corners its faces share
        EXPECT_EQ(part.solidCollider.IndexCount(), 36u);
        EXPECT_TRUE(part.triggerCollider.Empty());
    }
}

TEST_F(BuilderFixture, InstantBuilderTouchesOnlyMarkedSections) {
    Delvemark::ChunkMeshManager* pooled = world.manager->GetMeshBuilder(*chunk);
    ASSERT_TRUE(pooled->CalculateMesh());
    ASSERT_TRUE(pooled->BuildMesh());
    // The revisions are noted after a complete first build, so that a later change can only come
    // from the instant builder.
    const uint64_t lowerRevision = Sections().GetSection(0)->render.revision;
    const uint64_t upperRevision = Sections().GetSection(1)->render.revision;
    // The pooled builder is released first, so that the chunk is free to be tied to the instant
    // one.
    chunk->ClearMeshBuilderData();

    // The new stone touches the one at (1, 5, 1). The two faces between them vanish, leaving 2 * 6
    // - 2 = 10 faces and 40 vertices in the upper section.
    chunk->SetBlock(2, 5, 1, BlockType::Stone);
    ChunkMeshBuilder instant(*world.manager, true, world.Services());
    {
        // Tying a builder to a chunk happens under the lock that also guards lending. The inner
        // block releases it before the calculation starts.
        std::lock_guard<std::recursive_mutex> lock(ChunkManager::ChunkBuilderThreadLock);
        instant.Initialise(*chunk, true);
    }
    instant.PrimeInstantBuild(5);
    ASSERT_TRUE(instant.CalculateMesh());
    ASSERT_TRUE(instant.BuildMesh());
    // An equal revision shows that the lower section was not written at all, which equal vertex
    // counts could not prove.
    EXPECT_EQ(Sections().GetSection(0)->render.revision, lowerRevision);
    EXPECT_NE(Sections().GetSection(1)->render.revision, upperRevision);
    EXPECT_EQ(Sections().GetSection(1)->render.VertexCount(), 40u);
    EXPECT_FALSE(instant.meshCreators[0]->Packed());
    chunk->ClearMeshBuilderData();  // before the builder goes out of scope
}

TEST_F(BuilderFixture, InstantBuilderWithNothingMarkedStillFlagsTheBuild) {
    ChunkMeshBuilder instant(*world.manager, true, world.Services());
    {
        std::lock_guard<std::recursive_mutex> lock(ChunkManager::ChunkBuilderThreadLock);
        instant.Initialise(*chunk, true);
    }
    chunk->pipeline.MarkBuilt();
    // PrimeInstantBuild was not called, so no section is marked. The calculation still has to
    // report success, while both creators stay without anything to hand over.
    ASSERT_TRUE(instant.CalculateMesh());
    EXPECT_FALSE(chunk->pipeline.MeshNeedsBuilt()) << "the pipeline applies the result";
    EXPECT_FALSE(instant.meshCreators[0]->Packed());
    EXPECT_FALSE(instant.meshCreators[1]->Packed());
    chunk->ClearMeshBuilderData();  // before the builder goes out of scope
}

// A checkerboard of stone in a 16 x 16 x 16 section: every block shows all
// its faces, far more vertices than a creator keeps room for.
TEST(ChunkMeshBuilderScratchTest,
     PooledBuildersLetGoOfTheirListsAfterTheHandOverTheInstantOneKeepsThem) {
    for (const bool instant : {false, true}) {
        SCOPED_TRACE(instant ? "instant builder" : "pooled builder");
        TinyWorld world(16, 16, 1);
        auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
            // Cells that share a face differ by one in x + y + z, so a stone touches only air.
            // Half of the 4096 cells are stone: 2048 blocks * 6 faces * 4 = 49152 render vertices
            // if all faces show.
            return (x + y + z) % 2 == 0 ? BlockType::Stone : BlockType::Air;
        });
        world.lighting.CalculateLight(*chunk, false);
        ChunkMeshBuilder builder(*world.manager, instant, world.Services());
        {
            std::lock_guard<std::recursive_mutex> lock(ChunkManager::ChunkBuilderThreadLock);
            builder.Initialise(*chunk, instant);
        }
        builder.PrimeInstantBuild(-1);
        auto& sections = dynamic_cast<ChunkSections&>(*chunk->sceneSide);
        size_t vertices = 0;
        for (int pass = 0; pass < 2; pass++) {  // a trimmed builder still builds alike
            ASSERT_TRUE(builder.CalculateMesh());
            // Measured between the two steps, when the lists are full; after the hand-over a
            // pooled builder has already let them go.
            const size_t warm = builder.ScratchBytes();
            ASSERT_TRUE(builder.BuildMesh());
            if (instant) {
                // The instant builder's storage must neither shrink nor move into the meshes, so
                // its next build can reuse it.
                EXPECT_EQ(builder.ScratchBytes(), warm);
            } else {
                // An idle pooled builder keeps next to nothing.
                EXPECT_LT(builder.ScratchBytes(), 1024u);
                EXPECT_GT(warm, 100000u);
            }
            const auto& section = *sections.GetSection(0);
            if (pass == 0) {
                vertices = section.solidCollider.VertexCount();
                // Faces of every stone block; their corners, shared, are
                // the corners of the section.
                EXPECT_GT(section.solidCollider.IndexCount(), 4096u * 6);
                // Sixteen cells in a row have 17 grid lines, so the section has at most 17 * 17 *
                // 17 = 4913 distinct corners. More collider vertices than that would mean that
                // corners were stored twice.
                EXPECT_LE(vertices, 17u * 17u * 17u);
            }
            // This matters on the second pass, where the count must equal the one kept from the
            // first although the pooled lists were given up in between.
            EXPECT_EQ(section.solidCollider.VertexCount(), vertices);
            // Physics reads positions and triangles only, cube corners on
            // the grid: 6 bytes a vertex and 2 an index, and no slack.
            EXPECT_EQ(section.solidCollider.OffGridCount(), 0u);
            // Two bytes an index are enough because 4913 corners fit in 16 bits. The exact sum
            // also fails if the arrays hold spare capacity.
            EXPECT_EQ(section.solidCollider.HeldBytes(),
                      vertices * 6 + section.solidCollider.IndexCount() * 2);
        }
        chunk->ClearMeshBuilderData();  // before the builder goes out of scope
    }
}

// A pooled builder moves its arrays into the meshes: a second hand-over of
// the same pass must refuse rather than hand over what came back (empty
// storage), which would wipe the section.
TEST_F(BuilderFixture, APooledBuilderHandsAPassOverOnceAndTheMeshesKeepIt) {
    Delvemark::ChunkMeshManager* lent = world.manager->GetMeshBuilder(*chunk);
    auto* builder = dynamic_cast<ChunkMeshBuilder*>(lent);
    ASSERT_NE(builder, nullptr);
    ASSERT_TRUE(builder->CalculateMesh());
    Delvemark::ChunkMeshCreator& creator = *builder->meshCreators[0];
    auto& section = *Sections().GetSection(0);
    // The creator is called directly, past the builder's own BuildMesh, so that the same pass can
    // be offered twice.
    ASSERT_TRUE(creator.BuildMesh(section.render, section.solidCollider, section.triggerCollider));
    EXPECT_FALSE(creator.Packed()) << "nothing left to hand over";
    EXPECT_FALSE(creator.BuildMesh(section.render, section.solidCollider, section.triggerCollider));
    // The counts are those of the first hand-over, so the refused call left the section as it was.
    EXPECT_EQ(section.render.VertexCount(), 24u);
    EXPECT_EQ(section.render.normals.size(), 24u);
    EXPECT_EQ(section.solidCollider.VertexCount(), 8u);
    EXPECT_EQ(section.solidCollider.IndexCount(), 36u);
}

TEST_F(BuilderFixture, PassesKeepApart) {
    Delvemark::ChunkMeshManager* builder = world.manager->GetMeshBuilder(*chunk);
    auto* creators = dynamic_cast<ChunkMeshBuilder*>(builder);
    // The flag is raised by hand to stand for a hand-over still running on another thread. A
    // calculation started then would overwrite the arrays being handed over, so it must refuse and
    // pack nothing.
    builder->building = true;
    EXPECT_FALSE(builder->CalculateMesh());
    EXPECT_FALSE(creators->meshCreators[0]->Packed());
    builder->building = false;
    // The same the other way round: arrays still being calculated must not be handed over.
    builder->calculating = true;
    EXPECT_FALSE(builder->BuildMesh());
    builder->calculating = false;
}

TEST_F(BuilderFixture, FailedCalculationGivesTheBuilderBack) {
    Delvemark::ChunkMeshManager* builder = world.manager->GetMeshBuilder(*chunk);
    chunk->pipeline.MarkCreated();  // a generating chunk is never meshed
    EXPECT_FALSE(builder->CalculateMesh());
    // The manager lends a limited number of builders, up to MaxMeshBuilders, so one left with a
    // chunk that cannot be meshed would be missing for the others.
    EXPECT_FALSE(builder->inUse);
    EXPECT_FALSE(builder->calculating);
}

TEST_F(BuilderFixture, FadeInEndsThroughTheChunk) {
    ChunkSections& sections = Sections();
    // The fade is already pending on a fresh chunk, before StartFadeIn sets it going.
    EXPECT_TRUE(sections.HasFadeIn());
    EXPECT_TRUE(sections.UsesFadingMaterial());
    sections.StartFadeIn();
    // Half of the duration gives half opacity, and the larger step that follows brings the fade to
    // its end.
    sections.UpdateFade(sections.fadeDuration / 2);
    EXPECT_NEAR(sections.FadeOpacity(), 0.5f, 1e-5f);
    EXPECT_TRUE(sections.HasFadeIn());
    sections.UpdateFade(sections.fadeDuration);
    EXPECT_FALSE(sections.HasFadeIn());
    EXPECT_FALSE(sections.UsesFadingMaterial());
    // Later builds do not fade again.
    sections.StartFadeIn();
    // A fade that had begun again would be barely visible after so small a step, so an opacity of
    // exactly 1 shows that the second start had no effect.
    sections.UpdateFade(0.01f);
    EXPECT_EQ(sections.FadeOpacity(), 1.0f);
}

}  // namespace
