// The exact bytes and texts the save formats are made of, as one table.
#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "TempDataFolder.h"
#include "persistence/Base64.h"
#include "persistence/ChunkRecord.h"
#include "persistence/DateTicks.h"
#include "persistence/RegionData.h"
#include "persistence/SavePaths.h"
#include "persistence/Saving.h"

namespace {

using namespace Delvemark;

// Writes two lowercase hex digits per byte with a space before all but the first, so {1, 10}
// becomes "01 0a" and no bytes give an empty text.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (const uint8_t byte : bytes) {
        text += fmt::format("{}{:02x}", text.empty() ? "" : " ", byte);
    }
    return text;
}

// A value that does not decode yields a readable text, so its row fails with a clear mismatch
// instead of reading an empty optional.
std::string StoredBytes(Saving& saving, const std::string& key) {
    const auto bytes = Base64::Decode(saving.GetString(key));
    return bytes ? Hex(*bytes) : "not Base64";
}

// A 4 x 8 x 4 chunk: 128 cells.
constexpr size_t ExampleCells = 4 * 8 * 4;

// Index 1 2 3 opens the record and the empty herd list closes it with a 0; between them stand the
// two run counts and the runs.
std::string RecordOf(const std::vector<int32_t>& blocks, const std::vector<int32_t>& directions) {
    std::vector<int32_t> record;
    ChunkRecord::Encode(Index(1, 2, 3), blocks, directions, {}, record);
    return fmt::format("{}", fmt::join(record, " "));
}

// ChunkIndexToRegion returns the region and also rewrites chunk to its place inside that region,
// so it must run before chunk is printed. Division rounds down: z = -25 with size 24 gives region
// -2 and local -25 + 48 = 23.
std::string RegionOf(int32_t x, int32_t y, int32_t z) {
    RegionData regionData;
    regionData.regionSize = 24;
    Index chunk(x, y, z);
    const Index region = regionData.ChunkIndexToRegion(Index(0, 0, 0), chunk);
    return "region " + region.ToString() + " chunk " + chunk.ToString();
}

TEST(ByteExamplesTest, TheSaveFormatsByExample) {
    TempDataFolder folder;
    Saving saving(folder.path);
    struct Example {
        const char* name;
        std::function<std::string()> produce;
        std::string expected;
    };
    const std::vector<Example> examples = {
        {"int array {1, 256}",
         [&] {
             // After one leading byte each int takes four bytes, lowest first: 1 is 01 00 00 00
             // and 256 is 00 01 00 00.
             saving.SetIntArray("ints", std::vector<int32_t>{1, 256});
             return StoredBytes(saving, "ints");
         },
         "01 01 00 00 00 00 01 00 00"},
        {"bool array {true, false, true}",
         [&] {
             // After the leading byte come the count 3 in four bytes and the flags as bits: bits 0
             // and 2 are set, 1 + 4 = 05.
             saving.SetBoolArray("bools", {true, false, true});
             return StoredBytes(saving, "bools");
         },
         "02 03 00 00 00 05"},
        {"string array {ab, empty}",
         [&] {
             // Only the part before the bar is Base64, so the text is compared as stored. Its last
             // two bytes are the string lengths 2 and 0, which is how the empty string survives.
             saving.SetStringArray("strings", std::vector<std::string>{"ab", ""});
             return saving.GetString("strings");
         },
         Base64::Encode(std::vector<uint8_t>{3, 2, 0}) + "|ab"},
        {"long 2^32",
         [&] {
             // The value is split into two 32-bit ints under suffixed keys: 2^32 leaves 0 in the
             // low half and 1 in the high half.
             saving.SetLong("k", int64_t{1} << 32);
             return fmt::format("{} {} {}", saving.GetInt("k_lowBits"), saving.GetInt("k_highBits"),
                                saving.GetLong("k"));
         },
         "0 1 4294967296"},
        {"long -2",
         [&] {
             // In two's complement the low half of -2 is 0xFFFFFFFE, read as -2, and the high half
             // is 0xFFFFFFFF, read as -1.
             saving.SetLong("n", -2);
             return fmt::format("{} {} {}", saving.GetInt("n_lowBits"), saving.GetInt("n_highBits"),
                                saving.GetLong("n"));
         },
         "-2 -1 -2"},
        {"all-air chunk is 10 ints",
         [] {
             // Three index ints, two counts, one block run (128 of 1), one direction run (128 of
             // 0) and the herd count make 3 + 2 + 2 + 2 + 1 = 10.
             return RecordOf(std::vector<int32_t>(ExampleCells, 1),
                             std::vector<int32_t>(ExampleCells, 0));
         },
         "1 2 3 2 2 128 1 128 0 0"},
        {"upside-down direction -3 is 65533",
         [] {
             // One odd cell splits the directions into runs of 5, 1 and 122 cells, six ints in
             // all, and -3 is stored as 65536 - 3 = 65533.
             std::vector<int32_t> directions(ExampleCells, 0);
             directions[5] = -3;
             return RecordOf(std::vector<int32_t>(ExampleCells, 1), directions);
         },
         "1 2 3 2 6 128 1 5 0 1 65533 122 0 0"},
        {"direction 65533 reads back as -3",
         [] { return std::to_string(ChunkRecord::DirectionFromRunValue(65533)); }, "-3"},
        {"chunk x -1", [] { return RegionOf(-1, 4, 5); }, "region -1,0,0 chunk 23,4,5"},
        {"chunk x 2s + 1", [] { return RegionOf(49, 4, 5); }, "region 2,0,0 chunk 1,4,5"},
        {"chunk x s", [] { return RegionOf(24, 4, 5); }, "region 1,0,0 chunk 0,4,5"},
        {"chunk z -25", [] { return RegionOf(3, 0, -25); }, "region 0,0,-2 chunk 3,0,23"},
        {"play time 3 May 2019 09:05",
         [] {
             // Day and month are printed without padding, hour and minute with two digits.
             return DateTicks::FormatPlayTime(DateTicks::FromCivil({2019, 5, 3, 9, 5, 0, 0}));
         },
         "3/5/2019 09:05"},
        {"ticks of 1 January 2000",
         [] {
             // A tick is 100 ns counted from 1 January of year 1: 730119 days times 864000000000
             // ticks.
             return std::to_string(DateTicks::FromCivil({2000, 1, 1, 0, 0, 0, 0}));
         },
         "630822816000000000"},
        {"region file name",
         [&] {
             return SlotPaths::For(folder.path, 0).RegionFile(Index(-1, 0, 2)).filename().string();
         },
         "region-1,0,2.dmd"},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the name tells which row failed.
    for (const Example& example : examples) {
        EXPECT_EQ(example.produce(), example.expected) << example.name;
    }
}

}  // namespace
