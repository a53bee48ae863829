/*
 * Checks the chain of biome layers at three levels. The description is tested first, as parallel
 * lists indexed by entry: the game's own must build, and broken ones must be refused with a
 * matching error. A built stack is then sampled over rectangles to show that a cell's value does
 * not depend on the request around it. Last come a count of biomes over a large area and hashes
 * that pin exact output. A manager has to be configured before it is initialised, and the broken
 * cases make their change between those two steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "GenerationTestSupport.h"
#include "content/BiomeLayerStack.h"
#include "engine/Log.h"
#include "generation/BiomeManager.h"
#include "generation/GenerationContext.h"

namespace {

using namespace Delvemark;
using namespace Delvemark::Biomes;
using Type = BiomeManager::LayerType;
using GenerationTesting::PackedBiomes;

TEST(BiomeManagerTest, TheGamesStackBuildsAndSeedsEveryLayer) {
    BiomeManager manager;
    Content::ConfigureWorldGeneration(manager);
    Engine::LogCapture log;
    // An assertion rather than an expectation, because the lines below read the built layers and
    // would have nothing valid to look at after a failed build.
    ASSERT_TRUE(manager.Initialise(1234));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(manager.generatedLayers.size(), manager.generationTypes.size());
    ASSERT_NE(manager.biomeMap.generatedBiomes, nullptr);
    EXPECT_EQ(manager.biomeMap.generatedBiomes, manager.generatedLayers.back());
    // The selection layer does not seed its rainfall input; the game's stack
    // reaches that chain another way, so no layer is left without the world seed.
    for (const auto& layer : manager.AllLayers()) {
        EXPECT_TRUE(layer->HasWorldSeed());
    }
}

bool IsZoom(Type type) {
    return type == Type::FuzzyZoom || type == Type::Zoom || type == Type::MagnifyZoom ||
           type == Type::TemperatureZoom;
}

// Every path from a source into a merge passes the same number of zooms, so
// both inputs of a merge describe cells of the same size.
TEST(BiomeManagerTest, TheGamesStackMergesInputsOfTheSameScale) {
    BiomeManager manager;
    Content::ConfigureBiomeLayerStack(manager);
    const auto count = manager.generationTypes.size();
    // Zooms from any source to entry k, or -1 where paths disagree.
    std::vector<int32_t> zooms(count, 0);
    for (size_t k = 0; k < count; k++) {
        const Type type = manager.generationTypes[k];
        // FuzzyZoom and Zoom count as one step, while the other two zoom kinds carry their number
        // of steps in otherParameters. A MagnifyZoom with parameter 3 therefore adds 3, and a kind
        // that is no zoom adds 0.
        const int32_t own =
            IsZoom(type)
                ? (type == Type::FuzzyZoom || type == Type::Zoom ? 1 : manager.otherParameters[k])
                : 0;
        // Sources have no input, so their parent index may hold anything. Leaving here keeps it
        // from being used as a subscript below.
        if (type == Type::IslandGeneration || type == Type::AddRainfall) {
            zooms[k] = 0;
            continue;
        }
        // This works in one pass because a parent stands earlier in the list than its child, so
        // its count is already final. A later parent would still read as the initial 0.
        int32_t depth = zooms[static_cast<size_t>(manager.parentLayer[k])];
        // For these two kinds otherParameters is the index of a second input, not a number of
        // steps. If the two depths differ, the expectation fails and counting goes on from the
        // parent's depth.
        if (type == Type::BiomeGeneration || type == Type::MergeRivers) {
            const int32_t second = zooms[static_cast<size_t>(manager.otherParameters[k])];
            EXPECT_EQ(depth, second) << "entry " << k;
        }
        zooms[k] = depth + own;
    }
    EXPECT_EQ(zooms.back(), 10);
}

// A description and the change that breaks it, with the words the error must use.
struct BrokenStack {
    const char* name;
    std::function<void(BiomeManager&)> breakIt;
    const char* message;
};

TEST(BiomeManagerTest, ABrokenDescriptionStopsTheWorldWithAClearError) {
    // Builds a change that overwrites the parameter of the first entry of the given kind and
    // leaves later entries of that kind alone. Type and value are captured by copy, since the
    // returned function runs long after this call has ended.
    const auto setParameter = [](Type type, int32_t value) {
        return [type, value](BiomeManager& manager) {
            for (size_t k = 0; k < manager.generationTypes.size(); k++) {
                if (manager.generationTypes[k] == type) {
                    manager.otherParameters[k] = value;
                    return;
                }
            }
        };
    };
    const BrokenStack cases[] = {
        {"island chance 0", setParameter(Type::IslandGeneration, 0), "random bound 0"},
        {"temperature range -1", setParameter(Type::AddTemperatures, -1), "random bound -1"},
        {"rainfall range 0", setParameter(Type::AddRainfall, 0), "random bound 0"},
        {"parent is itself", [](BiomeManager& m) { m.parentLayer[3] = 3; }, "names parent 3"},
        {"parent is later", [](BiomeManager& m) { m.parentLayer[3] = 9; }, "names parent 9"},
        {"parent negative", [](BiomeManager& m) { m.parentLayer[1] = -1; }, "names parent -1"},
        {"rainfall input later", setParameter(Type::BiomeGeneration, 40), "second input 40"},
        {"river chain later", setParameter(Type::MergeRivers, 25), "second input 25"},
        {"unknown kind", [](BiomeManager& m) { m.generationTypes[4] = static_cast<Type>(16); },
         "Unknown layer type detected! If you made a new one add it to this switch statement so "
         "it is run properly"},
        {"unknown kind named",
         [](BiomeManager& m) { m.generationTypes[4] = static_cast<Type>(-2); }, "unknown type -2"},
        {"empty biome slot", [](BiomeManager& m) { m.biomes[5].reset(); }, "biome slot 5 is empty"},
        {"too few biomes", [](BiomeManager& m) { m.biomes.resize(8); }, "at least 9"},
        {"shallow ocean range",
         [](BiomeManager& m) {
             // With the lower bound at 0, the upper bound and the width of the range are both 9,
             // one short of the 10 named in the error.
             m.biomes[0]->minRainFall = 0;
             m.biomes[0]->maxRainFall = 9;
         },
         "must be at least 10"},
        {"river slot", [](BiomeManager& m) { std::swap(m.biomes[7], m.biomes[6]); },
         "slot 7 must hold the River biome"},
        {"dirt band", [](BiomeManager& m) { m.biomes[2]->maxDirtLayerHeight = 1; },
         "maxDirtLayerHeight"},
        {"lists of unequal length", [](BiomeManager& m) { m.generationSeeds.pop_back(); },
         "differ in length"},
        {"nothing to build",
         [](BiomeManager& m) {
             // The four lists are emptied together so that their lengths still agree. Clearing
             // just one would break the equal-length rule instead of testing an empty stack.
             m.generationTypes.clear(), m.generationSeeds.clear(), m.parentLayer.clear(),
                 m.otherParameters.clear();
         },
         "builds no layer"},
    };
    for (const auto& c : cases) {
        // Log and context are made anew for each case. A shared log could satisfy a case with an
        // earlier case's message, and a shared manager would carry over earlier damage.
        Engine::LogCapture log;
        GenerationTesting::GenerationContext context(WorldSeed(1), WorldSettings{}, 16, 32);
        Content::ConfigureWorldGeneration(context.biomeManager);
        c.breakIt(context.biomeManager);
        EXPECT_FALSE(context.Initialise()) << c.name;
        EXPECT_FALSE(context.IsReady()) << c.name;
        EXPECT_EQ(context.biomeManager.biomeMap.generatedBiomes, nullptr) << c.name;
        // Two errors are required: one that names the exact fault and one that says the world
        // cannot start.
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.message)) << c.name;
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "The world cannot start")) << c.name;
    }
}

TEST(BiomeManagerTest, SourcesIgnoreTheirParentIndex) {
    BiomeManager manager;
    Content::ConfigureWorldGeneration(manager);
    // Both values are unusable as parents, yet the build must succeed because these two entries
    // are sources. The same kind of value on entry 1 is refused in the broken cases above.
    manager.parentLayer[0] = -7;   // IslandGeneration
    manager.parentLayer[10] = 99;  // AddRainfall
    EXPECT_TRUE(manager.Initialise(3));
}

TEST(BiomeManagerTest, PreviewBuildsAPrefixOfTheStack) {
    BiomeManager manager;
    Content::ConfigureWorldGeneration(manager);
    ASSERT_TRUE(manager.GenerateBiomes(3, 0, 9));  // land and temperatures only
    EXPECT_EQ(manager.generatedLayers.size(), 9u);
    manager.intCache.ResetCache();
    const auto data =
        manager.biomeMap.generatedBiomes->GetData(manager.intCache, -50, -50, 100, 100);
    // The prefix ends before biomes are chosen, so the cells hold bare temperatures rather than
    // packed values and can be compared with 0 to 39 directly.
    for (const int32_t temperature : data) {
        EXPECT_GE(temperature, 0);
        EXPECT_LE(temperature, 39);
    }
}

// A rectangle with any origin equals the same cells cut from a larger
// request, whatever the stack computed before: every cell depends on its
// position and the world seed alone.
TEST(BiomeManagerTest, AnyRectangleMatchesTheSameCellsOfALargerOne) {
    auto context = GenerationTesting::MakeContext(-9876);
    // A fixed seed, so that a failing rectangle turns up again on the next run of the same build.
    std::mt19937 random(20240601);
    const auto uniform = [&random](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    for (int round = 0; round < 30; round++) {
        const int32_t x = uniform(-5000, 5000);
        const int32_t z = uniform(-5000, 5000);
        const int32_t width = uniform(1, 48);
        const int32_t length = uniform(1, 48);
        // The result is dropped on purpose. An unrelated request of another size and place comes
        // before each compared one, so any state it leaves behind in the layers or cache would
        // show up as a mismatch.
        PackedBiomes(*context, uniform(-9000, 9000), uniform(-9000, 9000), uniform(1, 70),
                     uniform(1, 70));
        const std::vector<int32_t> large = PackedBiomes(*context, x, z, width, length);

        const int32_t subWidth = uniform(1, width);
        const int32_t subLength = uniform(1, length);
        // The offset is limited so that the smaller rectangle stays inside the larger. With width
        // 20 and subWidth 8, dx runs from 0 to 12, and 12 + 8 just reaches the edge.
        const int32_t dx = uniform(0, width - subWidth);
        const int32_t dz = uniform(0, length - subLength);
        PackedBiomes(*context, uniform(-9000, 9000), uniform(-9000, 9000), uniform(1, 70),
                     uniform(1, 70));
        const std::vector<int32_t> small =
            PackedBiomes(*context, x + dx, z + dz, subWidth, subLength);
        for (int32_t i = 0; i < subLength; i++) {
            for (int32_t j = 0; j < subWidth; j++) {
                // Cells are stored row by row along x, and each rectangle uses its own width as
                // the stride. With width 20, dx 3 and dz 2, the small cell j = 1, i = 0 is index 4
                // + 2 * 20 = 44 of the large one.
                ASSERT_EQ(small[j + i * subWidth], large[(j + dx) + (i + dz) * width])
                    << "cell " << x + dx + j << "," << z + dz + i << " of a " << subWidth << "x"
                    << subLength << " request inside " << width << "x" << length;
            }
        }
    }
}

TEST(BiomeManagerTest, TheStackMakesAVariedWorld) {
    auto context = GenerationTesting::MakeContext(1234);
    const std::vector<int32_t> values = PackedBiomes(*context, -1024, -1024, 2048, 2048);
    std::map<int32_t, int> counts;
    for (const int32_t value : values) {
        // The biome id sits in the millions of a packed value, so 7045012 counts towards biome 7.
        counts[value / 1000000]++;
    }
    for (const auto& [id, count] : counts) {
        EXPECT_GE(id, 0);
        EXPECT_LT(id, 13);
    }
    // The size has to be read before the lookups below, because indexing a map inserts a missing
    // key and would raise the count.
    EXPECT_GE(counts.size(), 8u) << "a 2 km square should hold most biomes";
    EXPECT_GT(counts[0], 0) << "ocean";
    EXPECT_GT(counts[7], 0) << "rivers";
    EXPECT_GT(counts[8], 0) << "beaches";
}

// A change to any layer, the stack or its seeds changes these.
TEST(BiomeManagerTest, GoldenStackHashes) {
    const struct {
        int32_t seed, x, z;
        uint64_t hash;
    } cases[] = {{1234, -100, 50, 15306090715731174026ull},
                 {666, 0, 0, 8169107480307430148ull},
                 {-5, 4096, -777, 5701178546035664620ull}};
    for (const auto& c : cases) {
        auto context = GenerationTesting::MakeContext(c.seed);
        uint64_t hash = GenerationTesting::FnvOffset;
        for (const int32_t value : PackedBiomes(*context, c.x, c.z, 64, 48)) {
            // Cells are hashed in storage order as four bytes each, so a changed value and a
            // changed order both alter the result.
            hash = GenerationTesting::Fnv1a(hash, static_cast<uint32_t>(value), 4);
        }
        EXPECT_EQ(hash, c.hash) << "seed " << c.seed;
    }
}

}  // namespace
