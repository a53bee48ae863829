/*
 * Checks the run-length form of a chunk as a flat list of ints: three for the index, the int
 * counts B and D of the block and direction sections, the (length, value) pairs of both, a herd
 * count and five ints per herd. Encode builds such a list and Decode checks it against a cell
 * count, returning an empty optional on success or else a failure with a position and a reason.
 * FramedLength uses the counts alone to tell where a record ends.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Log.h"
#include "persistence/ChunkRecord.h"

namespace {

using Delvemark::ChunkRecord;
using Delvemark::DecodedChunkRecord;
using Delvemark::HerdRecord;
using Delvemark::Index;

// A 4 x 8 x 4 chunk: 128 cells.
constexpr size_t RecordCells = 128;

// Starts as 128 cells of block 1 with direction 0 and no herds; a test changes what it needs
// before calling Record, which encodes the current state anew.
struct TinyChunk {
    std::vector<int32_t> blocks = std::vector<int32_t>(RecordCells, 1);
    std::vector<int32_t> directions = std::vector<int32_t>(RecordCells, 0);
    std::vector<HerdRecord> herds;

    std::vector<int32_t> Record() const {
        std::vector<int32_t> record;
        ChunkRecord::Encode(Index(2, 1, 3), blocks, directions, herds, record);
        return record;
    }
};

TEST(ChunkRecordTest, RecordsRoundTrip) {
    TinyChunk chunk;
    for (size_t i = 0; i < RecordCells; i++) {
        // The first 48 cells form one long run; after them neighbouring cells differ, so each run
        // is one cell long. The modulus 81 keeps values within 0 to 80, the block types Decode
        // accepts.
        chunk.blocks[i] = i < 48 ? 6 : (i % 7 == 0 ? 0 : static_cast<int32_t>(i % 81));
        // Covers each direction from -5 to 5, so negative ones make the trip through their 16-bit
        // form too.
        chunk.directions[i] = static_cast<int32_t>(i % 11) - 5;
    }
    // Animal types 1 and 7 are the ends of the accepted range, and the second herd has a negative
    // coordinate.
    chunk.herds = {{1, 3, Index(1, 2, 3)}, {7, 256, Index(-4, 0, 100)}};
    DecodedChunkRecord decoded;
    ASSERT_FALSE(ChunkRecord::Decode(chunk.Record(), RecordCells, decoded).has_value());
    EXPECT_EQ(decoded.chunkIndex, Index(2, 1, 3));
    EXPECT_EQ(decoded.blocks, chunk.blocks);
    EXPECT_EQ(decoded.directions, chunk.directions);
    EXPECT_EQ(decoded.herds, chunk.herds);
}

TEST(ChunkRecordTest, RunsLongerThan65535CellsAreSplit) {
    const size_t cells = 65535 * 2 + 10;
    std::vector<int32_t> record;
    ChunkRecord::Encode(Index(0, 0, 0), std::vector<int32_t>(cells, 6),
                        std::vector<int32_t>(cells, 0), {}, record);
    // 131080 cells split into 65535 + 65535 + 10, three pairs or six ints for blocks and again for
    // directions, hence both counts are 6.
    const std::vector<int32_t> expected = {0,  0, 0,     6, 6,     65535, 6,  65535, 6,
                                           10, 6, 65535, 0, 65535, 0,     10, 0,     0};
    EXPECT_EQ(record, expected);
    DecodedChunkRecord decoded;
    ASSERT_FALSE(ChunkRecord::Decode(record, cells, decoded).has_value());
    EXPECT_EQ(decoded.blocks, std::vector<int32_t>(cells, 6));
}

// The lengths are 16-bit on disk: a longer run is damage even in a chunk
// large enough to hold it.
TEST(ChunkRecordTest, ARunLongerThan65535IsRefusedWhereTheChunkHasRoomForIt) {
    const size_t cells = 65536 + 10;
    // The block runs add up to exactly 65546 cells, so only the length limit can refuse the first
    // one. The direction run is too short as well, but position 5 shows that the block run is
    // judged first.
    const std::vector<int32_t> record = {0, 0, 0, 4, 2, 65536, 6, 10, 6, 65535, 0, 0};
    DecodedChunkRecord decoded;
    const auto failure = ChunkRecord::Decode(record, cells, decoded);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->position, 5u);
    EXPECT_NE(failure->reason.find("run length 65536"), std::string::npos) << failure->reason;
}

// Each case breaks one good record, and the expected position tells which check caught it. A bad
// run is reported at its length even if its value is wrong, so type 82 at index 6 gives 5; a herd
// is reported at its first int. Runs that fall short are noticed where their section ends, here at
// 9.
TEST(ChunkRecordTest, EveryCountAndValueIsChecked) {
    struct Case {
        const char* name;
        std::function<void(std::vector<int32_t>&)> damage;
        size_t position;
    };
    // The tiny chunk's record: 2 1 3 | B=4 D=2 | 64 6, 64 1 | 128 0 | H=1 | 2 5 1 2 3
    const Case cases[] = {
        {"shorter than its header", [](auto& r) { r.resize(4); }, 4},
        {"negative block count", [](auto& r) { r[3] = -2; }, 3},
        {"odd block count", [](auto& r) { r[3] = 3; }, 3},
        {"counts past the end", [](auto& r) { r[4] = 1000; }, 17},
        {"zero run length", [](auto& r) { r[5] = 0, r[7] = 128; }, 5},
        {"run length above 65535", [](auto& r) { r[5] = 65536; }, 5},
        {"runs past the cells", [](auto& r) { r[7] = 65; }, 7},
        {"runs short of the cells", [](auto& r) { r[7] = 63; }, 9},
        {"block type 82", [](auto& r) { r[6] = 82; }, 5},
        {"block type Last (81), which no cell may hold", [](auto& r) { r[6] = 81; }, 5},
        {"negative block type", [](auto& r) { r[6] = -1; }, 5},
        {"direction 6", [](auto& r) { r[10] = 6; }, 9},
        {"direction 65530 is -6", [](auto& r) { r[10] = 65530; }, 9},
        {"direction beyond 16 bits", [](auto& r) { r[10] = 65536 + 2; }, 9},
        {"negative herd count", [](auto& r) { r[11] = -1; }, 11},
        {"herd count past the end", [](auto& r) { r[11] = 2; }, 11},
        {"animal type 0", [](auto& r) { r[12] = 0; }, 12},
        {"animal type 8", [](auto& r) { r[12] = 8; }, 12},
        {"empty herd", [](auto& r) { r[13] = 0; }, 12},
        {"herd of a million", [](auto& r) { r[13] = 1000000; }, 12},
        {"trailing ints", [](auto& r) { r.push_back(0); }, 11},
    };
    TinyChunk chunk;
    // Two halves of 64 cells give two block runs, so one length can be changed while the other
    // still fits or not.
    std::fill(chunk.blocks.begin(), chunk.blocks.begin() + 64, 6);
    chunk.herds = {{2, 5, Index(1, 2, 3)}};
    const std::vector<int32_t> good = chunk.Record();
    // The cases edit fixed indices, so the layout is pinned down before they run.
    ASSERT_EQ(good, std::vector<int32_t>({2, 1, 3, 4, 2, 64, 6, 64, 1, 128, 0, 1, 2, 5, 1, 2, 3}));
    for (const Case& c : cases) {
        // A fresh copy per case keeps the damage of one from reaching the next.
        std::vector<int32_t> record = good;
        c.damage(record);
        DecodedChunkRecord decoded;
        const auto failure = ChunkRecord::Decode(record, RecordCells, decoded);
        ASSERT_TRUE(failure.has_value()) << c.name;
        EXPECT_EQ(failure->position, c.position) << c.name << ": " << failure->reason;
    }
}

TEST(ChunkRecordTest, TheCorruptMessageNamesTheChunkAndThePlace) {
    // The first block run has length 0 at index 5. The message gives the record's 10 ints as its
    // length, the 128 cells as data length, and the ints at 5 and 6 as the faulty pair.
    const std::vector<int32_t> record = {2, 1, 3, 2, 2, 0, 6, 128, 0, 0};
    DecodedChunkRecord decoded;
    const auto failure = ChunkRecord::Decode(record, RecordCells, decoded);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(ChunkRecord::CorruptMessage(record, RecordCells, *failure),
              "Corrupt chunk data for chunk: 2,1,3 Length: 10 Data Length: 128\n Index: 5 0, 6");
}

TEST(ChunkRecordTest, FramingFollowsTheCountsOnly) {
    // 3 + 2 + 2 + 2 + 1 = 10 ints with no herds: the trailing 77 is left out, and run lengths of 9
    // that fill no chunk do not matter.
    EXPECT_EQ(ChunkRecord::FramedLength(std::vector<int32_t>{0, 0, 0, 2, 2, 9, 9, 9, 9, 0, 77}),
              10u);
    // With both sections empty the herd count sits at index 5, and one herd adds five ints: 6 + 5
    // = 11.
    EXPECT_EQ(ChunkRecord::FramedLength(std::vector<int32_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}),
              11u);
    // The same counts need 11 ints but only 7 are there, so no length is returned.
    EXPECT_FALSE(ChunkRecord::FramedLength(std::vector<int32_t>{0, 0, 0, 0, 0, 1, 1}).has_value());
    EXPECT_FALSE(ChunkRecord::FramedLength(std::vector<int32_t>{0, 0, 0, -2, 2, 0}).has_value());
    // The sum of these two counts does not fit in 32 bits; it must be refused, not wrap round to a
    // small length.
    EXPECT_FALSE(ChunkRecord::FramedLength(std::vector<int32_t>{0, 0, 0, INT32_MAX, INT32_MAX, 0})
                     .has_value());
    EXPECT_FALSE(
        ChunkRecord::FramedLength(std::vector<int32_t>{0, 0, 0, 0, 0, INT32_MIN}).has_value());
}

}  // namespace
