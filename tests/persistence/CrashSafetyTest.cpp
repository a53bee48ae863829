// A world being saved is killed at random moments; whatever is on disk
// afterwards must be a whole old or a whole new version of every file, and
// with periodic saves in the background no more than the last interval of
// the session may be lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "TempDataFolder.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "framework/Random.h"
#include "persistence/BackgroundSaver.h"
#include "persistence/ChunkRecord.h"
#include "persistence/RegionData.h"
#include "persistence/RegionFile.h"
#include "persistence/SaveFileText.h"
#include "persistence/Saving.h"

namespace {

using namespace Delvemark;

constexpr int Keys = 200;
constexpr int Chunks = 40;
constexpr size_t SavedChunkCells = 128;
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
            std::vector<int32_t> blocks(SavedChunkCells, BlockTypeOf(version));
            // Records of different lengths from one version to the next.
            for (int b = 0; b < version % 7; b++) {
                blocks[static_cast<size_t>(b) * 3] = 6;
            }
            ChunkRecord::Encode(chunk, blocks, std::vector<int32_t>(SavedChunkCells, 0), {},
                                record);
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
        EXPECT_FALSE(ChunkRecord::Decode(record, SavedChunkCells, decoded).has_value());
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

// What the saving child tells the parent through memory they share.
struct SessionClock {
    static constexpr int32_t MaxVersions = 1 << 16;
    std::atomic<int64_t> madeAt[MaxVersions];  // steady-clock ns each version was made
    std::atomic<int64_t> childStartedAt{0};
    std::atomic<int64_t> longestSave{0};  // ns from a hand-over to its file being written
};

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr auto SaveInterval = std::chrono::milliseconds(150);

// The version a record was saved at rides in its herd's position.
void RecordOfVersion(const Index& chunk, int32_t version, std::vector<int32_t>& record) {
    const HerdRecord herd{1, 1, Index(version, 0, 0)};
    ChunkRecord::Encode(chunk, std::vector<int32_t>(SavedChunkCells, BlockTypeOf(version)),
                        std::vector<int32_t>(SavedChunkCells, 0), std::span(&herd, 1), record);
}

// The child: a session that changes every chunk about a thousand times a
// second and only ever saves in the background, every SaveInterval, as a
// running world does; it is killed at some moment.
[[noreturn]] void PlayWithPeriodicSaves(const std::filesystem::path& dataFolder,
                                        SessionClock& clock) {
    Engine::Log::SetConsoleEnabled(false);
    clock.childStartedAt.store(SteadyNanoseconds());
    Saving saving(dataFolder);
    saving.SetSaveFileNumber(0);
    RegionData regionData;
    regionData.dataFolder = dataFolder;
    regionData.saveFileNumber = 0;
    BackgroundSaver saver;
    std::vector<int32_t> record;
    auto lastHandOver = std::chrono::steady_clock::now();
    int64_t handedAt = 0;
    uint64_t writtenBefore = 0;
    for (int32_t version = saving.GetInt("version") + 1; version < SessionClock::MaxVersions;
         version++) {
        for (int c = 0; c < Chunks; c++) {
            const Index chunk(c % 24, c / 24, 0);
            RecordOfVersion(chunk, version, record);
            regionData.StoreRecord(Region, chunk, record);
        }
        saving.SetInt("version", version);
        clock.madeAt[version].store(SteadyNanoseconds());
        if (saver.JobsWritten() != writtenBefore) {
            writtenBefore = saver.JobsWritten();
            const int64_t took = SteadyNanoseconds() - handedAt;
            clock.longestSave.store(std::max(clock.longestSave.load(), took));
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastHandOver >= SaveInterval) {
            lastHandOver = now;
            handedAt = SteadyNanoseconds();
            saver.Hand({0, &regionData, saving.TakeSnapshot()});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::_Exit(3);
}

// The version of a whole store and of every record of a whole region file;
// the region's records are never older than the store that refers to them.
int32_t CheckPeriodicSave(const std::filesystem::path& storeFile,
                          const std::filesystem::path& regionFile) {
    int32_t storeVersion = 0;
    if (const auto text = Engine::FileSystem::ReadText(storeFile)) {
        SaveStoreMaps maps;
        EXPECT_FALSE(SaveFileText::Read(*text, maps, storeFile.string()).Damaged()) << *text;
        storeVersion = maps.intValues["version"];
    }
    const auto bytes = Engine::FileSystem::ReadFile(regionFile);
    if (!bytes) {
        EXPECT_EQ(storeVersion, 0) << "a store without its region";
        return storeVersion;
    }
    RegionRecords records;
    EXPECT_FALSE(RegionFile::Decode(*bytes, records, regionFile.string()).Damaged());
    EXPECT_EQ(records.size(), static_cast<size_t>(Chunks));
    DecodedChunkRecord decoded;
    for (const auto& [hash, record] : records) {
        EXPECT_FALSE(ChunkRecord::Decode(record, SavedChunkCells, decoded).has_value());
        EXPECT_EQ(decoded.herds.size(), 1u);
        if (!decoded.herds.empty()) {
            EXPECT_GE(decoded.herds[0].position.x, storeVersion) << "a region older than its store";
        }
    }
    return storeVersion;
}

TEST(CrashSafetyTest, KilledPeriodicSavesLoseAtMostTheLastInterval) {
    TempDataFolder folder;
    const auto storeFile = folder.path / "Worlds" / "Save0.sav";
    const auto regionFile = folder.path / "Worlds" / "world0" / "region0,0,0.dmd";
    void* shared = ::mmap(nullptr, sizeof(SessionClock), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* clock = new (shared) SessionClock();
    BrennixFramework::Random random(2025);
    int32_t lastVersion = 0;
    int kills = 0;
    double longestLossSeconds = 0.0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (; kills < 16 && std::chrono::steady_clock::now() < giveUp; kills++) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PlayWithPeriodicSaves(folder.path, *clock);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random.Next(50, 700)));
        ::kill(child, SIGKILL);
        const int64_t killedAt = SteadyNanoseconds();
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the playing child ended on its own";

        const int32_t version = CheckPeriodicSave(storeFile, regionFile);
        EXPECT_GE(version, lastVersion) << "an older version came back";
        lastVersion = version;
        // What was lost: the session's time from the version on disk (or the
        // child's start, whichever is later) to the kill.
        const int64_t kept =
            std::max(version > 0 ? clock->madeAt[version].load() : 0, clock->childStartedAt.load());
        const double lost = static_cast<double>(killedAt - kept) / 1e9;
        longestLossSeconds = std::max(longestLossSeconds, lost);
        // One interval, the save in flight when it ended, and a moment for the
        // scheduler of a busy machine.
        const double allowed = std::chrono::duration<double>(SaveInterval).count() +
                               static_cast<double>(clock->longestSave.load()) / 1e9 + 0.1;
        EXPECT_LE(lost, allowed) << "kill " << kills << " lost " << lost << " s";
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_GE(kills, 10);
    EXPECT_GT(lastVersion, 0) << "nothing was ever saved";
    RecordProperty("LongestLossSeconds", std::to_string(longestLossSeconds));
    std::printf(
        "%d kills; the most lost was %.3f s of play (interval %.3f s, longest save %.3f s)\n",
        kills, longestLossSeconds, std::chrono::duration<double>(SaveInterval).count(),
        static_cast<double>(clock->longestSave.load()) / 1e9);
    ::munmap(shared, sizeof(SessionClock));
}

}  // namespace
