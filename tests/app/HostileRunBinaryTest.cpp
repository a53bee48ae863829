// The game binary in environments that are not what they seem: a closed
// output, a closed terminal, a file size limit, a world folder that is a
// file, a temporary folder that is not there. Each ends with the world saved,
// or with an exit code that says it was not.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/WorldRun.h"
#include "support/GameBinary.h"
#include "support/TempFolder.h"

namespace {

// The exit code of a shell command, or 128 + the signal that ended it.
int Shell(const std::string& command) {
    const int status = std::system(("bash -c '" + command + "' >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream stream(file);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

std::string Walk(const std::filesystem::path& data, double seconds) {
    return fmt::format("{} --headless --seed 5 --walk {} --view-distance 2 --data-dir {}",
                       TestSupport::GameBinary, seconds, data.string());
}

bool SavedWithThePlayer(const std::filesystem::path& data) {
    return ReadFile(data / "Worlds" / "Save0.sav").find("playerPosition,") != std::string::npos &&
           std::filesystem::exists(data / "Worlds" / "world0" / "region0,0,0.dmd");
}

// Starts a walk of the game binary that runs until it is signalled; the
// child's id once the player has been in the world for `seconds`.
pid_t StartWalkAndWait(const std::filesystem::path& folder, const char* saveInterval,
                       double seconds) {
    const std::string data = folder.string();
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execl(TestSupport::GameBinary.c_str(), TestSupport::GameBinary.c_str(), "--headless",
                "--seed", "5", "--walk", "600", "--view-distance", "2", "--save-interval",
                saveInterval, "--data-dir", data.c_str(), nullptr);
        ::_exit(127);
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Until the player is in: only then is there a place of its to save.
    while (ReadFile(folder / "delvemark.log").find("The player entered world") ==
               std::string::npos &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return child;
}

TEST(HostileRunBinaryTest, AReaderThatGoesAwayDoesNotCostTheWorld) {
    TestSupport::TempFolder folder;
    // PIPESTATUS[0] is the game's own exit code; 141 would be death by SIGPIPE.
    const int exitCode = Shell(Walk(folder.path, 2.5) + " | head -c 1; exit ${PIPESTATUS[0]}");
    EXPECT_EQ(exitCode, Delvemark::App::WorldRunOutputFailed);
    EXPECT_TRUE(SavedWithThePlayer(folder.path));
    EXPECT_NE(ReadFile(folder.path / "delvemark.log").find("Could not write the walk"),
              std::string::npos);
}

TEST(HostileRunBinaryTest, AClosedTerminalSavesTheWorldAsCtrlCDoes) {
    TestSupport::TempFolder folder;
    const pid_t child = StartWalkAndWait(folder.path, "60", 1.0);
    ASSERT_GT(child, 0);
    ::kill(child, SIGHUP);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(SavedWithThePlayer(folder.path));
    EXPECT_NE(ReadFile(folder.path / "delvemark.log").find("Saved world 0"), std::string::npos);
}

// kill -9 gives the game no chance to save: what is on disk then is what the
// periodic saves wrote, at most one interval old.
TEST(HostileRunBinaryTest, AKilledGameKeepsItsSessionUpToTheLastPeriodicSave) {
    TestSupport::TempFolder folder;
    const pid_t child = StartWalkAndWait(folder.path, "0.5", 3.0);
    ASSERT_GT(child, 0);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(SavedWithThePlayer(folder.path));
    // Only whole files: no temporary file left over once the world reopens.
    const int exitCode =
        Shell(fmt::format("{} --headless --world 0 --walk 0 --view-distance 2 --data-dir {}",
                          TestSupport::GameBinary, folder.path.string()));
    EXPECT_EQ(exitCode, 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path)) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
        EXPECT_EQ(entry.path().string().find(".damaged"), std::string::npos) << entry.path();
    }
}

TEST(HostileRunBinaryTest, AFileSizeLimitIsAFailedSaveNotADeath) {
    TestSupport::TempFolder folder;
    // 8 blocks of 512 bytes: the log fits, the region file does not.
    const int exitCode = Shell("ulimit -f 8; " + Walk(folder.path, 0));
    EXPECT_EQ(exitCode, Delvemark::App::WorldRunSaveFailed);
    const std::string log = ReadFile(folder.path / "delvemark.log");
    EXPECT_NE(log.find("Could not save world 0: "), std::string::npos) << log;
    EXPECT_NE(log.find("File too large"), std::string::npos);
    EXPECT_EQ(log.find("Saved world 0"), std::string::npos);
    // The store was not written to refer to regions that are not there.
    EXPECT_EQ(ReadFile(folder.path / "Worlds" / "Save0.sav").find("playerPosition,"),
              std::string::npos);
}

TEST(HostileRunBinaryTest, AWorldFolderThatIsAFileIsAFailedSave) {
    TestSupport::TempFolder folder;
    std::filesystem::create_directories(folder.path / "Worlds");
    std::ofstream(folder.path / "Worlds" / "world0") << "not a folder";
    const int exitCode = Shell(Walk(folder.path, 0));
    EXPECT_EQ(exitCode, Delvemark::App::WorldRunSaveFailed);
    const std::string log = ReadFile(folder.path / "delvemark.log");
    EXPECT_EQ(log.find("Saved world 0"), std::string::npos);
    size_t lines = 0;
    for (size_t at = log.find("Could not save world 0: "); at != std::string::npos;
         at = log.find("Could not save world 0: ", at + 1)) {
        lines++;
    }
    EXPECT_EQ(lines, 1u) << log;
}

TEST(HostileRunBinaryTest, ATemporaryFolderThatIsNotThereIsNoReasonToStop) {
    EXPECT_EQ(Shell(fmt::format("TMPDIR=/nonexistent/tmp {} --headless --seed 5 --walk 0 "
                                "--view-distance 2",
                                TestSupport::GameBinary)),
              0);
}

}  // namespace
