/*
 * Checks the table of block definitions, in which a block's number is its index: first that every
 * entry is complete and in range, then the properties of a few particular types. The last test
 * damages a copy in three ways and starts the database on it, expecting each fault in the log and
 * a sound catalogue afterwards. Starting a database also sets the static instance pointer, which
 * the test has to clear again.
 */
#include <gtest/gtest.h>

#include "content/BlockCatalogue.h"
#include "content/TextureLayers.h"
#include "engine/Log.h"

namespace Delvemark {
namespace {

TEST(BlockCatalogueTest, EveryTypeHasAValidDefinition) {
    const std::vector<Block> blocks = BuildBlockCatalogue();
    EXPECT_TRUE(BlockDatabase::CheckCatalogue(blocks).empty());
    ASSERT_EQ(blocks.size(), static_cast<size_t>(BlockTypeCount));
    for (const Block& block : blocks) {
        SCOPED_TRACE(BlockTypeName(block.type));
        // One texture layer for each of the six sides. An index outside the layer range would
        // point past the texture array.
        ASSERT_EQ(block.texture.size(), 6u);
        for (int32_t layer : block.texture) {
            EXPECT_GE(layer, 0);
            EXPECT_LT(layer, TextureLayerCount);
        }
        EXPECT_GE(block.DropRuleCount(), 0);
        // A chance is a fraction above 0 and up to 1. At 0 the drop could never happen, so such a
        // rule would be dead data.
        for (float chance : block.spawnOnDestroyChances) {
            EXPECT_GT(chance, 0.0f);
            EXPECT_LE(chance, 1.0f);
        }
    }
    EXPECT_EQ(BuildBlockSubTypes().size(), static_cast<size_t>(BlockTypeCount));
}

TEST(BlockCatalogueTest, FixedRolesOfTheEngineTypes) {
    const std::vector<Block> blocks = BuildBlockCatalogue();
    // Looks a type up by its number without a bounds check, so it relies on the size and order
    // that the test above verifies.
    auto at = [&](BlockType type) -> const Block& { return blocks[static_cast<size_t>(type)]; };
    EXPECT_NE(at(BlockType::Air).transparency, Transparency::Solid);
    EXPECT_NE(at(BlockType::Uncalculated).transparency, Transparency::Solid);
    EXPECT_TRUE(at(BlockType::Sand).affectedByGravity);
    EXPECT_TRUE(at(BlockType::Gravel).affectedByGravity);
    EXPECT_TRUE(at(BlockType::GrassDecoration).isDecoration);
    EXPECT_GT(at(BlockType::Torch).lightIntensity, 0.0f);
    EXPECT_GT(at(BlockType::FurnaceLit).lightIntensity, 0.0f);
    // The lit and the unlit furnace are two block types, so only one of them may give light.
    EXPECT_EQ(at(BlockType::Furnace).lightIntensity, 0.0f);
    EXPECT_EQ(at(BlockType::Water).groupType, Enums::ItemGroups::Water);
    EXPECT_EQ(at(BlockType::PlayerPlacedWater).groupType, Enums::ItemGroups::Water);
    EXPECT_TRUE(at(BlockType::Grass).customSides);
    // The first drop of Grass is Dirt, not Grass itself. The at(0) throws on an empty list, which
    // fails the test instead of reading past the end.
    EXPECT_EQ(at(BlockType::Grass).spawnOnDestroySubType.at(0), BlockType::Dirt);
}

TEST(BlockCatalogueTest, FaultyCataloguesAreReportedAndRepairedAtStartUp) {
    Engine::Log::SetConsoleEnabled(false);
    BlockDatabase database;
    FillBlockDatabase(database);
    // Three separate faults: entry 12 claims type 6, entry 6 gets one minimum count too many for
    // its other drop arrays, and the last entry goes missing, leaving 80 of 81. Removing the last
    // entry does not disturb the other two.
    database.blocks[12].type = BlockType::Stone;
    database.blocks[6].minSpawnCount.push_back(3);
    database.blocks.pop_back();
    // Must exist before Start, because the messages are logged during that call.
    Engine::LogCapture log;
    database.Start();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Block definition 12 has type 6"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Block definition 6 (Stone) has drop arrays of different lengths"));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "Block catalogue has 80 definitions; expected 81"));
    EXPECT_TRUE(BlockDatabase::CheckCatalogue(database.blocks).empty()) << "repaired";
    EXPECT_EQ(BlockDatabase::Instance, &database);
    // The database is a local variable, so the static pointer would dangle once the test returns
    // and later tests could follow it.
    BlockDatabase::Instance = nullptr;
}

}  // namespace
}  // namespace Delvemark
