/*
 * Pins down how one packed number carries biome, temperature and rainfall, and how that number
 * travels through the biome code. Selection turns a climate into a packed value, drawing a random
 * number when several biomes fit, and the map turns a packed value back into a biome record
 * holding that climate. The record's rainfall then shapes its ground height, and the ground height
 * decides which block a column holds at a given y. Later steps read fields that earlier ones
 * wrote, so the tests set those fields by hand to try one step at a time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LayerTestSupport.h"
#include "content/BiomeCatalogue.h"
#include "engine/Log.h"
#include "generation/Biome.h"
#include "generation/BiomeMap.h"
#include "generation/BiomeSelection.h"
#include "generation/SimplexNoise.h"

namespace {

using namespace Delvemark;
using namespace Delvemark::Biomes;
using Generators::NoiseData;
using Generators::SimplexNoise;

TEST(BiomeTest, PackedValues) {
    // The parts are 7 * 1000000 + 45 * 1000 + 12, so temperature and rainfall have three decimal
    // digits each.
    EXPECT_EQ(Biome::CreateRawData(7, 45, 12), 7045012);
    EXPECT_EQ(Biome::ExtractID(7045012), 7);
    EXPECT_EQ(Biome::ExtractTemperature(7045012), 45);
    EXPECT_EQ(Biome::ExtractRainfall(7045012), 12);
    // A bare number below 1000 falls wholly into the rainfall digits, which leaves temperature and
    // id at 0.
    EXPECT_EQ(Biome::ExtractTemperature(39), 0);
    // Oceanic means id 0, and 999999 is the largest value that still has it.
    EXPECT_TRUE(Biome::IsBiomeOceanic(999999));
    EXPECT_FALSE(Biome::IsBiomeOceanic(1000000));
}

std::unique_ptr<Biome> MakeClimate(BiomeType type, int32_t minT, int32_t maxT, int32_t minR,
                                   int32_t maxR, bool placeable = true) {
    auto biome = std::make_unique<Biome>();
    biome->type = type;
    biome->minTemperature = minT;
    biome->maxTemperature = maxT;
    biome->minRainFall = minR;
    biome->maxRainFall = maxR;
    biome->placeable = placeable;
    return biome;
}

TEST(BiomeTest, SelectBiomeUsesOpenRanges) {
    BiomeList biomes;
    biomes.push_back(MakeClimate(BiomeType::Ocean, -100, 100, -100, 100));  // never chosen
    // Both bounds are excluded, so a range from 0 to 0 accepts no climate. Id 1 can therefore come
    // out of the cases below just as the fallback.
    biomes.push_back(MakeClimate(BiomeType::Plains, 0, 0, 0, 0));
    biomes.push_back(MakeClimate(BiomeType::Desert, 10, 20, 5, 15));
    biomes.push_back(MakeClimate(BiomeType::Forest, 15, 30, 5, 15));
    biomes.push_back(MakeClimate(BiomeType::Swamp, -100, 100, -100, 100, false));
    BiomeSelection selection(biomes);
    LayerTesting::PatternLayer layer = LayerTesting::Constant(0);
    layer.SetWorldGenerationSeed(5);

    const struct {
        int32_t temperature, rainfall;
        std::set<int32_t> ids;
        bool draws;
    } cases[] = {
        {10, 10, {1}, false},    // at the lower temperature edge: none, the fallback
        {11, 10, {2}, false},    // one candidate: no draw
        {20, 10, {3}, false},    // the upper edge of 2 is out, 3 accepts
        {16, 10, {2, 3}, true},  // two candidates: one draw
        {16, 5, {1}, false},     // rainfall at the edge
        {16, 15, {1}, false},   {50, 50, {1}, false},  // only the unplaceable biome accepts
    };
    for (const auto& c : cases) {
        // Resetting the chunk seed gives each case the same starting point. The seed moves on when
        // a number is drawn, so comparing it before and after shows whether selection used one.
        layer.SetChunkSeed(1, 2);
        const int64_t before = layer.ChunkSeed();
        const int32_t packed = Biome::SelectBiome(c.temperature, c.rainfall, layer, selection);
        EXPECT_TRUE(c.ids.contains(Biome::ExtractID(packed))) << c.temperature << "/" << c.rainfall;
        EXPECT_EQ(Biome::ExtractTemperature(packed), c.temperature);
        EXPECT_EQ(Biome::ExtractRainfall(packed), c.rainfall);
        EXPECT_EQ(layer.ChunkSeed() != before, c.draws) << c.temperature << "/" << c.rainfall;
    }
}

// The land biomes' climates tile the stack's temperatures and rainfall: each
// climate has exactly one biome, so no column falls back by accident.
TEST(BiomeTest, TheGamesBiomesTileEveryClimate) {
    const BiomeList biomes = Content::MakeBiomes();
    ASSERT_EQ(biomes.size(), static_cast<size_t>(BiomeTypeCount));
    for (size_t id = 0; id < biomes.size(); id++) {
        EXPECT_EQ(static_cast<size_t>(biomes[id]->type), id);
        EXPECT_EQ(biomes[id]->Validate(), "") << id;
    }
    for (int32_t t = 1; t <= 39; t++) {
        for (int32_t r = 0; r <= 39; r++) {
            int accepting = 0;
            for (const auto& biome : biomes) {
                // The same open comparison as in selection, so neighbouring ranges must overlap by
                // one. Ranges 10 to 20 and 19 to 30 give 19 to the first and 20 to the second,
                // while two ranges meeting at 20 would leave 20 without a biome.
                accepting += biome->placeable && biome->minTemperature < t &&
                                     t < biome->maxTemperature && biome->minRainFall < r &&
                                     r < biome->maxRainFall
                                 ? 1
                                 : 0;
            }
            EXPECT_EQ(accepting, 1) << "temperature " << t << " rainfall " << r;
        }
    }
}

TEST(BiomeMapTest, LookUpWritesTheClimateIntoTheRecord) {
    BiomeList biomes = Content::MakeBiomes();
    Generators::IntCache cache;
    BiomeMap map(biomes, cache);
    Engine::LogCapture log;

    Biome* river = map.GetBiomeFromBiomeList(7045012, nullptr);
    EXPECT_EQ(river, biomes[7].get());
    // The lookup hands back the list's own record, not a copy, and writes the climate into it. A
    // later lookup of the same biome replaces these values, so they hold for the latest column
    // looked up.
    EXPECT_EQ(river->temperature, 45);
    EXPECT_EQ(river->rainfall, 12);

    Biome* ocean = map.GetBiomeFromBiomeList(37, nullptr);
    EXPECT_EQ(ocean, biomes[0].get());
    EXPECT_EQ(ocean->rainfall, 37);

    // An id outside the list, above or below, gives the record in slot 0 and logs an error instead
    // of returning null.
    EXPECT_EQ(map.GetBiomeFromBiomeList(13000000, nullptr), biomes[0].get());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Invalid biome ID: 13"));
    EXPECT_EQ(map.GetBiomeFromBiomeList(-1000000, nullptr), biomes[0].get());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Invalid biome ID: -1"));
}

TEST(BiomeTest, CanSpawnDecoration) {
    Biome biome;
    biome.decorationTypes = {BlockType::Poppy, BlockType::Reed};
    // The result is the position in decorationTypes, with -1 for absent. A hit on the first entry
    // is 0, so it must not be tested as true or false.
    EXPECT_EQ(biome.CanSpawnDecoration(BlockType::Reed), 1);
    EXPECT_EQ(biome.CanSpawnDecoration(BlockType::Tulip), -1);
}

// With no octaves the octave sum is 0, so the noise is givenMax * scale and a
// case can choose it exactly.
double HeightFor(Biome& biome, float noise) {
    NoiseData data(0.01, 1.0, 0.5, 0);
    data.givenMax = noise;
    data.scale = 1.0f;
    biome.CalculateHeight(0.0, 0.0, SimplexNoise(1), data, WorldSettings{});
    return biome.groundHeight;
}

double Expected(float low, float high, float n) {
    // The blend is done in float and widened before the scaling, because the comparison below
    // allows hardly any rounding difference. For 0.1, 0.3 and 0.5 the blend is 0.2, and 0.2 * 12 +
    // 86 gives 88.4.
    return static_cast<double>(low + (high - low) * n) * 12 + 86;
}

TEST(BiomeTest, CalculateHeight) {
    // Rainfall slides both height bounds from 0.1 and 0.3 at its minimum to 0.3 and 0.5 at its
    // maximum, and stops there. Rainfall 20 of 40 is half way, giving 0.2 and 0.4, and noise 1.0
    // then picks 0.4, a height of about 90.8.
    const struct {
        const char* name;
        BiomeType type;
        int32_t rainfall, minRainFall, maxRainFall;
        float noise;
        double expected;
    } cases[] = {
        {"driest", BiomeType::Plains, 0, 0, 40, 0.5f, Expected(0.1f, 0.3f, 0.5f)},
        {"wettest", BiomeType::Plains, 40, 0, 40, 0.5f, Expected(0.3f, 0.5f, 0.5f)},
        {"wetter than the range", BiomeType::Plains, 60, 0, 40, 0.5f, Expected(0.3f, 0.5f, 0.5f)},
        {"half way", BiomeType::Plains, 20, 0, 40, 1.0f, Expected(0.2f, 0.4f, 1.0f)},
        {"negative noise lowers land", BiomeType::Plains, 0, 0, 40, -0.5f,
         Expected(0.1f, 0.3f, -0.5f)},
        {"the ocean mirrors it", BiomeType::Ocean, 0, 0, 40, -0.5f, Expected(0.1f, 0.3f, 0.5f)},
        {"exact zero nudged", BiomeType::Plains, 0, 0, 40, 0.0f,
         Expected(0.1f, 0.3f, static_cast<float>(0.0001))},
        {"empty rainfall range", BiomeType::Plains, 25, 25, 25, 0.5f, Expected(0.1f, 0.3f, 0.5f)},
        {"no rainfall range at all", BiomeType::River, 30, 0, 0, 0.5f, Expected(0.1f, 0.3f, 0.5f)},
    };
    for (const auto& c : cases) {
        Biome biome;
        biome.type = c.type;
        biome.rainfall = c.rainfall;
        biome.minRainFall = c.minRainFall;
        biome.maxRainFall = c.maxRainFall;
        const double height = HeightFor(biome, c.noise);
        // A rainfall range of zero width would divide zero by zero if it were not handled apart.
        // The last two cases have such ranges and expect the driest bounds.
        EXPECT_FALSE(std::isnan(height)) << c.name;
        EXPECT_DOUBLE_EQ(height, c.expected) << c.name;
    }
}

TEST(BiomeTest, GetBlock) {
    const WorldSettings settings;
    Biome biome;
    // The surface block is the highest y strictly below the ground height: 80 for 80.4, but 85 for
    // exactly 86.0. Above it, water fills the cells up to 85 and air starts at 86.
    const struct {
        double ground;
        int32_t y;
        std::set<BlockType> expected;
    } cases[] = {
        {80.4, 80, {BlockType::Grass}},
        {80.4, 79, {BlockType::Dirt}},
        {80.4, 78, {BlockType::Stone, BlockType::Dirt}},  // the ragged dirt band
        {80.4, 76, {BlockType::Stone}},
        {80.4, 81, {BlockType::Water}},
        {80.4, 85, {BlockType::Water}},
        {80.4, 86, {BlockType::Air}},
        {80.4, 0, {BlockType::Bedrock}},
        {80.4, -4, {BlockType::Bedrock}},
        {90.5, 85, {BlockType::Stone}},  // ground above sea level: no water
        {90.5, 89, {BlockType::Dirt}},
        {90.5, 90, {BlockType::Grass}},
        {90.5, 91, {BlockType::Air}},
        {86.0, 85, {BlockType::Grass}},
        {86.0, 86, {BlockType::Air}},
    };
    for (const auto& c : cases) {
        biome.groundHeight = c.ground;
        // The depth of the dirt is partly random, so each case is tried with twenty seeds and each
        // result must be in its set.
        for (int32_t seed = 0; seed < 20; seed++) {
            BrennixFramework::Random random(seed);
            EXPECT_TRUE(c.expected.contains(biome.GetBlock(c.y, random, settings)))
                << "ground " << c.ground << " y " << c.y;
        }
    }

    // Between 1 and maxBedrockLevel - 1, bedrock one time in maxBedrockLevel.
    biome.groundHeight = 90.0;
    int bedrock = 0;
    BrennixFramework::Random random(3);
    for (int i = 0; i < 3000; i++) {
        // The y alternates between 1 and 2. At one in three, 3000 tries give about 1000 bedrock
        // blocks with a standard deviation near 26, so the limits of 150 either side leave ample
        // room.
        bedrock += biome.GetBlock(1 + i % 2, random, settings) == BlockType::Bedrock ? 1 : 0;
    }
    EXPECT_GT(bedrock, 850);
    EXPECT_LT(bedrock, 1150);
}

TEST(BiomeTest, ValidateFindsUnequalLists) {
    Biome biome;
    // Validate returns an error text, and an empty one means the biome is accepted.
    EXPECT_EQ(biome.Validate(), "");
    biome.decorationTypes = {BlockType::Poppy};
    EXPECT_NE(biome.Validate(), "");
    Biome dirt;
    dirt.maxDirtLayerHeight = 1;
    EXPECT_NE(dirt.Validate(), "");
}

}  // namespace
