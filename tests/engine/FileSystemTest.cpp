/*
 * Runs FileSystem against real files in a temporary folder: clearing out leftover temporary files,
 * bounded reads, keeping copies of damaged files, and atomic writes that fail. The awkward cases
 * are made with POSIX calls, such as pipes, symbolic links, sparse files and resource limits.
 * Helpers that need a process of their own fork or run as a death test, so that exits and limits
 * stay out of the test process.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>

#include "engine/FileSystem.h"
#include "support/TempFolder.h"

namespace {

// The id of a process that has ended.
pid_t EndedProcess() {
    // The child leaves through _exit, which skips the exit handlers and buffered output it
    // inherited from the test process.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    // Waiting also reaps the child. Until then it would remain as a zombie whose id still counts
    // as existing.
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
    // A name qualifies when it has a non-empty stem, then .tmp, the id of an ended process, a dash
    // and a number. Each row kept breaks one of these conditions.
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
    // Two is the number of rows marked removed; the loop below checks which files they were.
    EXPECT_EQ(Engine::FileSystem::RemoveAbandonedTemporaryFiles(folder.path), 2);
    for (const Case& c : cases) {
        EXPECT_EQ(std::filesystem::exists(folder.path / c.name), !c.removed) << c.name;
    }
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(Engine::FileSystem::RemoveAbandonedTemporaryFiles(folder.path / "missing"), 0);
}

using Engine::FileRead;
using Engine::FileSystem;

std::vector<uint8_t> Bytes(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Only a regular file of a sane size is read; everything else that can sit at
// a path is refused at once, with a reason, and never waited on.
TEST(FileSystemTest, OnlyRegularFilesOfABoundedSizeAreRead) {
    TestSupport::TempFolder folder;
    const auto at = [&](const char* name) { return folder.path / name; };
    std::ofstream(at("plain")) << "abcd";
    std::ofstream{at("empty")}.close();
    std::filesystem::create_directory(at("folder"));
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // A reader that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);
    // Reading /dev/zero never reaches an end, so the kind of file has to be judged through the
    // link.
    std::filesystem::create_symlink("/dev/zero", at("zeros"));
    // A link to itself can never be resolved; the system gives up with an error about too many
    // levels of symbolic links.
    std::filesystem::create_symlink(at("loop"), at("loop"));
    // The target is never created. Unlike the absent row, the link itself exists, so the outcome
    // is Failed and not Missing.
    std::filesystem::create_symlink(at("nowhere"), at("dangling"));
    std::filesystem::create_symlink(at("plain"), at("link"));
    // A sparse file far larger than any file the game writes.
    {
        const int descriptor = ::open(at("sparse").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(descriptor, 0);
        // 16 << 30 is 17179869184 bytes (16 GiB). Starting from off_t keeps the shift out of int,
        // which it would overflow. The file takes up almost no disk space, as no data is written.
        ASSERT_EQ(::ftruncate(descriptor, off_t{16} << 30), 0);
        ::close(descriptor);
    }
    struct Case {
        const char* name;
        FileRead::Outcome outcome;
        const char* reason;
    };
    const Case cases[] = {
        {"plain", FileRead::Outcome::Read, ""},
        {"link", FileRead::Outcome::Read, ""},
        {"empty", FileRead::Outcome::Read, ""},
        {"absent", FileRead::Outcome::Missing, ""},
        {"folder", FileRead::Outcome::Failed, "folder"},
        {"pipe", FileRead::Outcome::Failed, "pipe"},
        {"zeros", FileRead::Outcome::Failed, "device"},
        {"loop", FileRead::Outcome::Failed, "symbolic links"},
        {"dangling", FileRead::Outcome::Failed, "No such file"},
        {"sparse", FileRead::Outcome::Failed, "more than the 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit of 1 << 20 is 1048576 bytes, the number the sparse row expects to find in the
        // reason.
        const FileRead read = FileSystem::ReadRegularFile(at(c.name), 1 << 20);
        EXPECT_EQ(read.outcome, c.outcome) << read.failure;
        // An empty reason is found in every string, so for rows with "" this line puts no demand
        // on the failure text.
        EXPECT_NE(read.failure.find(c.reason), std::string::npos) << read.failure;
        if (c.outcome != FileRead::Outcome::Read) {
            EXPECT_TRUE(read.bytes.empty());
        }
    }
    EXPECT_EQ(FileSystem::ReadRegularFile(at("plain"), 4).bytes, Bytes("abcd"));
    // The limit is inclusive: four bytes pass a limit of 4 and fail a limit of 3, rather than
    // being cut short.
    EXPECT_EQ(FileSystem::ReadRegularFile(at("plain"), 3).outcome, FileRead::Outcome::Failed);
    // Root may read a file whatever its permission bits say, so the refusal can only be seen as
    // another user.
    if (::geteuid() != 0) {
        std::filesystem::permissions(at("plain"), std::filesystem::perms::none);
        EXPECT_EQ(FileSystem::ReadRegularFile(at("plain"), 100).outcome, FileRead::Outcome::Failed);
    }
}

TEST(FileSystemTest, ADamagedFileKeepsEveryCopyOfItself) {
    TestSupport::TempFolder folder;
    const auto file = folder.path / "Save0.sav";
    std::ofstream(file) << "junk";
    // The bytes are passed in separately from the path, so the test can report other damage below
    // without rewriting the file.
    const auto first = FileSystem::KeepDamagedCopy(file, Bytes("junk"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->filename(), "Save0.sav.damaged");
    // The same damage again: no second copy.
    EXPECT_EQ(FileSystem::KeepDamagedCopy(file, Bytes("junk")), first);
    // Other damage: a copy of its own; the first stays as it was.
    const auto second = FileSystem::KeepDamagedCopy(file, Bytes("other junk"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->filename(), "Save0.sav.damaged2");
    EXPECT_EQ(FileSystem::ReadRegularFile(*first, 100).bytes, Bytes("junk"));
    EXPECT_EQ(FileSystem::ReadRegularFile(*second, 100).bytes, Bytes("other junk"));
    // Nothing half-made is left behind.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        files++;
    }
    // Save0.sav itself and its two copies.
    EXPECT_EQ(files, 3u);
}

TEST(FileSystemTest, AFailedWriteSaysWhichFileAndWhy) {
    TestSupport::TempFolder folder;
    // The parent folder does not exist, and the write is expected to fail rather than create it.
    const auto file = folder.path / "missing folder" / "Save0.sav";
    const Engine::FileWrite write = FileSystem::TryWriteTextAtomically(file, "I\nF\nS\n");
    EXPECT_FALSE(write.written);
    EXPECT_NE(write.failure.find(file.string()), std::string::npos) << write.failure;
    EXPECT_NE(write.failure.find("No such file or directory"), std::string::npos);
    EXPECT_TRUE(FileSystem::TryWriteTextAtomically(folder.path / "Save0.sav", "I\n").written);
}

// Runs in a child: may write no file larger than 1000 bytes.
[[noreturn]] void WriteBeyondTheFileSizeLimit(const std::filesystem::path& file) {
    // By default SIGXFSZ ends the process. Ignored, it lets the write return the error "File too
    // large", which the code under test can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // 5000 bytes against a limit of 1000, so the write cannot complete.
    const Engine::FileWrite write =
        FileSystem::TryWriteFileAtomically(file, std::vector<uint8_t>(5000, 7));
    const bool reported = write.failure.find("File too large") != std::string::npos;
    // The exit code is the only result the parent sees: 0 means that the write failed and named
    // the reason. _Exit skips destructors and exit handlers in the child.
    std::_Exit(!write.written && reported ? 0 : 1);
}

// Beyond the file size limit (ulimit -f) a write fails like one to a full disk.
TEST(FileSystemTest, AWritePastTheFileSizeLimitFailsWithoutEndingTheProcess) {
    TestSupport::TempFolder folder;
    const auto file = folder.path / "region0,0,0.dmd";
    // The statement runs in a child process, so neither the ignored signal nor the lowered limit
    // reaches the tests that follow.
    EXPECT_EXIT(WriteBeyondTheFileSizeLimit(file), ::testing::ExitedWithCode(0), "");
    // A failed atomic write must leave no partial file under the final name.
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
