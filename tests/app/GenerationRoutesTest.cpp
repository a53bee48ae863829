// Two players walk one seed by different routes, speeds and view distances,
// one of them leaving the world and coming back (so chunks are saved and
// loaded again before their neighbours exist): every chunk both saved is the
// same, cell for cell.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "persistence/ChunkRecord.h"
#include "persistence/RegionFile.h"
#include "support/GameBinary.h"
#include "support/TempFolder.h"

namespace {

using namespace Delvemark;

constexpr size_t CellCount = 16 * 32 * 16;

int RunGame(const std::string& arguments) {
    const int status =
        std::system((TestSupport::GameBinary + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct SavedCells {
    std::vector<int32_t> blocks;
    std::vector<int32_t> directions;
};

// Every chunk record of slot 0's world, by region file and chunk key.
std::map<std::string, SavedCells> SavedChunks(const std::filesystem::path& data) {
    std::map<std::string, SavedCells> chunks;
    const auto world = data / "Worlds" / "world0";
    if (!std::filesystem::exists(world)) {
        return chunks;
    }
    for (const auto& entry : std::filesystem::directory_iterator(world)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("region", 0) != 0) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        RegionRecords records;
        RegionFile::Decode(bytes, records, name);
        for (const auto& [key, record] : records) {
            DecodedChunkRecord decoded;
            if (!ChunkRecord::Decode(record, CellCount, decoded)) {
                chunks[name + " " + std::to_string(key)] = {decoded.blocks, decoded.directions};
            }
        }
    }
    return chunks;
}

class GenerationRoutesTest : public ::testing::TestWithParam<int> {};

TEST_P(GenerationRoutesTest, ChunksBothRoutesSavedAreTheSame) {
    Engine::Log::SetConsoleEnabled(false);
    const int seed = GetParam();
    TestSupport::TempFolder folder;
    const auto first = folder.path / "first";
    const auto second = folder.path / "second";
    // Fast with a short view, so chunks behind are unloaded and saved; then
    // back into the same world, which loads the saved chunks at the edge of
    // what was seen and generates their missing neighbours.
    ASSERT_EQ(RunGame(fmt::format("--headless --seed {} --walk 5 --walk-speed 40 --view-distance 3 "
                                  "--data-dir {}",
                                  seed, first.string())),
              0);
    ASSERT_EQ(RunGame(fmt::format("--headless --world 0 --walk 3 --walk-speed 15 --view-distance 5 "
                                  "--data-dir {}",
                                  first.string())),
              0);
    // Slower, seeing farther.
    ASSERT_EQ(RunGame(fmt::format("--headless --seed {} --walk 8 --walk-speed 25 --view-distance 5 "
                                  "--data-dir {}",
                                  seed, second.string())),
              0);

    const auto a = SavedChunks(first);
    const auto b = SavedChunks(second);
    ASSERT_GT(a.size(), 100u);
    ASSERT_GT(b.size(), 100u);
    size_t common = 0;
    std::vector<std::string> differing;
    for (const auto& [key, cells] : a) {
        const auto other = b.find(key);
        if (other == b.end()) {
            continue;
        }
        common++;
        if (cells.blocks != other->second.blocks || cells.directions != other->second.directions) {
            differing.push_back(key);
        }
    }
    EXPECT_GT(common, 50u);
    EXPECT_TRUE(differing.empty()) << differing.size() << " of " << common
                                   << " chunks differ, the first: " << differing.front();
}

INSTANTIATE_TEST_SUITE_P(TwoSeeds, GenerationRoutesTest, ::testing::Values(1234, 42));

}  // namespace
