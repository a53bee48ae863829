// Generates the same square of chunks in two orders and reports how many
// chunks come out different, and in what kind of block:
//
//   generation_orders [--seed S] [--size N] [--rows R] [--at X,Z]
//
// Order A walks the rows bottom up, each row in x then z. Order B is what
// streaming does around a player: chunk columns by distance from the centre,
// each column top down. Both end with the same set of chunks.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/GeneratedWorld.h"
#include "engine/Log.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"

using namespace Delvemark;
using Delvemark::Content::GeneratedWorld;

namespace {

// Builds two worlds from one seed, fills them with the same chunk coordinates in different orders,
// then compares them cell by cell, so a mismatch shows where generation depends on order. Options
// come from Parse, and main turns them into one list of columns that drives both generation
// passes, the comparison and the block tally. Both passes finish before anything is compared. Each
// differing cell goes through Classify, whose result indexes the tallies printed at the end.
struct Options {
    int32_t seed = 1234;
    int32_t size = 8;
    int32_t rows = 4;
    int32_t atX = 0;
    int32_t atZ = 0;
};

// The whole text as an int; a typo or a number past the int range is a
// usage error rather than an uncaught exception.
bool ReadInt(std::string_view text, int32_t& value) {
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it can't use, so "12x" yields 12 with stop at the x;
    // the comparison with end rejects that. Empty text, a leading plus and leading spaces fail
    // too.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Arguments are read as key and value pairs, and a repeated key overwrites the earlier value. An
// unknown key, or --at without a comma, ends in the usage message.
bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view key = argv[i];
        const std::string_view value = argv[i + 1];
        bool read = true;
        if (key == "--seed") {
            read = ReadInt(value, options.seed);
        } else if (key == "--size") {
            read = ReadInt(value, options.size);
        } else if (key == "--rows") {
            read = ReadInt(value, options.rows);
        } else if (key == "--at" && value.find(',') != std::string_view::npos) {
            // Splits at the first comma: "3,-2" gives 3 and -2, while "1,2,3" fails because "2,3"
            // is not a whole number.
            const size_t comma = value.find(',');
            read = ReadInt(value.substr(0, comma), options.atX) &&
                   ReadInt(value.substr(comma + 1), options.atZ);
        } else {
            return false;
        }
        if (!read) {
            return false;
        }
    }
    // The program name plus whole pairs makes argc odd. With "--seed 5 --size" argc is 4: the loop
    // never looks at the lone --size, and this test rejects it.
    return (argc % 2) == 1 && options.size > 0 && options.rows > 0;
}

// The values index CategoryNames, seen, chunksBy and cellsBy, so the names must keep this order
// and CategoryCount must stay last.
enum Category { Carving, Trees, Decorations, Ores, WaterAndSand, Other, CategoryCount };
const char* CategoryNames[] = {"carving (air against ground)",
                               "trees (wood, leaves, cactus)",
                               "decorations (plants)",
                               "ores and pockets",
                               "water and sand",
                               "other"};

// Cactus and Reed count as trees here, but Classify asks about decorations first, so a type the
// database flags as one never gets this far.
bool IsTree(BlockType type) {
    switch (type) {
        case BlockType::OakLeaves:
        case BlockType::LeavesSpruce:
        case BlockType::OakWood:
        case BlockType::OakWoodVines:
        case BlockType::YewWood:
        case BlockType::LogSpruce:
        case BlockType::Cactus:
        case BlockType::Reed:
            return true;
        default:
            return false;
    }
}

bool IsOre(BlockType type) {
    return type == BlockType::Coal || type == BlockType::Iron || type == BlockType::Gold ||
           type == BlockType::Diamond || type == BlockType::Gravel;
}

// The first match wins and either block can trigger it, so swapping a and b changes nothing.
// Leaves against water is Trees, coal against sand is Ores, and water against air is WaterAndSand
// rather than Carving.
Category Classify(BlockType a, BlockType b) {
    if (BlockDatabase::Find(a).isDecoration || BlockDatabase::Find(b).isDecoration) {
        return Decorations;
    }
    if (IsTree(a) || IsTree(b)) {
        return Trees;
    }
    if (IsOre(a) || IsOre(b)) {
        return Ores;
    }
    if (a == BlockType::Water || b == BlockType::Water || a == BlockType::Sand ||
        b == BlockType::Sand) {
        return WaterAndSand;
    }
    // Compares enum values, so this covers Air and whatever is numbered below it; renumbering
    // BlockType would change the result.
    if (a <= BlockType::Air || b <= BlockType::Air) {
        return Carving;
    }
    return Other;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: generation_orders [--seed S] [--size N] [--rows R] [--at X,Z]\n");
        return 2;
    }
    Engine::Log::SetConsoleEnabled(false);
    // Division truncates towards zero: size 8 gives -4 and offsets -4 to 3, size 5 gives -2 and
    // offsets -2 to 2.
    const int32_t first = -options.size / 2;
    struct Column {
        int32_t x, z;
    };
    std::vector<Column> columns;
    for (int32_t z = 0; z < options.size; z++) {
        for (int32_t x = 0; x < options.size; x++) {
            columns.push_back({options.atX + first + x, options.atZ + first + z});
        }
    }

    GeneratedWorld rowsFirst({options.seed});
    GeneratedWorld streamed({options.seed});
    if (!rowsFirst.IsReady()) {
        std::fprintf(stderr, "%s\n", rowsFirst.Error().c_str());
        return 1;
    }
    for (int32_t y = 0; y < options.rows; y++) {
        for (const Column& column : columns) {
            rowsFirst.Generate(column.x, y, column.z);
        }
    }
    std::vector<Column> byDistance = columns;
    // Distance is the larger of the x and z offsets, so columns are visited in square rings:
    // offset (3,-1) lies in ring 3. The stable sort keeps the list's order within a ring, which
    // makes order B repeatable.
    std::stable_sort(byDistance.begin(), byDistance.end(), [&](const Column& a, const Column& b) {
        const auto distance = [&](const Column& c) {
            return std::max(std::abs(c.x - options.atX), std::abs(c.z - options.atZ));
        };
        return distance(a) < distance(b);
    });
    for (const Column& column : byDistance) {
        for (int32_t y = options.rows - 1; y >= 0; y--) {
            streamed.Generate(column.x, y, column.z);
        }
    }

    int32_t chunks = 0;
    int32_t differing = 0;
    std::array<int32_t, CategoryCount> chunksBy{};
    std::array<int64_t, CategoryCount> cellsBy{};
    std::map<int32_t, int32_t> differingByRow;
    for (const Column& column : columns) {
        for (int32_t y = 0; y < options.rows; y++) {
            // Both results are dereferenced unchecked, which relies on the two passes above having
            // covered these same columns and rows.
            const auto a = rowsFirst.Find(column.x, y, column.z);
            const auto b = streamed.Find(column.x, y, column.z);
            chunks++;
            // Starts afresh for each chunk. A chunk with 50 differing ore cells and 2 tree cells
            // adds 50 and 2 to cellsBy but one to each chunksBy entry, so the chunksBy figures can
            // sum to more than differing.
            std::array<bool, CategoryCount> seen{};
            for (int32_t raw = 0; raw < a->BlockCount(); raw++) {
                const BlockType blockA = a->GetBlockTypeSimple(raw);
                const BlockType blockB = b->GetBlockTypeSimple(raw);
                // Exactly: an untouched cell (Uncalculated) and Air are stored differently.
                if (blockA != blockB || a->GetBlockDirection(raw) != b->GetBlockDirection(raw)) {
                    // Cells of equal type that differ only in direction arrive here as well and
                    // are classed by that type.
                    const Category category = Classify(blockA, blockB);
                    cellsBy[category]++;
                    seen[category] = true;
                }
            }
            if (std::find(seen.begin(), seen.end(), true) != seen.end()) {
                differing++;
                differingByRow[y]++;
                for (int32_t c = 0; c < CategoryCount; c++) {
                    chunksBy[c] += seen[c] ? 1 : 0;
                }
            }
        }
    }

    std::printf(
        "order A: rows bottom up, x then z; order B: columns by distance from the centre, top "
        "down\n");
    std::printf("seed %d, %d x %d chunk columns around %d,%d, rows 0...%d: %d chunks\n",
                options.seed, options.size, options.size, options.atX, options.atZ,
                options.rows - 1, chunks);
    std::printf("differ between the two orders: %d chunks\n", differing);
    // Rows come out in ascending order, and a row without differences has no entry, so it is not
    // printed.
    for (const auto& [row, count] : differingByRow) {
        std::printf("  row %d: %d chunks\n", row, count);
    }
    for (int32_t c = 0; c < CategoryCount; c++) {
        if (chunksBy[c] > 0) {
            std::printf("  %-30s %4d chunks %8lld cells\n", CategoryNames[c], chunksBy[c],
                        static_cast<long long>(cellsBy[c]));
        }
    }
    std::map<BlockType, int64_t> counts;
    for (const Column& column : columns) {
        for (int32_t y = 0; y < options.rows; y++) {
            const auto chunk = rowsFirst.Find(column.x, y, column.z);
            for (int32_t raw = 0; raw < chunk->BlockCount(); raw++) {
                counts[chunk->GetBlockTypeSimple(raw)]++;
            }
        }
    }
    std::printf("blocks (order A):");
    for (const auto& [type, count] : counts) {
        std::printf(" %s %lld,", BlockTypeName(type), static_cast<long long>(count));
    }
    std::printf("\n");
    const auto& total = rowsFirst.generator->total;
    // The divisor is the generator's own chunk count, held to at least 1 so the averages never
    // divide by zero.
    const double count =
        static_cast<double>(std::max<int64_t>(rowsFirst.generator->chunksGenerated, 1));
    std::printf(
        "per chunk (order A): %.1f cells planned for carving, %.2f carves stopped at water or "
        "sand, %.2f natural chunks and %.2f feature lists worked out\n",
        static_cast<double>(total.carvedCells) / count,
        static_cast<double>(total.stoppedAtWater) / count,
        static_cast<double>(rowsFirst.generator->naturalsMade) / count,
        static_cast<double>(rowsFirst.generator->featureListsMade) / count);
    // Differences do not affect the exit status: 0 means the comparison ran, 1 that the world was
    // not ready, 2 bad arguments.
    return 0;
}
