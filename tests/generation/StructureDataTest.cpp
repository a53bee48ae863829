/*
 * Feeds structure templates to StructureData as raw bytes and checks what it stores, logs and
 * places. A template is a run of 32-bit integers: the floor length, the number of block integers,
 * the number of direction integers, then the blocks and the directions as pairs of run length and
 * value. Initialise reads and checks the templates through a reader function, and PlaceStructure
 * later replays the runs into a world. A template that was refused or never found places nothing
 * and logs an error instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "engine/Log.h"
#include "generation/BoxWorld.h"
#include "generation/StructureData.h"

using namespace Delvemark;
using namespace Delvemark::StructureBuilding;
using Delvemark::Testing::BoxWorld;

namespace {

// Writes each value as four bytes, lowest byte first. The detour through uint32_t keeps the shifts
// well defined for negative values: -2 becomes FE FF FF FF.
std::vector<uint8_t> Bytes(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes(values.size() * 4);
    size_t at = 0;
    for (const int32_t value : values) {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8, at++) {
            bytes[at] = static_cast<uint8_t>(bits >> shift);
        }
    }
    return bytes;
}

// Serves each kind's bytes; kinds without an entry are missing.
ResourceReader Serve(std::map<std::string, std::vector<uint8_t>> resources) {
    // The map moves into the lambda, so the reader owns its bytes and stays valid after Serve
    // returns.
    return [resources = std::move(resources)](const std::string& path) {
        const auto found = resources.find(path);
        return found == resources.end() ? std::nullopt : std::optional(found->second);
    };
}

StructureData LoadHouse(const std::vector<uint8_t>& bytes, int32_t width = 16) {
    StructureData structures;
    // The layout has to be set before Initialise, which checks the floor length and the reach of
    // the runs against it. It also fixes how a running index turns into a cell.
    structures.layout = {width, 8};
    structures.Initialise(Serve({{"Structures/VillageHouse", bytes}}));
    return structures;
}

TEST(StructureDataTest, GapRunAdvancesTheIndexAndTheTemplateIsCentred) {
    // F = 7 so h = 3. Block runs: 5 gaps, 2 Stone, 9 gaps (to index 16 = next row
    // of a 16-wide layout would be z = 1, x = 0), 1 Dirt. Directions: 6 gaps, 1 Front.
    const auto bytes = Bytes({7, 8, 4, 5, int32_t(BlockType::Air), 2, int32_t(BlockType::Stone), 9,
                              int32_t(BlockType::Uncalculated), 1, int32_t(BlockType::Dirt), 6,
                              int32_t(Direction::Top), 1, int32_t(Direction::Front)});
    // The header's 8 and 4 count integers, not runs: four block pairs and two direction pairs. Air
    // and Uncalculated both act as gaps in the block runs, and Top does so in the direction runs.
    // The two Stone cells take indices 5 and 6, and the 9 gaps after them lead to 16.
    const StructureData structures = LoadHouse(bytes);
    ASSERT_TRUE(structures.HasTemplate(Structures::VillageHouse));
    // VillageHouse is kind 4, and the tables are indexed by kind.
    EXPECT_EQ(structures.floorLengths[4], 7);
    // Directions stay in memory as runs, gaps included.
    EXPECT_EQ(structures.structureDirectionData[4],
              (std::vector<int32_t>{6, int32_t(Direction::Top), 1, int32_t(Direction::Front)}));

    BoxWorld world;
    // The given index is the middle of the floor, so x and z move back by 7 / 2 = 3, while y is
    // used as it is.
    structures.PlaceStructure(Structures::VillageHouse, world, Index(10, 4, 20));
    // Template cells (5, 0, 0), (6, 0, 0) and (0, 0, 1), shifted by (10 - 3, 4, 20 - 3).
    std::map<BoxWorld::Cell, BlockType> expected = {{{12, 4, 17}, BlockType::Stone},
                                                    {{13, 4, 17}, BlockType::Stone},
                                                    {{7, 4, 18}, BlockType::Dirt}};
    // Comparing the whole map also proves that no gap was written.
    EXPECT_EQ(world.blocks, expected);
    for (const BoxWorld::Write& write : world.writes) {
        EXPECT_TRUE(write.overwriteExisting);
        EXPECT_FALSE(write.updateMesh || write.asPriority || write.caveGeneration);
    }
    // The direction run counts from index 0 again, independent of the block runs: 6 gaps lead to
    // template cell (6, 0, 0), the second Stone.
    EXPECT_EQ(world.directions,
              (std::map<BoxWorld::Cell, Direction>{{{13, 4, 17}, Direction::Front}}));
}

TEST(StructureDataTest, BadTemplatesAreLoggedAndTreatedAsMissing) {
    // Each bad entry breaks one rule, and its last column is a piece of the message expected for
    // it. The huge counts add up to -4 in 32-bit arithmetic, and the two longest runs to -2, so a
    // check on a wrapped sum could let them pass. The 16 * 16 * 8 gaps fill the template space
    // exactly, which puts the Stone after them at index 2048, the first one outside.
    const int32_t stone = int32_t(BlockType::Stone);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* step;
    } cases[] = {
        {"empty", {}, "reading the header"},
        {"short header", {7, 0, 0, 0, 0, 0}, "reading the header"},
        {"ragged length", {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "reading the header"},
        {"floor 0", Bytes({0, 0, 0}), "floor length"},
        {"floor wider than the layout", Bytes({17, 0, 0}), "floor length"},
        {"odd block count", Bytes({5, 1, 0, 3}), "counts"},
        {"negative direction count", Bytes({5, 0, -2}), "counts"},
        {"count past the end", Bytes({5, 4, 0, 1, stone}), "counts"},
        {"count short of the end", Bytes({5, 0, 0, 1, stone}), "counts"},
        {"huge count", Bytes({5, 0x7FFFFFFE, 0x7FFFFFFE}), "counts"},
        {"zero run", Bytes({5, 2, 0, 0, stone}), "length 0"},
        {"negative run", Bytes({5, 2, 0, -3, stone}), "length -3"},
        {"type 81", Bytes({5, 2, 0, 1, 81}), "value 81"},
        {"negative type", Bytes({5, 2, 0, 1, -1}), "value -1"},
        {"direction 6", Bytes({5, 0, 2, 1, 6}), "value 6"},
        {"upside-down direction", Bytes({5, 0, 2, 1, -2}), "value -2"},
        {"runs past the space", Bytes({5, 4, 0, 16 * 16 * 8, 1, 1, stone}), "past the template"},
        {"running index overflow", Bytes({5, 4, 0, 0x7FFFFFFF, 1, 0x7FFFFFFF, stone}), "past"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The capture must exist before loading, because the first error is logged during
        // Initialise.
        Engine::LogCapture log;
        const StructureData structures = LoadHouse(test.bytes);
        EXPECT_FALSE(structures.HasTemplate(Structures::VillageHouse));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                                 "Bad structure data for: VillageHouse (Structures/VillageHouse)"));
        EXPECT_TRUE(log.Contains(test.step)) << log.Lines().back().text;

        BoxWorld world;
        // Placing a refused template must look the same as placing one that was never there: no
        // writes and a second error.
        structures.PlaceStructure(Structures::VillageHouse, world, Index(8, 0, 8));
        EXPECT_TRUE(world.writes.empty());
        EXPECT_TRUE(
            log.Contains(Engine::LogLevel::Error, "Missing structure data for: VillageHouse"));
    }
}

TEST(StructureDataTest, MissingTemplatesAreReportedAndNoneIsNeverLoaded) {
    std::vector<std::string> asked;
    Engine::LogCapture log;
    StructureData structures;
    structures.Initialise([&](const std::string& path) {
        asked.push_back(path);
        return std::optional<std::vector<uint8_t>>();
    });
    // Each kind except None is asked for once, in the order of its number, under a path made from
    // its name.
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Structures/SpiralSteps", "Structures/WeirdHut",
                                        "Structures/StoneWallSection", "Structures/VillageHouse"}));
    EXPECT_EQ(log.CountContaining("no structure data to load!"), 4u);

    BoxWorld world;
    // None has no template by design, yet asking for it is reported like any other missing kind.
    structures.PlaceStructure(Structures::None, world, Index(0, 0, 0));
    structures.PlaceStructure(Structures::SpiralSteps, world, Index(0, 0, 0));
    EXPECT_TRUE(world.writes.empty());
    EXPECT_TRUE(log.Contains("Missing structure data for: None"));
    EXPECT_TRUE(log.Contains("Missing structure data for: SpiralSteps"));
}

// The build compiles the text descriptions into these resources.
TEST(StructureDataTest, TheGameTemplatesLoadAndStayOnTheirFloor) {
    Engine::LogCapture log;
    StructureData structures;
    structures.Initialise(StructureData::FolderReader(DELVEMARK_BINARY_DIR "/resources"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    // Kind 0 is None and has no template, so the loop starts at 1.
    for (int32_t kind = 1; kind < StructuresCount; kind++) {
        const auto structure = static_cast<Structures>(kind);
        SCOPED_TRACE(StructureName(structure));
        ASSERT_TRUE(structures.HasTemplate(structure));
        const int32_t floor = structures.floorLengths[static_cast<size_t>(kind)];
        BoxWorld world;
        structures.PlaceStructure(structure, world, Index(0, 0, 0));
        EXPECT_GT(world.writes.size(), 10u);
        for (const auto& [cell, type] : world.blocks) {
            const auto [x, y, z] = cell;
            // The unary minus applies first and the division rounds towards zero, so a floor of 7
            // gives -3 to 3 and a floor of 8 gives -4 to 3. Placing at index 0 makes these the
            // template's own bounds.
            EXPECT_GE(x, -floor / 2);
            EXPECT_LT(x, floor - floor / 2);
            EXPECT_GE(z, -floor / 2);
            EXPECT_LT(z, floor - floor / 2);
            // Height isn't centred, so nothing may lie below the row of the start index.
            EXPECT_GE(y, 0);
        }
    }
}

}  // namespace
