/*
 * Draws a horizontal cut through a generated world as a coloured picture with a legend.
 * RenderWorldDepthMap checks the options and creates the world, SampleSlice generates the chunks
 * and reduces each block column to a SliceColumn, and RenderDepthMap turns those into pixels. The
 * columns travel as one array, row after row of z with x running fastest, and sampling and drawing
 * must index it alike.
 */
#include "app/DepthMap.h"

#include <algorithm>

#include "content/GeneratedWorld.h"
#include "framework/BrenMaths.h"
#include "world/Chunk.h"

namespace Delvemark::App {

namespace {

constexpr int32_t ChunkWidth = 16;
constexpr int32_t ChunkHeight = 32;
// Ore blocks counted this many rows above and below the slice.
constexpr int32_t OreReach = 4;

constexpr Rgb Cave{70, 25, 95};
constexpr Rgb OpenAir{205, 222, 240};
constexpr Rgb Rock{128, 128, 128};
constexpr Rgb OreTint{230, 110, 40};

struct Swatch {
    const char* name;
    Rgb colour;
};

// The slice's colours, in legend order; the blocks named are drawn in them.
const Swatch Swatches[] = {
    {"cave / ravine", Cave},
    {"open air", OpenAir},
    {"stone", Rock},
    {"ore-rich stone", {179, 119, 84}},
    {"coal", {20, 20, 20}},
    {"iron", {215, 160, 120}},
    {"gold", {250, 212, 40}},
    {"diamond", {80, 230, 230}},
    {"gravel", {160, 150, 138}},
    {"dirt", {121, 85, 56}},
    {"grass", {92, 152, 62}},
    {"sand", {222, 206, 150}},
    {"water", {40, 80, 200}},
    {"bedrock", {45, 45, 45}},
    {"tree", {45, 115, 45}},
    {"other", {190, 90, 190}},
};

// Compares characters through string_view, as comparing the two pointers would not be reliable.
// The names are both legend labels and lookup keys, so renaming a swatch needs the same change in
// BlockColour. An unknown name gives magenta, which no swatch uses.
Rgb SwatchColour(const char* name) {
    for (const Swatch& swatch : Swatches) {
        if (std::string_view(swatch.name) == name) {
            return swatch.colour;
        }
    }
    return {255, 0, 255};
}

bool IsOre(BlockType type) {
    return type == BlockType::Coal || type == BlockType::Iron || type == BlockType::Gold ||
           type == BlockType::Diamond;
}

// Clamped before the cast, because converting a double beyond the range of uint8_t is undefined.
// The fraction is dropped.
uint8_t Channel(double value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

Rgb Mix(Rgb a, Rgb b, double t) {
    return {Channel(a.r + (b.r - a.r) * t), Channel(a.g + (b.g - a.g) * t),
            Channel(a.b + (b.b - a.b) * t)};
}

Rgb BlockColour(const SliceColumn& column) {
    switch (column.block) {
        case BlockType::Uncalculated:
        case BlockType::Air:
            // Uncalculated is also what SampleSlice reports for a chunk it cannot find, so such a
            // cell is drawn like air.
            return column.belowGround ? Cave : OpenAir;
        case BlockType::Stone:
            // The more ore near this height, the warmer the rock.
            return Mix(Rock, OreTint, std::min(column.ores / 6.0, 1.0) * 0.7);
        case BlockType::Coal:
            return SwatchColour("coal");
        case BlockType::Iron:
            return SwatchColour("iron");
        case BlockType::Gold:
            return SwatchColour("gold");
        case BlockType::Diamond:
            return SwatchColour("diamond");
        case BlockType::Gravel:
            return SwatchColour("gravel");
        case BlockType::Dirt:
        case BlockType::DryDirt:
            return SwatchColour("dirt");
        case BlockType::Grass:
        case BlockType::Snow:
            return SwatchColour("grass");
        case BlockType::Sand:
            return SwatchColour("sand");
        case BlockType::Water:
            return SwatchColour("water");
        case BlockType::Bedrock:
            return SwatchColour("bedrock");
        case BlockType::OakLeaves:
        case BlockType::LeavesSpruce:
        case BlockType::OakWood:
        case BlockType::OakWoodVines:
        case BlockType::YewWood:
        case BlockType::LogSpruce:
        case BlockType::Cactus:
            return SwatchColour("tree");
        // A block type without a case of its own is still drawn, in the legend's last colour.
        default:
            return SwatchColour("other");
    }
}

}  // namespace

std::vector<SliceColumn> SampleSlice(Content::GeneratedWorld& world, int32_t firstX, int32_t firstZ,
                                     int32_t size, int32_t depth) {
    // The chunk size is read from the world passed in, not from the constants above, so the two
    // cannot disagree.
    const int32_t width = world.manager->chunkWidth;
    const int32_t height = world.manager->chunkHeight;
    // Tunnels start in the bottom row and ravines up to the sea-level row, so
    // every row up to one above the slice is generated, one chunk column
    // around the square included (so strays and pending writes from there land).
    const int32_t topRow = BrennixFramework::BrenMaths::FloorDivide(depth + OreReach, height);
    // Rounding down keeps negative positions in the right chunk. With chunks 16 wide, firstX = -5
    // lies in chunk -1, so the border starts at -2; a size of 10 ends at block 4 in chunk 0, so
    // the border ends at 1.
    const int32_t firstChunkX = BrennixFramework::BrenMaths::FloorDivide(firstX, width) - 1;
    const int32_t firstChunkZ = BrennixFramework::BrenMaths::FloorDivide(firstZ, width) - 1;
    const int32_t lastChunkX =
        BrennixFramework::BrenMaths::FloorDivide(firstX + size - 1, width) + 1;
    const int32_t lastChunkZ =
        BrennixFramework::BrenMaths::FloorDivide(firstZ + size - 1, width) + 1;
    for (int32_t row = 0; row <= std::max(topRow, 0); row++) {
        for (int32_t cz = firstChunkZ; cz <= lastChunkZ; cz++) {
            for (int32_t cx = firstChunkX; cx <= lastChunkX; cx++) {
                world.Generate(cx, row, cz);
            }
        }
    }

    std::vector<SliceColumn> columns(static_cast<size_t>(size) * static_cast<size_t>(size));
    const auto blockAt = [&](int32_t x, int32_t y, int32_t z) {
        // Near the bottom the ore count reaches below the world: depth 1 reads from y = -3.
        // Bedrock is not an ore, so those rows add nothing.
        if (y < 0) {
            return BlockType::Bedrock;
        }
        const auto chunk = world.Find(BrennixFramework::BrenMaths::FloorDivide(x, width),
                                      BrennixFramework::BrenMaths::FloorDivide(y, height),
                                      BrennixFramework::BrenMaths::FloorDivide(z, width));
        if (!chunk) {
            return BlockType::Uncalculated;
        }
        // The chunk expects a position within itself, so its own origin is subtracted from the
        // world position.
        return chunk->GetBlockTypeSimple(x - chunk->indexX, y - chunk->indexY, z - chunk->indexZ);
    };
    for (int32_t dz = 0; dz < size; dz++) {
        for (int32_t dx = 0; dx < size; dx++) {
            const int32_t x = firstX + dx;
            const int32_t z = firstZ + dz;
            SliceColumn& column = columns[static_cast<size_t>(dz) * size + dx];
            column.block = blockAt(x, depth, z);
            // Measured against the predicted natural surface, not the generated blocks, so air
            // where the ground was carved away still counts as below ground.
            column.belowGround = depth < world.generator->prediction.NaturalGround(x, z);
            for (int32_t y = depth - OreReach; y <= depth + OreReach; y++) {
                column.ores += IsOre(blockAt(x, y, z)) ? 1 : 0;
            }
        }
    }
    return columns;
}

// Expects size x size columns in the order SampleSlice writes them; the count is not checked here.
MapImage RenderDepthMap(const std::vector<SliceColumn>& columns, int32_t size) {
    MapImage image;
    const auto swatchCount = static_cast<int32_t>(std::size(Swatches));
    // The legend has its own strip to the right of the map, starting at x = size.
    image.width = size + MapLegendWidth;
    image.height = PictureHeight(size, swatchCount);
    // Three bytes for each pixel, all zero at first, so whatever neither the map nor the legend
    // covers stays black.
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3,
                        0);
    for (int32_t z = 0; z < size; z++) {
        for (int32_t x = 0; x < size; x++) {
            image.Set(x, z, BlockColour(columns[static_cast<size_t>(z) * size + x]));
        }
    }
    std::vector<LegendEntry> legend;
    for (const Swatch& swatch : Swatches) {
        legend.push_back({swatch.name, swatch.colour});
    }
    DrawLegend(image, size, legend);
    return image;
}

// On failure the result is empty and error holds the reason; on success error is left untouched.
// The cheap checks come before the world is created.
std::optional<MapImage> RenderWorldDepthMap(const MapOptions& options, std::string& error) {
    const int32_t depth = options.depth.value_or(0);
    if (depth < 0 || depth >= 256) {
        error = "the depth must lie in 0...255";
        return std::nullopt;
    }
    if (options.size > 1024) {
        error = "a depth map is generated block by block: its size must lie in 1...1024";
        return std::nullopt;
    }
    // Widened before the subtraction, so a centre near the int32_t limits cannot overflow. A
    // centre of 0 with size 5 starts at -2 and covers -2 to 2.
    const int64_t firstX = int64_t{options.centreX} - options.size / 2;
    const int64_t firstZ = int64_t{options.centreZ} - options.size / 2;
    // Keeps the whole square within 16777216 blocks of the origin on both axes, which also makes
    // the casts to int32_t below exact.
    if (firstX < -(1 << 24) || firstX + options.size > (1 << 24) || firstZ < -(1 << 24) ||
        firstZ + options.size > (1 << 24)) {
        error = "the map lies too far out";
        return std::nullopt;
    }
    Content::GeneratedWorld world({options.seed, ChunkWidth, ChunkHeight});
    if (!world.IsReady()) {
        error = "the world cannot be generated: " + world.Error();
        return std::nullopt;
    }
    const std::vector<SliceColumn> columns = SampleSlice(
        world, static_cast<int32_t>(firstX), static_cast<int32_t>(firstZ), options.size, depth);
    return RenderDepthMap(columns, options.size);
}

}  // namespace Delvemark::App
