/*
 * Draws a world's biomes and ground heights as a picture seen from above, with a legend on the
 * right, and writes it as a PNG. RenderWorldMap checks the options, sets up a generation context,
 * has SampleColumns read one biome and height for each column and passes them to RenderBiomeMap,
 * which shades them; a depth map is handed to RenderWorldDepthMap instead. Samples and pixels both
 * lie row by row, x running fastest, with z growing downwards in the picture.
 */
#include "app/WorldMap.h"

#include <algorithm>
#include <cmath>

#include "app/DepthMap.h"
#include "content/BiomeLayerStack.h"
#include "engine/Image.h"
#include "framework/BrenMaths.h"
#include "generation/Biome.h"
#include "generation/GenerationContext.h"

#include <stb_easy_font.h>

namespace Delvemark::App {
namespace {

using Biomes::BiomeType;

constexpr int32_t LegendWidth = MapLegendWidth;
constexpr int32_t LegendRowHeight = 20;
constexpr int32_t LegendMargin = 10;
constexpr int32_t SwatchSize = 14;
constexpr float TextScale = 2.0f;
constexpr Rgb LegendBackground{24, 24, 28};
constexpr Rgb LegendText{235, 235, 235};
constexpr Rgb DeepWater{10, 25, 70};

// Chunk grid of the game's worlds: chunk origins lie on multiples of the width.
constexpr int32_t ChunkWidth = 16;
constexpr int32_t ChunkHeight = 32;

// Rounds down for negative values too: -5 on a grid of 16 gives floor(-0.3125) * 16 = -16, where
// integer division would give 0.
int32_t FloorToGrid(int32_t value, int32_t grid) {
    return BrennixFramework::BrenMaths::FloorDouble(static_cast<double>(value) / grid) * grid;
}

// Clamps before the cast, since converting a double outside the target's range is undefined. The
// fraction is cut off, not rounded.
uint8_t Channel(double value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

Rgb Scale(Rgb colour, double factor) {
    return {Channel(colour.r * factor), Channel(colour.g * factor), Channel(colour.b * factor)};
}

// A t of 0 gives a, a t of 1 gives b.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {Channel(a.r + (b.r - a.r) * t), Channel(a.g + (b.g - a.g) * t),
            Channel(a.b + (b.b - a.b) * t)};
}

Rgb ShadeColumn(const MapColumn& column, double westHeight, double northHeight, int32_t seaLevel) {
    const Rgb base = BiomeMapColour(column.biome);
    const double height = column.groundHeight;
    if (height < seaLevel) {
        // Seen through the water: darker the deeper the ground lies.
        const double depth = std::clamp((seaLevel - height) / 24.0, 0.0, 1.0);
        // Ground 12 blocks under the sea has depth 0.5 and so a share of 0.15 + 0.35 = 0.5 deep
        // water. From 24 blocks down the share stays at 0.85, which keeps the biome's own colour
        // recognisable.
        return Mix(base, DeepWater, 0.15 + 0.7 * depth);
    }
    // Higher ground brighter; slopes facing north-west lit, the others in shade.
    const double altitude = std::clamp((height - seaLevel) / 12.0, 0.0, 1.0);
    // Ground 6 above the sea, 1 higher than its western neighbour and level with the northern one,
    // has altitude 0.5 and slope 1, so the factor is 0.78 + 0.15 + 0.08 = 1.01. Factors run from
    // 0.62 to 1.24; Channel caps what gets too bright.
    const double slope = std::clamp((height - westHeight) + (height - northHeight), -2.0, 2.0);
    return Scale(base, 0.78 + 0.3 * altitude + 0.08 * slope);
}

// Clipped to the picture, so callers may pass rectangles that reach beyond it. A width or height
// of zero or less draws nothing.
void FillRectangle(MapImage& image, int32_t x0, int32_t y0, int32_t width, int32_t height,
                   Rgb colour) {
    for (int32_t y = std::max(y0, 0); y < std::min(y0 + height, image.height); y++) {
        for (int32_t x = std::max(x0, 0); x < std::min(x0 + width, image.width); x++) {
            image.Set(x, y, colour);
        }
    }
}

// stb_easy_font builds text from axis-aligned quads; filling each one is all
// the rasterising needed.
void DrawText(MapImage& image, int32_t x, int32_t y, const std::string& text, Rgb colour) {
    struct Vertex {
        float x, y, z;
        unsigned char colour[4];
    };
    // stb_easy_font writes raw 16-byte vertices, three floats and four colour bytes, into the
    // buffer. Any other layout would make the corners below read the wrong bytes.
    static_assert(sizeof(Vertex) == 16);
    // Room for 20 quads a character and 16 to spare: a name of 3 letters gets 3 * 80 + 64 = 304
    // vertices.
    std::vector<Vertex> vertices(text.size() * 80 + 64);
    // A copy, because the library takes a pointer to writable characters.
    std::string buffer = text;
    const int quads = stb_easy_font_print(0.0f, 0.0f, buffer.data(), nullptr, vertices.data(),
                                          static_cast<int>(vertices.size() * sizeof(Vertex)));
    for (int q = 0; q < quads; q++) {
        // Four vertices in a row make up one quad. Taking the smallest and largest coordinates
        // spares relying on the order of the corners.
        const Vertex* corners = &vertices[static_cast<size_t>(q) * 4];
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (int c = 1; c < 4; c++) {
            minX = std::min(minX, corners[c].x);
            maxX = std::max(maxX, corners[c].x);
            minY = std::min(minY, corners[c].y);
            maxY = std::max(maxY, corners[c].y);
        }
        // Each edge is rounded by itself and the size taken from the difference, so quads that
        // share an edge still meet without a gap.
        const auto left = x + static_cast<int32_t>(std::lround(minX * TextScale));
        const auto top = y + static_cast<int32_t>(std::lround(minY * TextScale));
        const auto right = x + static_cast<int32_t>(std::lround(maxX * TextScale));
        const auto bottom = y + static_cast<int32_t>(std::lround(maxY * TextScale));
        FillRectangle(image, left, top, right - left, bottom - top, colour);
    }
}

}  // namespace

// Clears the full height of the strip first, then draws a row for each entry. Row 3 starts at 10 +
// 3 * 20 = 70, and its text 10 + 14 + 8 = 32 pixels right of the strip's edge.
void DrawLegend(MapImage& image, int32_t left, const std::vector<LegendEntry>& entries) {
    FillRectangle(image, left, 0, LegendWidth, image.height, LegendBackground);
    for (size_t row = 0; row < entries.size(); row++) {
        const int32_t top = LegendMargin + static_cast<int32_t>(row) * LegendRowHeight;
        FillRectangle(image, left + LegendMargin, top, SwatchSize, SwatchSize, entries[row].colour);
        DrawText(image, left + LegendMargin + SwatchSize + 8, top, entries[row].name, LegendText);
    }
}

// Small maps grow downwards to fit the legend: with 13 entries it needs 2 * 10 + 13 * 20 = 280
// pixels, so a map of size 100 gets a picture 280 high.
int32_t PictureHeight(int32_t size, int32_t entries) {
    return std::max(size, 2 * LegendMargin + entries * LegendRowHeight);
}

// Three bytes a pixel: in a picture 10 wide, x 2 and y 1 start at (1 * 10 + 2) * 3 = 36. The
// position is not checked, so the caller must keep it inside the picture.
Rgb MapImage::At(int32_t x, int32_t y) const {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

// Unchecked like At, so pixels must already have its full size.
void MapImage::Set(int32_t x, int32_t y, Rgb colour) {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
    pixels[at] = colour.r;
    pixels[at + 1] = colour.g;
    pixels[at + 2] = colour.b;
}

// There is no default case, so compilers that warn about unhandled enumerators can point out a new
// biome without a colour.
Rgb BiomeMapColour(BiomeType type) {
    switch (type) {
        case BiomeType::Ocean:
            return {35, 60, 150};
        case BiomeType::Plains:
            return {141, 199, 96};
        case BiomeType::Desert:
            return {232, 212, 140};
        case BiomeType::StoneMountains:
            return {175, 175, 182};
        case BiomeType::Forest:
            return {34, 120, 50};
        case BiomeType::Taiga:
            return {50, 112, 102};
        case BiomeType::Swamp:
            return {96, 104, 52};
        case BiomeType::River:
            return {70, 140, 230};
        case BiomeType::Beach:
            return {246, 236, 182};
        case BiomeType::Jungle:
            return {10, 172, 60};
        case BiomeType::BirchForest:
            return {196, 222, 128};
        case BiomeType::MegaTaiga:
            return {92, 78, 48};
        case BiomeType::Savanna:
            return {192, 160, 70};
        case BiomeType::Last:
            break;
    }
    // Magenta, unlike the biome colours above, makes a type without a colour stand out.
    return {255, 0, 255};
}

// Works chunk by chunk, since the terrain is prepared for a whole chunk at a time, and keeps the
// columns that fall inside the square.
std::vector<MapColumn> SampleColumns(Generators::GenerationContext& context, int32_t firstX,
                                     int32_t firstZ, int32_t size) {
    std::vector<MapColumn> columns(static_cast<size_t>(size) * static_cast<size_t>(size));
    const int32_t width = context.ChunkWidth();
    Generators::TerrainGenerator& terrain = context.terrain;
    // In 64 bits, so that neither the sums nor the loops' last step past the edge can overflow.
    const int64_t lastX = int64_t{firstX} + size - 1;
    const int64_t lastZ = int64_t{firstZ} + size - 1;
    for (int64_t chunkZ = FloorToGrid(firstZ, width); chunkZ <= lastZ; chunkZ += width) {
        for (int64_t chunkX = FloorToGrid(firstX, width); chunkX <= lastX; chunkX += width) {
            // Has to come before the reads below, which take positions within the chunk prepared
            // last.
            terrain.PrepareColumns(static_cast<int32_t>(chunkX), static_cast<int32_t>(chunkZ));
            for (int32_t z = 0; z < width; z++) {
                for (int32_t x = 0; x < width; x++) {
                    const int64_t column = chunkX + x - firstX;
                    const int64_t row = chunkZ + z - firstZ;
                    // Chunks on the rim reach beyond the square. For firstX -50 and size 100 the
                    // first chunk starts at -64, so its columns -64 to -51 are skipped.
                    if (column < 0 || column >= size || row < 0 || row >= size) {
                        continue;
                    }
                    MapColumn& sample = columns[static_cast<size_t>(row * size + column)];
                    sample.biome = terrain.ColumnBiome(x, z)->type;
                    sample.groundHeight = terrain.GroundHeight(x, z);
                }
            }
        }
    }
    return columns;
}

// Expects size * size columns in the order SampleColumns gives them. Below a map shorter than its
// legend, the pixels keep the black they are filled with here.
MapImage RenderBiomeMap(const std::vector<MapColumn>& columns, int32_t size, int32_t seaLevel) {
    MapImage image;
    image.width = size + LegendWidth;
    image.height = PictureHeight(size, Biomes::BiomeTypeCount);
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3,
                        0);
    for (int32_t z = 0; z < size; z++) {
        for (int32_t x = 0; x < size; x++) {
            const MapColumn& column = columns[static_cast<size_t>(z) * size + x];
            // On the western and northern rims a column stands in for its missing neighbour, which
            // makes that part of the slope 0.
            const double west = x > 0 ? columns[static_cast<size_t>(z) * size + x - 1].groundHeight
                                      : column.groundHeight;
            const double north = z > 0 ? columns[static_cast<size_t>(z - 1) * size + x].groundHeight
                                       : column.groundHeight;
            image.Set(x, z, ShadeColumn(column, west, north, seaLevel));
        }
    }
    std::vector<LegendEntry> legend;
    for (int32_t id = 0; id < Biomes::BiomeTypeCount; id++) {
        // Relies on the biome types being numbered from 0 without gaps.
        const auto type = static_cast<BiomeType>(id);
        legend.push_back({Biomes::BiomeTypeName(type), BiomeMapColour(type)});
    }
    DrawLegend(image, size, legend);
    return image;
}

std::optional<MapImage> RenderWorldMap(const MapOptions& options, std::string& error) {
    // Checked ahead of the branch for depth maps, so both kinds share the limit.
    if (options.size < 1 || options.size > 4096) {
        error = "the map size must lie in 1...4096";
        return std::nullopt;
    }
    if (options.depth) {
        return RenderWorldDepthMap(options, error);
    }
    Generators::GenerationContext context(WorldSeed(options.seed), WorldSettings{}, ChunkWidth,
                                          ChunkHeight);
    // The biomes have to be configured before Initialise is called on the context.
    Content::ConfigureWorldGeneration(context.biomeManager);
    if (!context.Initialise()) {
        error = "the world cannot be generated (see the log)";
        return std::nullopt;
    }
    // The square's middle column is the requested one (for even sizes, the
    // one just past the middle).
    const int64_t firstX = int64_t{options.centreX} - options.size / 2;
    // With the centre at 0, size 5 covers -2 to 2 and size 4 covers -2 to 1.
    const int64_t firstZ = int64_t{options.centreZ} - options.size / 2;
    // Staying within half the 32-bit range makes the casts below lossless and leaves room for
    // rounding out to whole chunks.
    if (firstX < INT32_MIN / 2 || firstX + options.size > INT32_MAX / 2 || firstZ < INT32_MIN / 2 ||
        firstZ + options.size > INT32_MAX / 2) {
        error = "the map lies too far out";
        return std::nullopt;
    }
    const std::vector<MapColumn> columns = SampleColumns(
        context, static_cast<int32_t>(firstX), static_cast<int32_t>(firstZ), options.size);
    return RenderBiomeMap(columns, options.size, context.settings.seaLevel);
}

bool WritePng(const MapImage& image, const std::filesystem::path& path) {
    // The engine writes RGBA pictures; the map is opaque RGB.
    Engine::Image picture;
    picture.width = image.width;
    picture.height = image.height;
    // Four bytes out for three in, reserved at once to avoid growing the buffer again and again.
    picture.pixels.reserve(image.pixels.size() / 3 * 4);
    // The bound stops before an incomplete last pixel, so no read goes past the end.
    for (size_t i = 0; i + 2 < image.pixels.size(); i += 3) {
        picture.pixels.insert(picture.pixels.end(),
                              {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], 255});
    }
    return Engine::WritePng(picture, path);
}

}  // namespace Delvemark::App
