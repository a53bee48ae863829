#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/FileSystem.h"
#include "support/TempFolder.h"

namespace {

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(FileSystemTest, OnlyTemporaryFilesOfEndedProcessesAreRemoved) {
    TestSupport::TempFolder folder;
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"Save0.sav.tmp" + ended + "-3", true},
        {"region0,0,0.dmd.tmp" + ended + "-12", true},
        {"Save0.sav.tmp" + running + "-1", false},  // this process may still rename it
        {"Save0.sav.tmp1-2", false},                // process 1 always runs
        {"Save0.sav", false},
        {"notes.tmp", false},
        {".tmp" + ended + "-1", false},
        {"Save0.sav.tmp" + ended + "-", false},
        {"Save0.sav.tmp" + ended + "-x", false},
    };
    for (const Case& c : cases) {
        std::ofstream(folder.path / c.name) << "data";
    }
    EXPECT_EQ(Engine::FileSystem::RemoveAbandonedTemporaryFiles(folder.path), 2);
    for (const Case& c : cases) {
        EXPECT_EQ(std::filesystem::exists(folder.path / c.name), !c.removed) << c.name;
    }
    EXPECT_EQ(Engine::FileSystem::RemoveAbandonedTemporaryFiles(folder.path / "missing"), 0);
}

}  // namespace
