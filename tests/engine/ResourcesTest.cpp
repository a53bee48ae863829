/*
 * Checks resource lookup over two search folders that both hold Well.txt, while only one holds
 * Hut.txt. SetUp writes the files and then registers the folders, and the tests load by relative
 * path to see which copy wins. A missing file gives a warning, a path that could leave the folders
 * an error.
 */
#include <gtest/gtest.h>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "support/TempFolder.h"

namespace {

using Engine::Resources;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Engine::FileSystem::EnsureDirectory(older.path / "Structures"));
        ASSERT_TRUE(Engine::FileSystem::EnsureDirectory(newer.path / "Structures"));
        ASSERT_TRUE(
            Engine::FileSystem::WriteTextAtomically(older.path / "Structures/Well.txt", "old"));
        ASSERT_TRUE(
            Engine::FileSystem::WriteTextAtomically(older.path / "Structures/Hut.txt", "hut"));
        ASSERT_TRUE(
            Engine::FileSystem::WriteTextAtomically(newer.path / "Structures/Well.txt", "new"));
        Resources::AddSearchFolder(older.path);
        // Order matters: the folder added last is searched first, so "new" hides "old".
        Resources::AddSearchFolder(newer.path);
    }
    // Search folders are shared static state and would otherwise outlast the temporary folders.
    void TearDown() override { Resources::ClearAddedSearchFolders(); }

    TestSupport::TempFolder older;
    TestSupport::TempFolder newer;
};

TEST_F(ResourcesTest, LoadsByRelativePathFromTheFirstFolderThatHasIt) {
    EXPECT_EQ(Resources::LoadText("Structures/Well.txt"), "new");
    EXPECT_EQ(Resources::LoadText("Structures/Hut.txt"), "hut");
    EXPECT_TRUE(Resources::Exists("Structures/Hut.txt"));
    auto bytes = Resources::Load("Structures/Hut.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 3u);
    EXPECT_EQ(Resources::SearchFolders().front(), newer.path);
}

TEST_F(ResourcesTest, MissingAndEscapingPathsAreRefused) {
    Engine::LogCapture log;
    EXPECT_FALSE(Resources::Load("Structures/Castle.txt"));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Warning, "Resource Structures/Castle.txt was not found"));
    // The second path goes down one level and up two, ending above its start.
    for (const char* path : {"../secret", "Structures/../../x", "/etc/passwd", ""}) {
        SCOPED_TRACE(path);
        // Without this, the error from the previous path would satisfy the check.
        log.Clear();
        EXPECT_FALSE(Resources::Load(path));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "is not a plain relative path"));
    }
}

}  // namespace
