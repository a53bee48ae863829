// A world being saved is killed at random moments; whatever is on disk
// afterwards must be a whole old or a whole new version of every file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TempDataFolder.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "framework/Random.h"
#include "persistence/ChunkRecord.h"
#include "persistence/RegionData.h"
#include "persistence/RegionFile.h"
#include "persistence/SaveFileText.h"
#include "persistence/Saving.h"

namespace {

using namespace Delvemark;

constexpr int Keys = 200;
constexpr int Chunks = 40;
constexpr size_t Cells = 128;
const Index Region(0, 0, 0);

int32_t BlockTypeOf(int32_t version) {
    return version % 80 + 1;
}

// The child: picks up the version on disk and saves ever newer ones until it
// is killed.
[[noreturn]] void SaveForever(const std::filesystem::path& dataFolder) {
    Engine::Log::SetConsoleEnabled(false);
    Saving saving(dataFolder);
    saving.SetSaveFileNumber(0);
    RegionData regionData;
    regionData.dataFolder = dataFolder;
    regionData.saveFileNumber = 0;
    std::vector<int32_t> record;
    for (int32_t version = saving.GetInt("version") + 1;; version++) {
        saving.SetInt("version", version);
        for (int i = 0; i < Keys; i++) {
            saving.SetInt("key" + std::to_string(i), version);
        }
        saving.SetString("payload", std::string(static_cast<size_t>(version % 50) * 40, 'p'));
        saving.Save();
        for (int c = 0; c < Chunks; c++) {
            const Index chunk(c % 24, c / 24, 0);
            std::vector<int32_t> blocks(Cells, BlockTypeOf(version));
            // Records of different lengths from one version to the next.
            for (int b = 0; b < version % 7; b++) {
                blocks[static_cast<size_t>(b) * 3] = 6;
            }
            ChunkRecord::Encode(chunk, blocks, std::vector<int32_t>(Cells, 0), {}, record);
            regionData.StoreRecord(Region, chunk, record);
        }
        regionData.SaveRegions();
    }
}

// The version of a whole store file; fails the test for a partial one.
int32_t CheckStore(const std::filesystem::path& file) {
    const auto text = Engine::FileSystem::ReadText(file);
    if (!text) {
        return 0;
    }
    Engine::LogCapture capture;
    SaveStoreMaps maps;
    SaveFileText::Read(*text, maps, file.string());
    EXPECT_EQ(capture.Lines().size(), 0u) << *text;
    EXPECT_EQ(maps.intValues.size(), static_cast<size_t>(Keys + 1));
    const int32_t version = maps.intValues["version"];
    for (int i = 0; i < Keys; i++) {
        EXPECT_EQ(maps.intValues["key" + std::to_string(i)], version) << i;
    }
    EXPECT_EQ(maps.stringValues["payload"].size(), static_cast<size_t>(version % 50) * 40);
    return version;
}

// The version of a whole region file; fails the test for a partial one.
int32_t CheckRegion(const std::filesystem::path& file) {
    const auto bytes = Engine::FileSystem::ReadFile(file);
    if (!bytes) {
        return 0;
    }
    Engine::LogCapture capture;
    RegionRecords records;
    RegionFile::Decode(*bytes, records, file.string());
    EXPECT_EQ(capture.Lines().size(), 0u);
    EXPECT_EQ(records.size(), static_cast<size_t>(Chunks));
    int32_t blockType = -1;
    DecodedChunkRecord decoded;
    for (const auto& [hash, record] : records) {
        EXPECT_FALSE(ChunkRecord::Decode(record, Cells, decoded).has_value());
        const int32_t type = decoded.blocks.back();
        EXPECT_TRUE(blockType == -1 || blockType == type) << "records of two versions";
        blockType = type;
    }
    return blockType;
}

TEST(CrashSafetyTest, KilledSavesLeaveWholeFiles) {
    TempDataFolder folder;
    const auto storeFile = folder.path / "Worlds" / "Save0.sav";
    const auto regionFile = folder.path / "Worlds" / "world0" / "region0,0,0.dmd";
    BrennixFramework::Random random(2024);
    int32_t lastVersion = 0;
    int versionsSeen = 0;
    // Four seconds of kills are plenty on a quiet machine; a loaded one keeps
    // going (within a minute) until it has the kills and saves judged below.
    const auto start = std::chrono::steady_clock::now();
    const auto enough = start + std::chrono::seconds(4);
    const auto giveUp = start + std::chrono::seconds(60);
    int kills = 0;
    auto keepKilling = [&] {
        const auto now = std::chrono::steady_clock::now();
        return kills < 40 && now < giveUp && (now < enough || kills < 10 || versionsSeen < 2);
    };
    for (; keepKilling(); kills++) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveForever(folder.path);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random.Next(1000, 30000)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";

        const int32_t version = CheckStore(storeFile);
        EXPECT_GE(version, lastVersion) << "an older version came back";
        if (version > lastVersion) {
            versionsSeen++;
        }
        lastVersion = version;
        const int32_t blockType = CheckRegion(regionFile);
        EXPECT_TRUE(blockType == 0 || (blockType >= 1 && blockType <= 80));
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_GE(kills, 10);
    EXPECT_GE(versionsSeen, 2) << "the child never got far enough to save";
}

}  // namespace
