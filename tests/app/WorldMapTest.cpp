/*
 * Checks the world map in process, without starting the game: the rendered image and its legend,
 * the sampled columns behind it, and the command that writes it as a PNG. The column test is the
 * link to the real world, as it generates a chunk from the same context that it samples and
 * compares the two cell by cell. The command tests parse a command line first and then look at the
 * function that parsing has stored, which does the work only when called.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/MapCommand.h"
#include "app/WorldMap.h"
#include "content/BiomeLayerStack.h"
#include "engine/Log.h"
#include "generation/Biome.h"
#include "generation/GenerationContext.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace {

using namespace Delvemark;
using namespace Delvemark::App;

// Creates a folder for one test and deletes it with everything inside when it goes out of scope.
// The process id and the object's address in its name keep parallel runs and live objects apart.
class TempFolder {
public:
    TempFolder()
        : path(std::filesystem::temp_directory_path() /
               ("delvemark-map-" + std::to_string(::getpid()) + "-" +
                std::to_string(reinterpret_cast<uintptr_t>(this)))) {
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        // The overload that takes an error code does not throw on a failed removal; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

TEST(WorldMapTest, RendersASmallMapWithItsLegend) {
    MapOptions options;
    options.seed = 1234;
    options.centreX = -300;
    options.centreZ = 200;
    options.size = 48;
    std::string error;
    const std::optional<MapImage> image = RenderWorldMap(options, error);
    ASSERT_TRUE(image.has_value()) << error;
    // The width must exceed the map's because the legend stands to its right, while the height
    // only has to cover the map.
    EXPECT_GT(image->width, options.size);
    EXPECT_GE(image->height, options.size);
    ASSERT_EQ(image->pixels.size(), static_cast<size_t>(image->width * image->height * 3));

    // Every map pixel is some biome's colour shaded: never the unknown magenta.
    for (int32_t y = 0; y < options.size; y++) {
        for (int32_t x = 0; x < options.size; x++) {
            EXPECT_NE(image->At(x, y), (Rgb{255, 0, 255}));
        }
    }
    // One swatch per biome, in id order, in its exact colour.
    for (int32_t id = 0; id < Biomes::BiomeTypeCount; id++) {
        // Swatches are sampled 20 rows apart: with size 48, id 2 is read at x 63, y 55, already
        // below the map's own rows.
        EXPECT_EQ(image->At(options.size + 15, 15 + id * 20),
                  BiomeMapColour(static_cast<Biomes::BiomeType>(id)))
            << Biomes::BiomeTypeName(static_cast<Biomes::BiomeType>(id));
    }
}

TEST(WorldMapTest, RefusesSizesOutOfRange) {
    MapOptions options;
    options.size = 0;
    std::string error;
    EXPECT_FALSE(RenderWorldMap(options, error).has_value());
    EXPECT_NE(error, "");
}

// What the map shows is what the terrain pass builds: the same biome in every
// column and the surface block where the ground height says.
TEST(WorldMapTest, ColumnsMatchTheGeneratedChunk) {
    Generators::GenerationContext context(WorldSeed(99), WorldSettings{}, 16, 32);
    // The biomes are configured before Initialise is called on the context.
    Content::ConfigureWorldGeneration(context.biomeManager);
    ASSERT_TRUE(context.Initialise());
    ChunkServices services;
    services.terrain = &context.terrain;
    services.threadedRandom = &context.threadedRandom;
    ChunkManager manager(ChunkManagerSettings{}, services);
    const auto chunk = manager.SpawnChunk(Index(0, 0, 0), Index(3, 2, 5), 0);
    context.terrain.GenerateTerrain(*chunk);

    // A square that starts inside the chunk's west neighbour, so two chunk
    // columns are sampled.
    const std::vector<MapColumn> columns = SampleColumns(context, 3 * 16 - 5, 5 * 16, 21);
    for (int32_t z = 0; z < 16; z++) {
        for (int32_t x = 0; x < 16; x++) {
            // Rows are 21 wide and the chunk starts 5 columns in, so its cell x 0, z 1 is entry
            // 26.
            const MapColumn& column = columns[static_cast<size_t>(z * 21 + x + 5)];
            EXPECT_EQ(column.biome, chunk->GetBiome(x, z)->type);
            if (column.groundHeight < 86.0) {
                continue;  // under water
            }
            // The highest block that starts below the ground height: 90.3 gives 90, while exactly
            // 90.0 gives 89. Subtracting indexY then turns the world height into one inside the
            // chunk.
            const int32_t top = static_cast<int32_t>(std::ceil(column.groundHeight)) - 1;
            EXPECT_NE(chunk->GetBlockTypeSimple(x, top - chunk->indexY, z), BlockType::Air);
            EXPECT_EQ(chunk->GetBlockTypeSimple(x, top + 1 - chunk->indexY, z), BlockType::Air);
        }
    }
}

TEST(WorldMapTest, TheMapCommandWritesAPng) {
    TempFolder folder;
    const std::string out = (folder.path / "map.png").string();
    CLI::App app;
    std::function<int()> command;
    RegisterMapCommand(app, command);
    // The false says that the text does not begin with a program name.
    app.parse("map --seed 5 --at -7,12 --size 20 --out " + out, false);
    ASSERT_TRUE(command);
    EXPECT_EQ(command(), 0);
    std::ifstream file(out, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST(WorldMapTest, TheMapCommandRejectsABadColumn) {
    CLI::App app;
    std::function<int()> command;
    RegisterMapCommand(app, command);
    // The semicolon makes the column invalid, so parsing throws and no command is stored.
    EXPECT_THROW(app.parse("map --seed 5 --at 7;12 --out x.png", false), CLI::ValidationError);
    EXPECT_FALSE(command);
}

}  // namespace
