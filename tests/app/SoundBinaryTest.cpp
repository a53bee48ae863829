#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "support/RunCommand.h"
#include "support/TempFolder.h"

namespace {

using TestSupport::RunCommand;

const std::string Binary = DELVEMARK_BINARY_DIR "/src/delvemark";

size_t CountLines(const std::filesystem::path& path, const std::string& level,
                  const std::string& text) {
    std::ifstream in(path);
    size_t count = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find(level) != std::string::npos && line.find(text) != std::string::npos) {
            count++;
        }
    }
    return count;
}

TEST(SoundBinaryTest, AMachineWithoutASoundDeviceWarnsOnceAndPlaysSilently) {
    TestSupport::TempFolder folder;
    // OpenAL Soft knows no output of this name, so no device opens.
    const int exitCode = RunCommand(fmt::format(
        "ALSOFT_DRIVERS=no-such-output {} --headless --scene Game --frames 40 --fixed-delta 0.05 "
        "--data-dir {}",
        Binary, folder.path.string()));
    ASSERT_EQ(exitCode, 0);
    const std::filesystem::path log = folder.path / "delvemark.log";
    EXPECT_EQ(CountLines(log, "warning", "sound"), 1u);
    EXPECT_EQ(CountLines(log, "warning", "No sound device; the game plays without sound"), 1u);
    EXPECT_EQ(CountLines(log, "error", ""), 0u);
}

TEST(SoundBinaryTest, RecordSoundPlaysIntoAWaveFile) {
    TestSupport::TempFolder folder;
    const std::filesystem::path wave = folder.path / "sound.wav";
    ASSERT_EQ(RunCommand(fmt::format("{} --headless --scene Menu --frames 3 --record-sound {} "
                                     "--data-dir {}",
                                     Binary, wave.string(), (folder.path / "data").string())),
              0);
    std::ifstream in(wave, std::ios::binary);
    char header[12] = {};
    in.read(header, sizeof header);
    EXPECT_EQ(std::memcmp(header, "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(header + 8, "WAVE", 4), 0);
}

}  // namespace
