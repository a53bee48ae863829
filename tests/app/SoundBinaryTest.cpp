#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/GameBinary.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "support/WaveFile.h"

namespace {

using TestSupport::RunCommand;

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

bool MachineHasASoundCard() {
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    std::getline(cards, first);
    return cards.good() && first.find("no soundcards") == std::string::npos;
}

TEST(SoundBinaryTest, AMachineWithoutASoundDeviceWarnsOnceAndPlaysSilently) {
    // An output OpenAL Soft does not know, and ALSA on a machine without a
    // card, whose library reports its own failures on the console unless
    // the game keeps them quiet.
    std::vector<std::string> outputs = {"no-such-output"};
    if (!MachineHasASoundCard()) {
        outputs.push_back("alsa");
    }
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        TestSupport::TempFolder folder;
        const std::filesystem::path console = folder.path / "console.txt";
        const int exitCode = RunCommand(fmt::format(
            "(ALSOFT_DRIVERS={} {} --headless --scene Game --frames 40 --fixed-delta 0.05 "
            "--data-dir {} >{} 2>&1)",
            output, TestSupport::GameBinary, folder.path.string(), console.string()));
        ASSERT_EQ(exitCode, 0);
        const std::filesystem::path log = folder.path / "delvemark.log";
        EXPECT_EQ(CountLines(log, "warning", "sound"), 1u);
        EXPECT_EQ(CountLines(log, "warning", "No sound device; the game plays without sound"), 1u);
        EXPECT_EQ(CountLines(log, "error", ""), 0u);
        EXPECT_EQ(CountLines(console, "", "ALSA"), 0u);
        EXPECT_EQ(CountLines(console, "", "AL lib"), 0u);
        EXPECT_EQ(CountLines(console, "warning", "sound"), 1u);
    }
}

TEST(SoundBinaryTest, RecordSoundPlaysIntoAWaveFile) {
    TestSupport::TempFolder folder;
    const std::filesystem::path wave = folder.path / "sound.wav";
    ASSERT_EQ(RunCommand(fmt::format("{} --headless --scene Menu --frames 3 --record-sound {} "
                                     "--data-dir {}",
                                     TestSupport::GameBinary, wave.string(),
                                     (folder.path / "data").string())),
              0);
    std::ifstream in(wave, std::ios::binary);
    char header[12] = {};
    in.read(header, sizeof header);
    EXPECT_EQ(std::memcmp(header, "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(header + 8, "WAVE", 4), 0);
}

// The player's sounds, recorded: standing still is silent; walking and
// digging are not.
// The recording runs in real time while a script being recorded runs at most
// a few times faster, so each action ends a little before the quit: its last
// sounds are still heard.
// On seed 42 the walk goes west, over level ground.
TEST(SoundBinaryTest, FootstepsAndDiggingAreHeard) {
    struct Run {
        const char* name;
        const char* script;
        bool heard;
    };
    const Run runs[] = {
        {"standing", "wait 1\nquit\n", false},
        {"walking", "wait 1\nturn 0 270\nhold forward 1.5\nwait 0.5\nquit\n", true},
        {"digging the ground underfoot", "wait 1\nlook 90 0\ndig 1\nwait 0.5\nquit\n", true},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        TestSupport::TempFolder folder;
        std::ofstream(folder.path / "play.txt") << run.script;
        const std::filesystem::path wave = folder.path / "sound.wav";
        ASSERT_EQ(
            RunCommand(fmt::format("{} --headless --seed 42 --view-distance 4 --script {} "
                                   "--json --record-sound {} --data-dir {}",
                                   TestSupport::GameBinary, (folder.path / "play.txt").string(),
                                   wave.string(), (folder.path / "data").string())),
            0);
        const std::optional<TestSupport::StereoSamples> recorded =
            TestSupport::ReadStereoWave(wave);
        ASSERT_TRUE(recorded.has_value());
        const int peak =
            std::max(TestSupport::Peak(recorded->left), TestSupport::Peak(recorded->right));
        if (run.heard) {
            EXPECT_GT(peak, 500);
        } else {
            EXPECT_LE(peak, 50);  // the mixer's rounding, no more
        }
    }
}

}  // namespace
